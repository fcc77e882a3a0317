// The wait of the user-interface thread for a worker: painting and timers go on, the pointer is
// the hourglass, the user's input is dropped (not kept for later) except in the admitted window,
// the bound is kept, and work given up on frees what it holds; the progress window of a long
// piece of work comes after half a second and cancels it.

#include "platform/ui/Espera.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VentanaProgreso.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Counts the paint events it receives, so a test can compare the number before and during a wait.
// Painting happens in the user-interface thread alone, so the counter needs no lock.
class Lienzo : public QWidget {
public:
    int pintadas = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++pintadas;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

// The length of the sleep sets how long a wait lasts. cuanto is captured by copy, because the
// worker's function outlives this call.
os::Worker Dormir(std::chrono::milliseconds cuanto)
{
    return os::Worker([cuanto] { std::this_thread::sleep_for(cuanto); });
}

// Runs f once, after ms, inside whatever event loop is running then.
void Despues(int ms, std::function<void()> f) { QTimer::singleShot(ms, qApp, std::move(f)); }

// Sent to the native window, at the centre of w in window coordinates, so that the click takes the
// route of real input through the application. The window must have been shown, or there is no
// handle to send it to.
void Clic(QWidget &w) { QTest::mouseClick(w.window()->windowHandle(), Qt::LeftButton, {}, w.mapTo(w.window(), w.rect().center())); }

} // namespace

// The waits block the test, so whatever has to happen during one is booked first with Despues and
// runs inside the wait's own event loop. Those lambdas hold locals by reference: each booked time
// has to fall before the wait ends.
class TstEspera : public QObject {
    Q_OBJECT

private slots:
    // The pointer belongs to the whole application: elPunteroVuelveAlDeAntes ends with Mano set,
    // which would otherwise reach the next test.
    void cleanup() { ui::FijarPuntero(ui::Puntero::Default); }

