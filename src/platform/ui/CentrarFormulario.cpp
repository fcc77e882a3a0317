// Centring a window on the whole screen by its outer size, frame and caption included.
//
// A window that is not yet on screen has no frame: the window manager adds it when the window
// is mapped. The centring then uses the frame last seen on a window of the program (the window
// manager dresses them alike) and, once the window's own frame is known, centres it again with
// that frame, once.

#include "platform/ui/CentrarFormulario.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QMargins margenesVistos;

// The frame around the client area; none while the window manager has not framed the window.
QMargins Margenes(const QWidget &ventana)
{
    const QRect exterior = ventana.frameGeometry();
    const QRect cliente = ventana.geometry();
    return QMargins(cliente.left() - exterior.left(), cliente.top() - exterior.top(),
                    exterior.right() - cliente.right(), exterior.bottom() - cliente.bottom());
}

void Centrar(QWidget &ventana, const QMargins &marco)
{
    const QScreen *pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect zona = pantalla->geometry();
    const QSize exterior = ventana.size().grownBy(marco);
    // A window's position is that of its frame's top-left corner.
    ventana.move(zona.x() + (zona.width() - exterior.width()) / 2, zona.y() + (zona.height() - exterior.height()) / 2);
}

// Waits for the window's own frame, then centres the window with it when it differs from the
// one assumed. Goes away once the frame is known or the window hides.
class CentradoConMarco : public QObject {
public:
    CentradoConMarco(QWidget &ventana, const QMargins &supuesto)
        : QObject(&ventana), ventana_(&ventana), supuesto_(supuesto)
    {
        ventana.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != ventana_)
            return false;
        switch (evento->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::WindowActivate: {
            const QMargins marco = Margenes(*ventana_);
            if (marco.isNull())
                break; // not framed yet, or no window manager
            margenesVistos = marco;
            if (marco != supuesto_ && !ventana_->isMaximized())
                Centrar(*ventana_, marco);
            deleteLater();
            ventana_->removeEventFilter(this);
            break;
        }
        case QEvent::Hide:
            deleteLater();
            ventana_->removeEventFilter(this);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> ventana_;
    QMargins supuesto_;
};

} // namespace

void CentrarFormulario(QWidget &ventana)
{
    if (ventana.isMaximized())
        return;
    QMargins marco = Margenes(ventana);
    if (marco.isNull())
        marco = margenesVistos;
    else
        margenesVistos = marco;
    Centrar(ventana, marco);
    if (!ventana.isVisible() || Margenes(ventana).isNull()) {
        for (QObject *hijo : ventana.children())
            if (auto *previo = dynamic_cast<CentradoConMarco *>(hijo))
                delete previo;
        new CentradoConMarco(ventana, marco);
    }
}
