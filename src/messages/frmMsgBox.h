#pragma once
// The program's own message box: an icon, a text and one to three buttons, configured through
// public properties that keep their values between shows.
//
// Controls, by object name: "PICTipo" (the icon; its property "recurso" names the picture
// shown, "" for none), "TextoMensaje" (the text), "CmdGenerico1", "CmdGenerico2" and
// "CmdGenerico3" (the control array CmdGenerico, indexes 1..3 left to right; each button also
// carries its index in the property "Index" and its answer code in the property "Tag"). They
// exist while the window is loaded, that is from MostrarModal until Unload.

#include "platform/ui/Ui.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QKeyEvent;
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
    bool Cargado() const { return cargado_; }

    // Test seam: when set, MostrarModal loads and shows the window without a modal loop (load
    // and activation run, so the layout, captions, focus and Resultado preset are real) and then
    // calls the responder. The responder may click a button (CmdGenerico(i)->click()) or close
    // the window; returning without either counts as closing it. An empty function restores the
    // modal loop.
    static void ResponderEnTests(std::function<void(frmMsgBox &)> responder);

    // The controls of the loaded window (nullptr when not loaded or no such index).
    QPushButton *CmdGenerico(int indice) const;
    QLabel *TextoMensaje() const { return texto_; }
    QLabel *PICTipo() const { return pic_; }
    // Captions of the visible buttons, left to right.
    QStringList BotonesVisibles() const;

protected:
    frmMsgBox();
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RectTwips {
        int left, top, width, height;
    };

    void Cargar();
    void CrearControles();
    void PrepararBotones();
    void PonerCaptionsPropios();
    void PonerIcono();
    void PonerTexto(const QString &texto);
    void ElegirDefault();
    void Activar();
    void Pulsado(int indice);
    bool PulsarPorTecla(const QKeyEvent &tecla);
    void Ubicar(QWidget *w, const RectTwips &r);

    bool cargado_ = false;
    bool centrado_ = false;
    ui::Puntero punteroGuardado_ = ui::Puntero::Default;
    QLabel *pic_ = nullptr;
    QLabel *texto_ = nullptr;
    std::array<QPushButton *, 3> cmd_{};
    std::array<RectTwips, 3> cmdTwips_{};
    RectTwips textoTwips_{};
    // Control index (1..3) of the first, second and third button of the set; 0 for none.
    std::array<int, 3> posicion_{};
    int indiceDefault_ = 0;
};

// The n-th item, counted from 1, of a list separated by separador ("" beyond the last).
QString ObtenerItem(const QString &lista, const QString &separador, std::int16_t n);
