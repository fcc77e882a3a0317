// The start-up sequence run in this process: the windows it shows and the state it leaves.

#include "login/frmLogin.h"
#include "mainwindow/FrmInicio.h"
#include "platform/os/Os.h"
#include "platform/os/RegionalProfile.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "session/RequisitosPuesto.h"
#include "startup/Inicio.h"
#include "session/TerminarPrograma.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

// Runs the start-up sequence inside the test process, with message boxes, program termination and
// the free disk figure replaced by test handlers. The init slot installs the first two, which
// record into members that the cases compare afterwards, and cleanup takes all three out again; a
// case sets its own disk figure before the sequence runs. A complete start stays inside the modal
// login window, so a timer started beforehand takes a snapshot from within and closes that window,
// and the comparisons follow once the call returns.
class TstInicio : public QObject {
    Q_OBJECT
    QStringList cajas;
    // Calls to the termination handler are counted and the process goes on, so a case can still
    // inspect what the sequence left.
    int terminaciones = 0;

private slots:
    void init()
    {
        // The session state is global and outlives a case: the origin "2:" left by
        // arranqueCompleto would break the empty check in sinEspacio.
        Glob_PpalGeneral.Reiniciar();
        ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &m) {
            cajas.append(m.texto);
            return int(ui::IDOK);
        });
        FijarTerminacionEnTests([this] { ++terminaciones; });
        // QtTest runs the cases on one object, so its members carry over unless emptied here.
        cajas.clear();
        terminaciones = 0;
    }
    void cleanup()
    {
        // The disk handler of espacioDisco refers to locals of that case and must not outlive it.
        // QtTest calls cleanup after a failed case too.
        os::SetTotalFreeBytesForTests({});
        ui::ResponderMessageBoxEnTests({});
        FijarTerminacionEnTests({});
    }

    void espacioDisco_data()
    {
        QTest::addColumn<qulonglong>("libres");
        QTest::addColumn<bool>("suficiente");
        // The limit is inclusive: this figure passes and the next row, one byte lower, does not.
        QTest::newRow("exactly the requirement") << qulonglong(115547011) << true;
        QTest::newRow("one byte less") << qulonglong(115547010) << false;
        // 110 x 1048576 = 115343360 bytes, 203651 short of the requirement, although the message
        // to the user says 110M.
        QTest::newRow("110 MiB is not enough") << qulonglong(110ull * 1048576) << false;
        QTest::newRow("the system call failed") << qulonglong(0) << false;
        // 2^40 needs more than 32 bits; cut down to 32 it would become 0 and fail.
        QTest::newRow("plenty") << qulonglong(1ull << 40) << true;
    }
    void espacioDisco()
    {
        QFETCH(qulonglong, libres);
        QFETCH(bool, suficiente);
        std::string consultada;
        // Keeps the folder it was asked about, to prove that the path arrives unchanged, with its
        // final slash.
        os::SetTotalFreeBytesForTests([&](const std::string &carpeta) {
            consultada = carpeta;
            return std::uint64_t(libres);
        });
        QCOMPARE(EspacioDiscoSuficiente(QStringLiteral("/var/tmp/")), suficiente);
        QCOMPARE(consultada, std::string("/var/tmp/"));
    }

    // A workstation that passes every check: the main window is shown and loaded, the login
    // window modal over it, and the status bar appears only once the login window has closed.
    void arranqueCompleto()
    {
        os::SetTotalFreeBytesForTests([](const std::string &) { return std::uint64_t(kEspacioDiscoRequerido); });
        FrmInicio &principal = FrmInicio::Instancia();
        frmLogin &login = frmLogin::Instancia();

        // The flags start at the opposite of what is expected, so a snapshot that was not taken
        // cannot pass.
        struct Visto {
            bool ejecutado = false, principalVisible = false, barraVisible = true, modal = false;
            QString titulo, tituloLogin, panel1, panel2, panel5, panel6, ayuda6, fechaCorta;
            QSize cliente, clienteLogin;
            QVariant cerrar;
            bool iconoCopiado = false;
            Qt::WindowFlags banderas, banderasLogin;
            int hechos = 0;
        } v;
        // It has to run before PuntoDeEntrada is called, because that call does not return while
        // the login window is open. It repeats, since the window may not be up at the first tick.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        QStringList inesperadas;
        connect(timer, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != &login) {
                // Some other window (a connection message, say) would block the start-up.
                inesperadas.append(modal->objectName());
                // Closing the stray window lets the start go on; the case then fails on the
                // recorded name instead of hanging.
                modal->close();
                return;
            }
            // Not up yet: the next tick tries again.
            if (modal != &login || !login.isVisible())
                return;
            // Stopped first, so the snapshot is taken once and the window closed once.
            timer->stop();
            v.ejecutado = true;
            v.principalVisible = principal.isVisible();
            v.barraVisible = principal.StatusBar1()->isVisible();
            v.modal = login.isModal();
            v.titulo = principal.windowTitle();
            v.tituloLogin = login.windowTitle();
            v.cliente = principal.size();
            v.clienteLogin = login.size();
            v.banderas = principal.windowFlags();
            v.banderasLogin = login.windowFlags();
            v.panel1 = principal.TextoPanel(1);
            v.panel2 = principal.TextoPanel(2);
            v.panel5 = principal.TextoPanel(5);
            v.panel6 = principal.TextoPanel(6);
            v.ayuda6 = principal.StatusBar1()->findChild<QLabel *>(QStringLiteral("Panel6"))->toolTip();
            v.fechaCorta = QString::fromStdString(os::LocaleValue(os::kLocaleShortDate));
            v.cerrar = login.cerrar_inicio;
            // Equal cache keys mean the same icon, not just a similar one. Two null icons would
            // also have equal keys, hence the null test.
            v.iconoCopiado = !login.windowIcon().isNull() &&
                             login.windowIcon().cacheKey() == principal.windowIcon().cacheKey();
            // The close box before any login ends the program.
            login.close();
        });
        timer->start();

        PuntoDeEntrada();

        QCOMPARE(inesperadas, QStringList{});
        QVERIFY(v.ejecutado);
        QVERIFY(v.principalVisible);
        QVERIFY(!v.barraVisible);
        QVERIFY(v.modal);
        QCOMPARE(v.titulo, QStringLiteral("SOFTWARE VELTO"));
        QCOMPARE(v.cliente, QSize(965, 629));
        QVERIFY(v.banderas & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(v.banderas & Qt::WindowMaximizeButtonHint));
        QCOMPARE(v.tituloLogin, QStringLiteral(" Inicio de sesión a VELTO"));
        QCOMPARE(v.clienteLogin, QSize(277, 94));
        QVERIFY(!(v.banderasLogin & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(v.iconoCopiado);
        QCOMPARE(v.panel1, QStringLiteral("Ingrese nombre de Usuario y Contraseña"));
        QCOMPARE(v.panel2, QStringLiteral("V.7.0.1"));
        QCOMPARE(v.panel5, QStringLiteral("Prod"));
        QCOMPARE(v.panel6, QStringLiteral(" ? "));
        QCOMPARE(v.ayuda6, QStringLiteral("Tipo de ejecución remota o local"));
        QCOMPARE(v.fechaCorta, QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(v.cerrar, QVariant(true));

        // Closing the login window must request the end exactly once.
        QCOMPARE(terminaciones, 1);
        QVERIFY(cajas.isEmpty());
        QVERIFY(!login.isVisible());
        QVERIFY(principal.StatusBar1()->isVisible());

        const EstadoSesion &g = Glob_PpalGeneral;
        QVERIFY(g.gbPrimeraVez);
        QCOMPARE(g.gfrmPrincipal, &principal);
        QVERIFY(!g.gbModuloEjecutado);
        QCOMPARE(g.gsOrigenDatos, QStringLiteral("2:"));
        QVERIFY(!g.gbConectado);
        // No arguments are stored as one empty string, not as an empty list.
        QCOMPARE(g.gvArgumentos, QStringList{QString()}); // started without arguments
    }

    // Too little free space: the message names the temporary folder and the program ends
    // before any window is shown.
    void sinEspacio()
    {
        os::SetTotalFreeBytesForTests([](const std::string &) { return std::uint64_t(kEspacioDiscoRequerido - 1); });
        PuntoDeEntrada();
        // The whole list is compared, so a second message from a later check would fail here.
        QCOMPARE(cajas, QStringList{QStringLiteral("El espacio en ") + QString::fromStdString(os::TempFolder()) +
                                    QStringLiteral(" para el buen funcionamiento del sistema, no es el requerido "
                                                   "(110M)")});
        QCOMPARE(terminaciones, 1);
        QVERIFY(Glob_PpalGeneral.gsOrigenDatos.isEmpty()); // stopped before the session was set up
    }
};

// The cases use real widgets, which need the QApplication this macro creates.
QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
