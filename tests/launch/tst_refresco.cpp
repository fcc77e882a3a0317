// A refresh of a local copy that ends abnormally leaves nothing on the local disk, and the next
// refresh clears what earlier ones left, but not what a refresh still going on writes.

#include "ArchivosPrueba.h"
#include "launch/ActualizarEjecutable.h"
#include "platform/ui/Ui.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using prueba::Contenido;
using prueba::Escribir;
using prueba::Leer;

class TestRefresco : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        servidor_ = dir_.filePath("servidor/bienes.exe");
        local_ = dir_.filePath("local/bienes.exe");
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.filePath("servidor")) && QDir().mkpath(dir_.filePath("local")));
        QVERIFY(Escribir(servidor_, Contenido('s', 8 << 20), fecha_));
        QVERIFY(Escribir(local_, Contenido('v', 1 << 20), fecha_ - 86400));
        ui::ResponderMessageBoxEnTests([](const ui::MessageBoxMostrado &) { return 1; });
    }
    void cleanupTestCase() { ui::ResponderMessageBoxEnTests(nullptr); }

    // The refresh is cut short half-way, by the kernel, in another process.
    void cortadoAMitadNoDejaNada()
    {
        QProcess sonda;
        sonda.start(QStringLiteral(SONDA_REFRESCO), {servidor_, local_, QString::number(3 << 20)});
        QVERIFY(sonda.waitForFinished(60000));
        QCOMPARE(sonda.exitStatus(), QProcess::CrashExit); // it did die in the middle of the copy
        QCOMPARE(QDir(dir_.filePath("local")).entryList(QDir::Files | QDir::Hidden), QStringList{"bienes.exe"});
        QCOMPARE(Leer(local_), Contenido('v', 1 << 20));
    }

    void restosDeRefrescosInterrumpidos()
    {
        const QString carpeta = dir_.filePath("local/");
        // Left by abnormal ends: a partial copy of an earlier version, one of this one that had
        // its temporary name when it ended. Another executable's temporary is none of ours.
        QVERIFY(Escribir(carpeta + "bienes.exe.nuevo-4242", QByteArray(1000, 'x'), fecha_));
        QVERIFY(Escribir(carpeta + "bienes.exe.nuevo-77-00ff00ff00ff00ff", Contenido('s', 8 << 20), fecha_));
        QVERIFY(Escribir(carpeta + "presupuesto.exe.nuevo-4242", "otro", fecha_));
        // A refresh of the same copy still going on (another user's or another session's).
        const QString enCurso = carpeta + "bienes.exe.nuevo-99-0123456789abcdef";
        QVERIFY(Escribir(enCurso, "a medias", fecha_));
        const int fd = open(QFile::encodeName(enCurso).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(flock(fd, LOCK_EX | LOCK_NB), 0);

        QCOMPARE(ActualizarEjecutable(servidor_, local_), local_);
        close(fd);

        QStringList quedan = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(quedan, (QStringList{"bienes.exe", "bienes.exe.nuevo-99-0123456789abcdef",
                                      "presupuesto.exe.nuevo-4242"}));
        QCOMPARE(Leer(local_), Contenido('s', 8 << 20));
        QCOMPARE(QFileInfo(local_).lastModified().toSecsSinceEpoch(), fecha_);
    }

private:
    QTemporaryDir dir_;
    QString servidor_, local_;
    const qint64 fecha_ = QDateTime::currentSecsSinceEpoch() - 3600;
};

QTEST_MAIN(TestRefresco)
#include "tst_refresco.moc"
