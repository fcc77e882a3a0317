#pragma once
// A tile or link hot spot that is also a control for the keyboard and for assistive technology:
// it reports mouse movement exactly as any hot spot does, and besides takes the keyboard focus
// (Tab, Shift+Tab, the arrow keys of its group), starts its action with Enter or Space through
// the same function as a click on its overlay, and shows a focus mark around the overlay's
// picture. Screen readers see a button named by its module (unavailable when greyed) or a link
// named by its site; a tile the user is not assigned to is no control at all.

#include "mainwindow/ControlesInicio.h"

#include <QFocusFrame>

#include <functional>
#include <vector>

class ImagenSuperpuesta;

// The focus mark: a ring around the picture of the focused control. It lies above every
// control and lets the mouse through, so that hovering and clicks are decided as without it;
// being a focus frame it is no object of its own for assistive technology.
class MarcoFoco : public QFocusFrame {
    Q_OBJECT
public:
    explicit MarcoFoco(QWidget *padre);
    // Puts the ring around this rectangle of the parent and shows it.
    void Rodear(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

class ZonaActiva : public ZonaSensible {
    Q_OBJECT
public:
    enum class Clase { Modulo, Enlace };
    // What a tile is for the session user; a link is always Permitido.
    enum class Estado { SinAsignar, Permitido, NoPermitido };

    // nombre: object name; accesible: the name read by screen readers; dibujo: the overlay
    // whose picture the focus mark surrounds.
    ZonaActiva(const QString &nombre, Clase clase, const QString &accesible, ImagenSuperpuesta *dibujo,
               MarcoFoco *marco, QWidget *padre);

    Clase ClaseControl() const { return clase_; }
    Estado EstadoControl() const { return estado_; }
    // Only a permitted control takes the keyboard focus.
    void FijarEstado(Estado estado);

    // The control's action: the very function a click on its overlay calls.
    std::function<void()> alActivar;
    // The focus has arrived; porTeclado is false when the window merely got it back.
    std::function<void(bool porTeclado)> alEnfocar;
    // A description for screen readers (the address of a link), asked when read.
    std::function<QString()> descripcion;

    // The arrow keys of a group move the focus along it in this order.
    static void Encadenar(const std::vector<ZonaActiva *> &grupo);
    // While the window itself holds the focus, Down gives it to the group's first control that
    // takes it and Up to the last one.
    static void EntrarConFlechas(QWidget &ventana, const std::vector<ZonaActiva *> &grupo);
    // Carries out the action as Enter does; a control that is not permitted does nothing more
    // than a click on its overlay would.
    void Activar();

protected:
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void Mover(bool adelante);

    Clase clase_;
    Estado estado_;
    ImagenSuperpuesta *dibujo_;
    MarcoFoco *marco_;
    ZonaActiva *anterior_ = nullptr;
    ZonaActiva *siguiente_ = nullptr;
};
