#pragma once
// The login window: user name and password, the verifier connection, and public properties
// that outlive the window.

#include <QDialog>
#include <QVariant>

class QCloseEvent;
class QLineEdit;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    static frmLogin &Instancia();

    QVariant cerrar_inicio;
    bool bCargandoForm = false;
    QString v_UsuarioWindows;
    QString v_VeltoHome;
    QString gsLegajoConectado;
    QString sURL_VELTO;
    QString sURL_ZURPA;
    QString sURL_NOLFE_WEB;

    // Loads the window afresh and shows it modally; returns when it closes or hides itself.
    void MostrarModal();

protected:
    frmLogin();
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void Cargar();
};
