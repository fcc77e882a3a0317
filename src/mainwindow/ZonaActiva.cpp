#include "mainwindow/ZonaActiva.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

// Room between the picture and the ring, and the ring's two lines: a white outer line that
// shows on the dark band of the links, a dark inner one that shows on the light tile area.
constexpr int kHolgura = 1;
constexpr int kLineaClara = 1;
constexpr int kLineaOscura = 2;
constexpr int kAnchoMarco = kHolgura + kLineaClara + kLineaOscura;

const QColor kColorClaro(255, 255, 255);
const QColor kColorOscuro(16, 60, 130);

// What assistive technology reads of a hot spot.
class AccesibleZonaActiva : public QAccessibleWidget {
public:
    explicit AccesibleZonaActiva(ZonaActiva *zona) : QAccessibleWidget(zona) {}

    QAccessible::Role role() const override
    {
        const ZonaActiva *z = Zona();
        if (z->ClaseControl() == ZonaActiva::Clase::Enlace)
            return QAccessible::Link;
        return z->EstadoControl() == ZonaActiva::Estado::SinAsignar ? QAccessible::Client : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        switch (Zona()->EstadoControl()) {
        case ZonaActiva::Estado::SinAsignar:
            // Drawn in the artwork but nothing to use: kept out of the screen reader's way.
            s.invisible = true;
            s.focusable = false;
            break;
        case ZonaActiva::Estado::NoPermitido:
            s.disabled = true;
            s.focusable = false;
            break;
        case ZonaActiva::Estado::Permitido:
            if (Zona()->ClaseControl() == ZonaActiva::Clase::Enlace)
                s.linked = true;
            break;
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        const ZonaActiva *z = Zona();
        if (z->EstadoControl() == ZonaActiva::Estado::SinAsignar)
            return {};
        switch (t) {
        case QAccessible::Name:
            return z->accessibleName();
        case QAccessible::Description:
            if (z->EstadoControl() == ZonaActiva::Estado::NoPermitido)
                return QStringLiteral("No permitido");
            return z->descripcion ? z->descripcion() : QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        if (Zona()->EstadoControl() != ZonaActiva::Estado::Permitido)
            return {};
        return {pressAction(), setFocusAction()};
    }

    void doAction(const QString &accion) override
    {
        // From the event loop, as a click comes: the screen reader's call returns at once and
        // does not wait for the message boxes or the login window a launch may show.
        if (accion == pressAction())
            QMetaObject::invokeMethod(Zona(), &ZonaActiva::Activar, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(accion);
    }

    QStringList keyBindingsForAction(const QString &accion) const override
    {
        if (accion == pressAction() && Zona()->EstadoControl() == ZonaActiva::Estado::Permitido)
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(accion);
    }

private:
    ZonaActiva *Zona() const { return static_cast<ZonaActiva *>(widget()); }
};

QAccessibleInterface *FabricaAccesible(const QString &clase, QObject *objeto)
{
    if (clase == QLatin1String("ZonaActiva") && objeto && objeto->isWidgetType())
        return new AccesibleZonaActiva(static_cast<ZonaActiva *>(objeto));
    return nullptr;
}

void InstalarFabrica()
{
    static const bool instalada = [] {
        QAccessible::installFactory(&FabricaAccesible);
        return true;
    }();
    (void)instalada;
}

// Down and Up typed while the window itself has the focus.
class EntradaConFlechas : public QObject {
public:
    EntradaConFlechas(QWidget &ventana, std::vector<ZonaActiva *> grupo)
        : QObject(&ventana), ventana_(ventana), grupo_(std::move(grupo))
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != &ventana_ || evento->type() != QEvent::KeyPress || ventana_.focusWidget() != &ventana_)
            return false;
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
            (tecla->key() != Qt::Key_Down && tecla->key() != Qt::Key_Up))
            return false;
        const bool abajo = tecla->key() == Qt::Key_Down;
        for (std::size_t i = 0; i < grupo_.size(); ++i) {
            ZonaActiva *z = grupo_[abajo ? i : grupo_.size() - 1 - i];
            if (z->focusPolicy() != Qt::NoFocus && z->isVisible() && z->isEnabled()) {
                z->setFocus(abajo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    }

private:
    QWidget &ventana_;
    std::vector<ZonaActiva *> grupo_;
};

// A handler of the window runs inside an event: nothing it throws may reach the event loop.
template <class Funcion, class... Args> void Llamar(const Funcion &f, Args... args) noexcept
{
    try {
        if (f)
            f(args...);
    } catch (...) {
    }
}

} // namespace

// ---- MarcoFoco --------------------------------------------------------------------------------

MarcoFoco::MarcoFoco(QWidget *padre) : QFocusFrame(padre)
{
    setObjectName(QStringLiteral("MarcoFoco"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void MarcoFoco::Rodear(const QRect &rect)
{
    setGeometry(rect.adjusted(-kAnchoMarco, -kAnchoMarco, kAnchoMarco, kAnchoMarco));
    raise();
    show();
}

void MarcoFoco::paintEvent(QPaintEvent *)
{
    // Drawn in logical pixels: at ratio 2 each line is twice as many device pixels wide, and
    // the ring stays where the picture is.
    QPainter pintor(this);
    const QRectF todo = QRectF(rect());
    pintor.setPen(Qt::NoPen);
    QPainterPath anillo;
    anillo.setFillRule(Qt::OddEvenFill);
    anillo.addRect(todo);
    anillo.addRect(todo.adjusted(kLineaClara, kLineaClara, -kLineaClara, -kLineaClara));
    pintor.fillPath(anillo, kColorClaro);
    QPainterPath interior;
    interior.setFillRule(Qt::OddEvenFill);
    const QRectF medio = todo.adjusted(kLineaClara, kLineaClara, -kLineaClara, -kLineaClara);
    interior.addRect(medio);
    interior.addRect(medio.adjusted(kLineaOscura, kLineaOscura, -kLineaOscura, -kLineaOscura));
    pintor.fillPath(interior, kColorOscuro);
}

// ---- ZonaActiva -------------------------------------------------------------------------------

ZonaActiva::ZonaActiva(const QString &nombre, Clase clase, const QString &accesible, ImagenSuperpuesta *dibujo,
                       MarcoFoco *marco, QWidget *padre)
    : ZonaSensible(nombre, padre), clase_(clase),
      estado_(clase == Clase::Enlace ? Estado::Permitido : Estado::SinAsignar), dibujo_(dibujo), marco_(marco)
{
    InstalarFabrica();
    setAccessibleName(accesible);
    // Tab reaches it, a click does not: the mouse keeps the focus where it was.
    setFocusPolicy(estado_ == Estado::Permitido ? Qt::TabFocus : Qt::NoFocus);
}

void ZonaActiva::FijarEstado(Estado estado)
{
    if (estado == estado_)
        return;
    const Estado antes = estado_;
    estado_ = estado;
    setFocusPolicy(estado == Estado::Permitido ? Qt::TabFocus : Qt::NoFocus);
    if (estado != Estado::Permitido && hasFocus())
        focusNextChild();

    if (QAccessible::isActive()) {
        QAccessible::State cambio;
        cambio.disabled = (antes == Estado::NoPermitido) != (estado == Estado::NoPermitido);
        cambio.invisible = (antes == Estado::SinAsignar) != (estado == Estado::SinAsignar);
        cambio.focusable = true;
        QAccessibleStateChangeEvent evento(this, cambio);
        QAccessible::updateAccessibility(&evento);
        QAccessibleEvent nombre(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nombre);
        QAccessibleEvent descripcion(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&descripcion);
    }
}

void ZonaActiva::Encadenar(const std::vector<ZonaActiva *> &grupo)
{
    for (std::size_t i = 0; i < grupo.size(); ++i) {
        grupo[i]->anterior_ = i > 0 ? grupo[i - 1] : nullptr;
        grupo[i]->siguiente_ = i + 1 < grupo.size() ? grupo[i + 1] : nullptr;
    }
}

void ZonaActiva::EntrarConFlechas(QWidget &ventana, const std::vector<ZonaActiva *> &grupo)
{
    ventana.installEventFilter(new EntradaConFlechas(ventana, grupo));
}

void ZonaActiva::Activar()
{
    Llamar(alActivar);
}

void ZonaActiva::focusInEvent(QFocusEvent *evento)
{
    ZonaSensible::focusInEvent(evento);
    if (marco_ && dibujo_ && marco_->parentWidget())
        marco_->Rodear(QRect(dibujo_->mapTo(marco_->parentWidget(), QPoint(0, 0)), dibujo_->size()));
    // Coming back to the window is no keyboard move: the highlight stays as the mouse left it.
    const bool porTeclado = evento->reason() != Qt::ActiveWindowFocusReason &&
                            evento->reason() != Qt::PopupFocusReason && evento->reason() != Qt::MouseFocusReason;
    Llamar(alEnfocar, porTeclado);
}

void ZonaActiva::focusOutEvent(QFocusEvent *evento)
{
    ZonaSensible::focusOutEvent(evento);
    if (marco_)
        marco_->hide();
}

void ZonaActiva::keyPressEvent(QKeyEvent *evento)
{
    const bool sinModificadores = (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!sinModificadores)
            break;
        evento->accept();
        // A key held down starts the module once, not once per repeat.
        if (!evento->isAutoRepeat())
            Activar();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (clase_ != Clase::Modulo || !sinModificadores)
            break;
        evento->accept();
        Mover(evento->key() == Qt::Key_Down);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (clase_ != Clase::Enlace || !sinModificadores)
            break;
        evento->accept();
        Mover(evento->key() == Qt::Key_Right);
        return;
    default:
        break;
    }
    ZonaSensible::keyPressEvent(evento);
}

void ZonaActiva::Mover(bool adelante)
{
    // The next control of the group that takes the focus; at either end the focus stays.
    for (ZonaActiva *z = adelante ? siguiente_ : anterior_; z; z = adelante ? z->siguiente_ : z->anterior_) {
        if (z->focusPolicy() != Qt::NoFocus && z->isVisible() && z->isEnabled()) {
            z->setFocus(adelante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
