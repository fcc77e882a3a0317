// The refresh of a local copy from a server folder on a slow share (a rate-limited FUSE
// pass-through): its progress comes after half a second and advances, Cancelar and Esc keep the
// old copy byte for byte and start nothing, what the user clicks meanwhile does nothing, then
// or later, and a refresh left to finish ends as always (the copy, the notice).

#include "ArchivosPrueba.h"
#include "launch/ActualizarEjecutable.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using prueba::Contenido;
using prueba::Escribir;
using prueba::Leer;

namespace {

// Together with kLargo this fixes the timings below: 24 MiB at 8 MiB/s takes about 3 s, so a check
// at 1500 ms falls near 12 MiB. Changing either constant means revisiting the 300, 900, 1500 and
// 2500 ms marks.
constexpr qint64 kTasa = 8 << 20;   // bytes per second
constexpr qsizetype kLargo = 24 << 20; // three seconds' worth

// Top-level widgets include hidden ones, so visibility is checked too; null means no progress
// window is on screen.
QWidget *VentanaProgreso()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("VentanaProgreso") && w->isVisible())
            return w;
    return nullptr;
}

// Returns an empty string when the window or its label is absent, which then fails the caller's
// search for " %".
QString Avance()
{
    QWidget *v = VentanaProgreso();
    QLabel *l = v ? v->findChild<QLabel *>(QStringLiteral("lblAvance")) : nullptr;
    return l ? l->text() : QString();
}

// The callback runs from whatever event loop is active when the time is up, here the one turning
// inside ActualizarEjecutable. Locals captured by reference must still be alive then.
void Despues(int ms, std::function<void()> f) { QTimer::singleShot(ms, qApp, std::move(f)); }

void Clic(QWidget &w)
{
    // Sent to the native window rather than the widget, so the click takes the window system's
    // route and modal blocking applies to it; sent to the widget it would arrive regardless.
    QTest::mouseClick(w.window()->windowHandle(), Qt::LeftButton, {}, w.mapTo(w.window(), w.rect().center()));
}

} // namespace