    void pintaYDescartaLaEntrada()
    {
        QWidget ventana;
        auto *lienzo = new Lienzo;
        auto *boton = new QPushButton(QStringLiteral("Ir"));
        auto *capa = new QVBoxLayout(&ventana);
        capa->addWidget(lienzo);
        capa->addWidget(boton);
        ventana.resize(300, 200);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        int clics = 0;
        connect(boton, &QPushButton::clicked, [&] { ++clics; });
        // The clicks and keys the test synthesises do reach the button outside a wait.
        Clic(*boton);
        QCOMPARE(clics, 1);

        const int pintadasAntes = lienzo->pintadas;
        // Stays -1 if the timer below never runs, and the comparison with pintadasAntes then
        // fails.
        int pintadasDurante = -1;
        Qt::CursorShape punteroDurante = Qt::ArrowCursor;
        bool cerradaDurante = false;
        // update() only asks for a paint. The count is read 150 ms later, still inside the 600 ms
        // wait, which leaves the loop time to deliver it.
        Despues(100, [&] { lienzo->update(); });
        Despues(250, [&] {
            Clic(*boton);
            QTest::keyClick(ventana.windowHandle(), Qt::Key_Space);
            QTest::keyClick(ventana.windowHandle(), Qt::Key_Return);
            pintadasDurante = lienzo->pintadas;
            punteroDurante = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                               : Qt::ArrowCursor;
            cerradaDurante = !ventana.isVisible();
        });
        os::Worker trabajo = Dormir(600ms);
        // With no deadline, true means that the worker finished.
        QVERIFY(ui::EsperarPintando(trabajo, os::NoDeadline()));
        QVERIFY(!ui::EnEspera());

        QVERIFY2(pintadasDurante > pintadasAntes, "the window did not paint during the wait");
        QCOMPARE(punteroDurante, Qt::WaitCursor);
        QVERIFY(!cerradaDurante);
        // Nothing arrives afterwards either: dropped, not queued.
        QTest::qWait(100);
        QCOMPARE(clics, 1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Starts from a pointer other than Default, so a wait that merely cleared its hourglass would
    // fail here.
    void elPunteroVuelveAlDeAntes()
    {
        ui::FijarPuntero(ui::Puntero::Mano);
        os::Worker trabajo = Dormir(100ms);
        QVERIFY(ui::EsperarPintando(trabajo, os::NoDeadline()));
        QCOMPARE(ui::PunteroActual(), ui::Puntero::Mano);
    }

    void laVentanaAdmitidaRecibeSusClics()
    {
        QWidget admitida;
        auto *boton = new QPushButton(QStringLiteral("Cancelar"), &admitida);
        admitida.resize(200, 80);
        admitida.show();
        QVERIFY(QTest::qWaitForWindowExposed(&admitida));
        int clics = 0;
        connect(boton, &QPushButton::clicked, [&] { ++clics; });
        // Same click as in pintaYDescartaLaEntrada, but on the window passed as the third
        // argument, so this one must count.
        Despues(150, [&] { Clic(*boton); });
        os::Worker trabajo = Dormir(400ms);
        QVERIFY(ui::EsperarPintando(trabajo, os::NoDeadline(), &admitida));
        QCOMPARE(clics, 1);
    }

    void terminaEnSuPlazoYElTrabajoSueltaLoSuyo()
    {
        auto propio = std::make_shared<int>(7);
        std::weak_ptr<int> testigo = propio;
        // The move leaves the worker as the only owner, so testigo expires just when the worker's
        // function is destroyed.
        os::Worker trabajo([propio = std::move(propio)] { std::this_thread::sleep_for(800ms); });
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!ui::EsperarPintando(trabajo, os::DeadlineIn(200ms)));
        // The lower bound allows 10 ms of timer rounding under the 200 ms deadline. The upper one
        // stays below the 800 ms of work, so a wait that ran until the work ended would fail.
        QVERIFY2(reloj.elapsed() >= 190 && reloj.elapsed() < 600, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(!testigo.expired()); // still the worker's
        QTRY_VERIFY_WITH_TIMEOUT(testigo.expired(), 3000);
    }

    void sinVentanaCuandoElTrabajoEsBreve()
    {
        os::Worker trabajo = Dormir(300ms);
        ui::AvanceTrabajo avance;
        avance.texto = QStringLiteral("Breve");
        QVERIFY(ui::EsperarConProgreso(trabajo, avance, nullptr));
        const auto ventanas = QApplication::topLevelWidgets();
        // A hidden progress window may exist; only a visible one fails.
        for (QWidget *w : ventanas)
            QVERIFY(w->objectName() != QLatin1String("VentanaProgreso") || !w->isVisible());
    }

    void laVentanaDeProgresoAvanzaYCancela_data()
    {
        QTest::addColumn<bool>("conEsc");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Esc") << true;
    }

    void laVentanaDeProgresoAvanzaYCancela()
    {
        QFETCH(bool, conEsc);
        // Shared with the worker by copy, because its thread may still be running when the wait
        // returns after a cancel.
        auto hecho = std::make_shared<std::atomic<std::uint64_t>>(0);
        auto parar = std::make_shared<std::atomic<bool>>(false);
        os::Worker trabajo([hecho, parar] {
            // Left alone, 100 steps of 50 ms take at least 5 s, so ending below the 3 s checked
            // later needs the cancel.
            while (!*parar && *hecho < 100) {
                std::this_thread::sleep_for(50ms);
                ++*hecho;
            }
        });
        ui::AvanceTrabajo avance;
        avance.titulo = QStringLiteral("Título");
        avance.texto = QStringLiteral("Actualizando Presupuesto.exe");
        avance.hecho = [hecho] { return hecho->load(); };
        avance.total = 100;
        int cancelaciones = 0;
        avance.cancelar = [&] {
            ++cancelaciones;
            *parar = true;
        };
        auto Ventana = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("VentanaProgreso") && w->isVisible())
                    return w;
            return static_cast<QWidget *>(nullptr);
        };
        // Starts true, so a timer that never ran fails the check too.
        bool antesDeTiempo = true;
        QString avance1, avance2;
        Despues(350, [&] { antesDeTiempo = Ventana() != nullptr; });
        // If no window is visible by now, avance1 stays empty and the search for " %" fails.
        Despues(800, [&] {
            if (QWidget *v = Ventana())
                avance1 = v->findChild<QLabel *>(QStringLiteral("lblAvance"))->text();
        });
        Despues(1400, [&] {
            QWidget *v = Ventana();
            if (v == nullptr)
                return;
            // The label is read before cancelling, which may close the window. Up to 12 steps fit
            // in the 600 ms since the first reading, so the text should differ.
            avance2 = v->findChild<QLabel *>(QStringLiteral("lblAvance"))->text();
            if (conEsc)
                QTest::keyClick(v->windowHandle(), Qt::Key_Escape);
            else
                Clic(*v->findChild<QPushButton *>(QStringLiteral("CmdCancelar")));
        });
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!ui::EsperarConProgreso(trabajo, avance, nullptr));
        QVERIFY(reloj.elapsed() < 3000);
        QVERIFY(!antesDeTiempo);
        QVERIFY2(avance1.contains(QLatin1String(" %")), qPrintable(avance1));
        QVERIFY2(avance1 != avance2, qPrintable(avance1 + QLatin1String(" / ") + avance2));
        QCOMPARE(cancelaciones, 1);
        QVERIFY(*hecho < 100);
        QVERIFY(Ventana() == nullptr);
    }

    void textoDelAvance()
    {
        QCOMPARE(ui::TextoAvance(0, 0), QStringLiteral("0,0 MB copiados"));
        // 512 << 20 bytes are 512 MB, half of the total. In the next case 2000 of 1000 would be
        // 200 %, held at 100 %, and both amounts round to 0,0 MB.
        QCOMPARE(ui::TextoAvance(512ull << 20, 1024ull << 20), QStringLiteral("50 % (512,0 de 1024,0 MB)"));
        QCOMPARE(ui::TextoAvance(2000, 1000), QStringLiteral("100 % (0,0 de 0,0 MB)"));
    }
};

QTEST_MAIN(TstEspera)
#include "tst_espera.moc"
