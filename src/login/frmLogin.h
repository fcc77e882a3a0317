#pragma once
// The login window: user name and password, the verifier connection, and public properties
// that outlive the window.
//
// Controls, by object name: "lblLabels0" and "lblLabels1" (the label array lblLabels; each
// also carries its index in the property "Index"), "textLoginName", "textPassword" and the
// timer "Timer1". They are made once; every show loads the window afresh from its design state.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

class QCloseEvent;
class QEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QWindow;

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
    // Opens gcnVerificador with the given account.
    void Conectarse2(const QString &login, const QString &password);

    QLineEdit *textLoginName() const { return textLoginName_; }
    QLineEdit *textPassword() const { return textPassword_; }
    QTimer *Timer1() const { return timer1_; }
    QLabel *lblLabels(int indice) const;

    // The keyboard of the two boxes (called by the boxes themselves).
    void EnterEnUsuario();
    void EnterEnPassword();
    void EscEnUsuario();
    void EscEnPassword();
    void FocoEnPassword();

protected:
    frmLogin();
    bool event(QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void CrearControles();
    void Cargar();
    void Activar();
    void Timer1_Timer();
    void BuscarLegajo();
    QString ObtenerUsuarioWindows();
    bool ExisteUsuarioBase(const QString &nombre);
    void CerrarVerificador();
    void VentanaActivaCambiada(QWindow *ventana);

    QLabel *lblLabels_[2] = {nullptr, nullptr};
    QLineEdit *textLoginName_ = nullptr;
    QLineEdit *textPassword_ = nullptr;
    QTimer *timer1_ = nullptr;
    // The user name of the last employee-number lookup of this display: the lookup runs again
    // only for another name, so a failing one is reported once, not at every reactivation.
    std::optional<QString> legajoBuscadoPara_;
    // The activation's work runs on the first display and when a window of the program shown
    // over this one has gone; not when the user comes back from another application.
    bool primeraActivacion_ = false;
    QPointer<QWidget> ventanaEncima_; // the program's window that last took the activation
};
