#pragma once
// The program's own message box: an icon, a text and one to three buttons, configured through
// public properties that keep their values between shows.

#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    static frmMsgBox &Instancia();

    QString Mensaje;
    QString titulo;
    std::int16_t TipoMensaje = 0;
    std::int16_t TipoBotones = 0;
    std::int16_t DefaultBotones = 0;
    QString TextoBotones;
    QString Textohelp;
    std::int16_t Resultado = 0;

    // Loads the window afresh from its design state, shows it modally and returns when it is
    // hidden or closed; Resultado then holds the answer. Unload() closes it afterwards.
    void MostrarModal();
    void Unload();

    // Test seam: when set, MostrarModal loads the window (load and activation run, so the
    // layout, captions, focus and Resultado preset are real) and then calls the responder
    // instead of entering the modal loop; the responder may click a button or return.
    static void ResponderEnTests(std::function<void(frmMsgBox &)> responder);

protected:
    frmMsgBox();
    // ...implementation details belong to frmMsgBox.cpp
};

// The n-th item, counted from 1, of a list separated by separador ("" beyond the last).
QString ObtenerItem(const QString &lista, const QString &separador, std::int16_t n);