// One throttled share is mounted for the whole run, and init() puts the outdated local copy back
// before each test and data row. The tests call ActualizarEjecutable, which blocks, so whatever
// must happen during the copy is scheduled beforehand with Despues and leaves its findings in
// locals checked afterwards.
class TstRefrescoLento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/dev/fuse")))
            QSKIP("no /dev/fuse: no slow share can be mounted here");
        QProcess probar;
        probar.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import fusepy")});
        if (!probar.waitForFinished(10000) || probar.exitCode() != 0)
            QSKIP("python3-fusepy is not installed (scripts/setup --tests installs it)");
        QVERIFY(dir_.isValid());
        origen_ = dir_.filePath(QStringLiteral("origen"));
        share_ = dir_.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(origen_) && QDir().mkpath(share_) && QDir().mkpath(dir_.filePath("local")));
        QVERIFY(Escribir(origen_ + QStringLiteral("/bienes.exe"), Contenido('s', kLargo), fecha_));

        QStringList argumentos{QStringLiteral(VELTO_SOURCE_DIR "/tests/fixtures/share_lento.py"), origen_, share_,
                               QString::number(kTasa)};
        montaje_.setProcessChannelMode(QProcess::ForwardedChannels);
        montaje_.start(QStringLiteral("/usr/bin/python3"), argumentos);
        QVERIFY(montaje_.waitForStarted());
        struct stat a {}, b {};
        // A mounted file system has its own device number, so the share is ready once its st_dev
        // differs from that of the parent folder. Until then the path is just an empty directory.
        QTRY_VERIFY_WITH_TIMEOUT(::stat(QFile::encodeName(share_).constData(), &a) == 0 &&
                                     ::stat(QFile::encodeName(dir_.path()).constData(), &b) == 0 && a.st_dev != b.st_dev,
                                 10000);
        servidor_ = share_ + QStringLiteral("/bienes.exe");
        local_ = dir_.filePath(QStringLiteral("local/bienes.exe"));
        // Answers each message box without user input and keeps its text, so tests can check which
        // notices appeared.
        ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &m) {
            avisos_ << m.texto;
            return 1;
        });
    }

    void cleanupTestCase()
    {
        ui::ResponderMessageBoxEnTests(nullptr);
        // Also the case when initTestCase skipped before starting the mount.
        if (montaje_.state() == QProcess::NotRunning)
            return;
        QProcess desmontar; // bounded: a hung share must not hang the test's end too
        desmontar.start(QStringLiteral("fusermount3"), {QStringLiteral("-u"), share_});
        if (!desmontar.waitForFinished(10000))
            desmontar.kill();
        // Unmounting should end the script by itself; SIGTERM is the fallback after 5 s.
        if (!montaje_.waitForFinished(5000)) {
            ::kill(static_cast<pid_t>(montaje_.processId()), SIGTERM);
            montaje_.waitForFinished(5000);
        }
    }

    void init()
    {
        avisos_.clear();
        // One day older than the server's file and of different size and content, so a refresh is
        // due even after a test that updated the copy.
        QVERIFY(Escribir(local_, Contenido('v', 1 << 20), fecha_ - 86400));
    }

    void cancelarDejaLaCopiaAnterior_data()
    {
        QTest::addColumn<bool>("conEsc");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelarDejaLaCopiaAnterior()
    {
        QFETCH(bool, conEsc);
        // Starts true so that the check fails if the 300 ms callback never runs.
        bool antesDeTiempo = true;
        QString primero, segundo;
        Despues(300, [&] { antesDeTiempo = VentanaProgreso() != nullptr; });
        Despues(900, [&] { primero = Avance(); });
        Despues(1500, [&] {
            segundo = Avance();
            QWidget *v = VentanaProgreso();
            if (v == nullptr)
                return;
            if (conEsc)
                QTest::keyClick(v->windowHandle(), Qt::Key_Escape);
            else
                Clic(*v->findChild<QPushButton *>(QStringLiteral("CmdCancelar")));
        });
        bool cancelada = false;
        QElapsedTimer reloj;
        reloj.start();
        ActualizarEjecutable(servidor_, local_, &cancelada);
        QVERIFY(cancelada);
        // A full copy needs about 3 s; returning before 2.5 s after a cancel at 1.5 s shows that
        // the call did not wait for it to finish.
        QVERIFY2(reloj.elapsed() < 2500, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(!antesDeTiempo);
        QVERIFY2(primero.contains(QLatin1String(" %")), qPrintable(primero));
        QVERIFY2(primero != segundo, qPrintable(primero + QLatin1String(" / ") + segundo));
        QVERIFY(avisos_.isEmpty());
        QVERIFY(VentanaProgreso() == nullptr);
        QCOMPARE(Leer(local_), Contenido('v', 1 << 20));
        // Nothing but the old copy, also once the stopped copy has ended on its own.
        QTest::qWait(2500);
        QCOMPARE(QDir(dir_.filePath("local")).entryList(QDir::Files | QDir::Hidden), QStringList{"bienes.exe"});
        QCOMPARE(Leer(local_), Contenido('v', 1 << 20));
    }

    void dejadoTerminarComoSiempre()
    {
        QWidget otra;
        auto *boton = new QPushButton(QStringLiteral("CTA"), &otra);
        otra.resize(120, 60);
        otra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&otra));
        int clics = 0;
        connect(boton, &QPushButton::clicked, [&] { ++clics; });
        bool vista = false;
        Despues(1000, [&] {
            vista = VentanaProgreso() != nullptr;
            Clic(*boton); // another tile while the copy runs
        });
        // Starts true, so the call itself has to set it to false.
        bool cancelada = true;
        const QString ruta = ActualizarEjecutable(servidor_, local_, &cancelada);
        QVERIFY(!cancelada);
        QCOMPARE(ruta, local_);
        QVERIFY(vista);
        QCOMPARE(avisos_, QStringList{QStringLiteral("Se procedió a la actualización del ejecutable del Sistema.")});
        QCOMPARE(Leer(local_), Contenido('s', kLargo));
        QCOMPARE(QFileInfo(local_).lastModified().toSecsSinceEpoch(), fecha_);
        // Lets any click held back during the copy be delivered before counting.
        QTest::qWait(100);
        QCOMPARE(clics, 0);

        // Up to date now: the next one copies nothing and shows nothing.
        avisos_.clear();
        // Both files now carry the date fecha_, as checked above.
        QCOMPARE(ActualizarEjecutable(servidor_, local_), local_);
        QVERIFY(avisos_.isEmpty());
    }

private:
    // Declared before montaje_, hence destroyed after it: the folder holding the mount point
    // outlives the process object.
    QTemporaryDir dir_;
    QString origen_, share_, servidor_, local_;
    QProcess montaje_;
    QStringList avisos_;
    // Whole seconds, so the date compares exactly after being read back from the file.
    const qint64 fecha_ = QDateTime(QDate(2024, 3, 1), QTime(10, 0)).toSecsSinceEpoch();
};

QTEST_MAIN(TstRefrescoLento)
#include "tst_refresco_lento.moc"
