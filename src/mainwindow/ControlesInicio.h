#pragma once
// The controls the main window is made of: the background picture box, the transparent hot
// spots that report mouse movement, and the overlay images laid over the drawn tiles and links.

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

#include <functional>

class QRegion;

// Draws the picture at the painter's origin, over the parts of `region`, and, where the area
// reaches past it, draws its last column and row out to the area's edges, so that a box a
// little larger than the artwork shows no seam. At the ratio its strips were made for, it is
// drawn strip by strip and never held whole. False when there is no picture to draw.
bool PintarFondoExtendido(QPainter &pintor, const QString &recurso, qreal ratio, const QRegion &region,
                          const QRect &area);

// The background picture box: the artwork drawn at its top-left corner; the rest of the box is
// filled with the artwork's own edge colour. Reports mouse movement over its uncovered parts.
class FondoInicio : public QWidget {
    Q_OBJECT
public:
    FondoInicio(const QString &nombre, const QString &recurso, QWidget *padre);
    std::function<void()> alMover;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;

private:
    QString recurso_;
};

// A transparent label without caption: it draws nothing and only reports mouse movement.
class ZonaSensible : public QWidget {
    Q_OBJECT
public:
    ZonaSensible(const QString &nombre, QWidget *padre);
    std::function<void()> alMover;

protected:
    void mouseMoveEvent(QMouseEvent *evento) override;
};

// An image over a hot spot: shows its picture (if any) at natural size at its top-left corner,
// and while visible takes the mouse from whatever lies below, also where it has no picture.
// It has no hover handler of its own; a click (left press and release inside) is reported.
// The property "recurso" names the picture shown, "" for none.
class ImagenSuperpuesta : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString recurso READ Recurso)
public:
    ImagenSuperpuesta(const QString &nombre, QWidget *padre);
    void FijarImagen(const QString &recurso);
    QString Recurso() const { return recurso_; }
    std::function<void()> alHacerClic;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    QString recurso_;
    QPixmap dibujo_;
    bool presionada_ = false;
};
