/*
 * Keeps the GUI thread responsive while a worker runs, behind a late progress window that the user
 * can cancel. EsperarConProgreso waits not on the work itself but on a second worker, which ends
 * when Fin is marked, either by the work's end or by the window's Cancelar. Two timers on the GUI
 * thread show the window and refresh it; the refresh polls avance.hecho rather than being told of
 * progress. Cancelada() then tells which of the two ended the wait.
 */
#include "platform/ui/VentanaProgreso.h"

#include "platform/ui/CentrarFormulario.h"
#include "platform/ui/Espera.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace ui {

namespace {

constexpr std::chrono::milliseconds kAntesDeMostrar{500};
constexpr std::chrono::milliseconds kCadaActualizacion{250};
// After Cancelar, the time the work gets to stop (it checks between blocks) before it is left.
constexpr std::chrono::seconds kParaDetenerse{2};

class VentanaProgreso : public QWidget {
public:
    VentanaProgreso(const AvanceTrabajo &avance, QWidget *padre)
        : QWidget(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), avance_(avance)
    {
        setObjectName(QStringLiteral("VentanaProgreso"));
        setWindowTitle(avance.titulo);
        setWindowModality(Qt::ApplicationModal);
        auto *columna = new QVBoxLayout(this);
        texto_ = new QLabel(avance.texto, this);
        texto_->setObjectName(QStringLiteral("lblTrabajo"));
        texto_->setTextFormat(Qt::PlainText);
        barra_ = new QProgressBar(this);
        barra_->setObjectName(QStringLiteral("barProgreso"));
        // The bar counts thousandths rather than bytes, since its range is an int that a total
        // over 2 GB would exceed. A range of 0 to 0 makes Qt show a busy bar when the total is
        // unknown.
        barra_->setRange(0, avance.total > 0 ? 1000 : 0);
        barra_->setTextVisible(false);
        cifras_ = new QLabel(this);
        cifras_->setObjectName(QStringLiteral("lblAvance"));
        auto *fila = new QHBoxLayout;
        fila->addStretch();
        cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
        cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
        cancelar_->setDefault(true);
        fila->addWidget(cancelar_);
        columna->addWidget(texto_);
        columna->addWidget(barra_);
        columna->addWidget(cifras_);
        columna->addLayout(fila);
        setMinimumWidth(360);
        connect(cancelar_, &QPushButton::clicked, this, [this] { Cancelar(); });
        Actualizar();
    }

    void Actualizar()
    {
        // Runs on the GUI thread while the work goes on in its own, so hecho must bear being read
        // at the same time. An empty function counts as 0.
        const std::uint64_t hecho = avance_.hecho ? avance_.hecho() : 0;
        cifras_->setText(TextoAvance(hecho, avance_.total));
        // Bytes beyond the total are cut to it: 3 of 8 gives 375, and 9 of 8 stays at 1000.
        if (avance_.total > 0)
            barra_->setValue(static_cast<int>(std::min<std::uint64_t>(hecho, avance_.total) * 1000 / avance_.total));
    }

    bool Cancelada() const { return cancelada_; }
    std::function<void()> alCancelar;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape) {
            Cancelar();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    // Button and Esc both come here; the flag is set first, so a second press does nothing. The
    // work is asked to stop before alCancelar ends the wait.
    void Cancelar()
    {
        if (cancelada_)
            return;
        cancelada_ = true;
        if (avance_.cancelar)
            avance_.cancelar();
        if (alCancelar)
            alCancelar();
    }

    // Held by reference, so the AvanceTrabajo must outlive the window.
    const AvanceTrabajo &avance_;
    QLabel *texto_ = nullptr;
    QProgressBar *barra_ = nullptr;
    QLabel *cifras_ = nullptr;
    QPushButton *cancelar_ = nullptr;
    bool cancelada_ = false;
};

// The window comes late, while the work goes on, and cancelling must end the wait at once:
// the work runs on; this thread waits for a second worker that ends when either happens.
struct Fin {
    std::mutex mutex;
    std::condition_variable cv;
    // Keeps a mark made before the wait begins, and tells a real end from a spurious wake-up.
    bool listo = false;
    void Marcar()
    {
        {
            std::lock_guard l(mutex);
            listo = true;
        }
        cv.notify_all();
    }
};

} // namespace

QString TextoAvance(std::uint64_t hecho, std::uint64_t total)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    constexpr double kMB = 1024.0 * 1024.0;
    const QString hechos = es.toString(static_cast<double>(hecho) / kMB, 'f', 1);
    if (total == 0)
        return hechos + QStringLiteral(" MB copiados");
    // 1572864 of 3145728 bytes reads "50 % (1,5 de 3,0 MB)"; the division rounds down, so 100 %
    // appears only once the whole total is reached.
    const int porcentaje = static_cast<int>(std::min<std::uint64_t>(hecho, total) * 100 / total);
    return QStringLiteral("%1 % (%2 de %3 MB)")
        .arg(porcentaje)
        .arg(hechos, es.toString(static_cast<double>(total) / kMB, 'f', 1));
}

bool EsperarConProgreso(os::Worker &worker, const AvanceTrabajo &avance, QWidget *padre)
{
    if (worker.WaitUntil(os::DeadlineIn(std::chrono::milliseconds(0))))
        return true;
    // Without windows (a program with no GUI application) there is nobody to show it to.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return worker.WaitUntil(os::NoDeadline());
    // Shared by the lambdas, so it lives as long as the last of them, even past this call.
    auto fin = std::make_shared<Fin>();
    worker.OnDone([fin] { fin->Marcar(); });
    os::Worker espera([fin] {
        std::unique_lock l(fin->mutex);
        fin->cv.wait(l, [&] { return fin->listo; });
    });

    VentanaProgreso ventana(avance, padre);
    ventana.alCancelar = [fin] { fin->Marcar(); };
    QTimer aparecer;
    aparecer.setSingleShot(true);
    QObject::connect(&aparecer, &QTimer::timeout, &ventana, [&ventana] {
        ventana.Actualizar();
        ventana.adjustSize();
        CentrarFormulario(ventana); // where the launcher's own windows come
        ventana.show();
        ventana.raise();
        ventana.activateWindow();
    });
    aparecer.start(kAntesDeMostrar);
    QTimer actualizar;
    QObject::connect(&actualizar, &QTimer::timeout, &ventana, [&ventana] {
        if (ventana.isVisible())
            ventana.Actualizar();
    });
    actualizar.start(kCadaActualizacion);

    EsperarPintando(espera, os::NoDeadline(), &ventana);
    worker.OnDone({});
    if (!ventana.Cancelada())
        return true;
    // Once hidden, the window is no longer refreshed by the timer. Work that outlasts the two
    // seconds is still running after false, so whatever it uses must outlive this call.
    ventana.hide();
    EsperarPintando(worker, os::DeadlineIn(kParaDetenerse));
    return false;
}

} // namespace ui
