/*
 * Paints the main window's backdrop and overlay pictures and turns mouse events into callbacks set
 * by the owner; an unset callback is skipped. Pictures are requested by resource name and device
 * pixel ratio while painting, not when a control is built. Every mouse handler accepts its event,
 * so Qt does not pass it on to the parent widget.
 */
#include "mainwindow/ControlesInicio.h"

#include "platform/ui/Dibujo.h"
#include "platform/ui/DibujoEnFranjas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

// Target rectangles are in logical units, source rectangles in the picture's own pixels. A picture
// 200 pixels wide at ratio 2 covers 100 units; in an area 110 wide, right() is 109, so pixel
// column 199 is stretched over units 100 to 109.
bool PintarDibujoExtendido(QPainter &pintor, const QPixmap &dibujo, const QRect &area) {
    if (dibujo.isNull())
        return false;
    const qreal ratio = dibujo.devicePixelRatio();
    const int ancho = static_cast<int>(dibujo.width() / ratio);
    const int alto = static_cast<int>(dibujo.height() / ratio);
    pintor.drawPixmap(0, 0, dibujo);
    const int px = dibujo.width() - 1;
    const int py = dibujo.height() - 1;
    if (area.right() >= ancho)
        pintor.drawPixmap(QRect(ancho, 0, area.right() - ancho + 1, alto), dibujo, QRect(px, 0, 1, dibujo.height()));
    if (area.bottom() >= alto) {
        pintor.drawPixmap(QRect(0, alto, ancho, area.bottom() - alto + 1), dibujo, QRect(0, py, dibujo.width(), 1));
        // The corner beyond both edges is covered by neither strip, so the last pixel fills it.
        if (area.right() >= ancho)
            pintor.drawPixmap(QRect(ancho, alto, area.right() - ancho + 1, area.bottom() - alto + 1), dibujo,
                              QRect(px, py, 1, 1));
    }
    return true;
}

} // namespace

bool PintarFondoExtendido(QPainter &pintor, const QString &recurso, qreal ratio, const QRegion &region,
                          const QRect &area) {
    // Without strips for this ratio, the whole picture is drawn instead.
    const ui::DibujoEnFranjas franjas = ui::DibujoEnFranjas::De(recurso, ratio);
    if (!franjas.isNull()) {
        franjas.Pintar(pintor, region, area);
        return true;
    }
    return PintarDibujoExtendido(pintor, ui::Dibujo(recurso, ratio), area);
}

// ---- FondoInicio ------------------------------------------------------------------------------

FondoInicio::FondoInicio(const QString &nombre, const QString &recurso, QWidget *padre)
    : QWidget(padre), recurso_(recurso) {
    setObjectName(nombre);
    setMouseTracking(true);
    // Qt no longer erases the box before painting, so paintEvent must cover all of it, even when
    // the picture is missing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FondoInicio::paintEvent(QPaintEvent *evento) {
    QPainter pintor(this);
    if (!PintarFondoExtendido(pintor, recurso_, devicePixelRatioF(), evento->region(), rect()))
        pintor.fillRect(rect(), palette().window());
}

void FondoInicio::mouseMoveEvent(QMouseEvent *evento) {
    evento->accept();
    if (alMover)
        alMover();
}

// ---- ZonaSensible -----------------------------------------------------------------------------

ZonaSensible::ZonaSensible(const QString &nombre, QWidget *padre) : QWidget(padre) {
    setObjectName(nombre);
    // Moves without a button pressed reach only widgets that track the mouse.
    setMouseTracking(true);
}

void ZonaSensible::mouseMoveEvent(QMouseEvent *evento) {
    evento->accept();
    if (alMover)
        alMover();
}

// ---- ImagenSuperpuesta ------------------------------------------------------------------------

ImagenSuperpuesta::ImagenSuperpuesta(const QString &nombre, QWidget *padre) : QWidget(padre) {
    setObjectName(nombre);
    // An explicit hide keeps the overlay hidden when its parent is shown.
    hide();
}

void ImagenSuperpuesta::FijarImagen(const QString &recurso) {
    if (recurso == recurso_)
        return;
    recurso_ = recurso;
    // Dropping the old picture makes the next paint load the new one.
    dibujo_ = QPixmap();
    update();
}

void ImagenSuperpuesta::paintEvent(QPaintEvent *) {
    if (recurso_.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // A changed pixel ratio, as on another screen, also reloads the picture.
    if (dibujo_.isNull() || !qFuzzyCompare(dibujo_.devicePixelRatio(), ratio))
        dibujo_ = ui::Dibujo(recurso_, ratio);
    QPainter pintor(this);
    pintor.drawPixmap(0, 0, dibujo_);
}

void ImagenSuperpuesta::mousePressEvent(QMouseEvent *evento) {
    evento->accept();
    if (evento->button() == Qt::LeftButton)
        presionada_ = true;
}

void ImagenSuperpuesta::mouseMoveEvent(QMouseEvent *evento) {
    // Kept here, also while a button is held: passed on, the background would clear the
    // highlight under the pressed image.
    evento->accept();
}

void ImagenSuperpuesta::mouseReleaseEvent(QMouseEvent *evento) {
    evento->accept();
    if (evento->button() != Qt::LeftButton)
        return;
    // Qt sends the release to the widget that took the press, even outside it, hence the bounds
    // check. The flag is cleared before the callback runs.
    const bool clic = presionada_ && rect().contains(evento->position().toPoint());
    presionada_ = false;
    if (clic && alHacerClic)
        alHacerClic();
}
