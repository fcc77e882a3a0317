#include "platform/ui/Espera.h"

#include "platform/ui/Ui.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace ui {

namespace {

int esperasEnCurso = 0;

// Below this a wait ends before anybody could see a window stop painting: it blocks, and saves
// the event loop's round trip for the many short calls.
constexpr std::chrono::milliseconds kSinBucle{15};

bool EsEntradaDelUsuario(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Drops what the window system delivers from the user while installed. Events a program sends
// itself (not spontaneous) pass: they are the program's own steps.
class FiltroEntrada : public QObject {
public:
    explicit FiltroEntrada(QWidget *admitida) : admitida_(admitida) { qApp->installEventFilter(this); }
    ~FiltroEntrada() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (!evento->spontaneous() || !EsEntradaDelUsuario(evento->type()))
            return false;
        if (Admitido(objeto))
            return false;
        // The close box: ignored, so the window stays; the user may close it once the wait is over.
        evento->ignore();
        return true;
    }

private:
    bool Admitido(QObject *objeto) const
    {
        if (admitida_.isNull())
            return false;
        if (auto *w = qobject_cast<QWidget *>(objeto))
            return w->window() == admitida_.data();
        if (auto *v = qobject_cast<QWindow *>(objeto))
            return v == admitida_->windowHandle();
        return false;
    }

    QPointer<QWidget> admitida_;
};

} // namespace

bool EsperarPintando(os::Worker &worker, os::Clock::time_point limite, QWidget *admitida)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return worker.WaitUntil(limite);

    const Puntero antes = PunteroActual();
    FijarPuntero(Puntero::RelojArena);
    ++esperasEnCurso;
    const os::Clock::time_point primerTramo = std::min(limite, os::DeadlineIn(kSinBucle));
    bool terminado = worker.WaitUntil(primerTramo);
    if (!terminado && os::Clock::now() < limite) {
        FiltroEntrada filtro(admitida);
        QEventLoop bucle;
        QTimer plazo;
        plazo.setSingleShot(true);
        plazo.setTimerType(Qt::PreciseTimer);
        QObject::connect(&plazo, &QTimer::timeout, &bucle, &QEventLoop::quit);
        worker.OnDone([&bucle] { QMetaObject::invokeMethod(&bucle, &QEventLoop::quit, Qt::QueuedConnection); });
        // A wait longer than a timer's range goes round again.
        constexpr long long kTramoMaximo = 3600LL * 1000;
        while (!worker.Done() && os::Clock::now() < limite) {
            if (limite != os::NoDeadline()) {
                const long long resto =
                    std::chrono::duration_cast<std::chrono::milliseconds>(limite - os::Clock::now()).count() + 1;
                plazo.start(static_cast<int>(std::clamp<long long>(resto, 1, kTramoMaximo)));
            }
            bucle.exec();
        }
        worker.OnDone({});
        terminado = worker.Done();
    }
    --esperasEnCurso;
    FijarPuntero(antes);
    return terminado;
}

void InstalarEsperaPintando()
{
    os::SetWaiter([](os::Worker &worker, os::Clock::time_point limite) { return EsperarPintando(worker, limite); });
}

bool EnEspera() { return esperasEnCurso > 0; }

} // namespace ui
