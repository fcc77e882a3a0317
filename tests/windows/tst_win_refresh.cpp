// The refresh of a module's local copy on Windows while that copy runs: Windows refuses to
// overwrite or delete a running program's file. The refresh still brings the copy up to date
// (the running one moved aside) and never announces a refresh that did not happen.
#include "launch/ActualizarEjecutable.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kAviso = QStringLiteral("Se procedió a la actualización del ejecutable del Sistema.");

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString Win(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

class TestWinRefresh : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runningCopyIsRefreshed();
    void failedCopyKeepsTheRunningCopyWithoutAMessage();

private:
    // Starts the local copy (the probe program) and leaves it running.
    void StartLocalCopy();

    QTemporaryDir dir_;
    QString server_;
    QString local_;
    QProcess running_;
    QStringList boxes_;
};

void TestWinRefresh::init()
{
    QVERIFY(dir_.isValid());
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("servidor/bienes"))));
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("VeltoLocal"))));
    server_ = dir_.filePath(QStringLiteral("servidor/bienes/bienes.exe"));
    local_ = dir_.filePath(QStringLiteral("VeltoLocal/bienes.exe"));
    QFile server(server_);
    QVERIFY(server.open(QIODevice::WriteOnly | QIODevice::Truncate));
    server.write("la version nueva del servidor");
    server.close();
    boxes_.clear();
    ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &box) {
        boxes_ << box.texto;
        return ui::PrimeraRespuesta(box.estilo);
    });
}

void TestWinRefresh::cleanup()
{
    ui::ResponderMessageBoxEnTests(nullptr);
    FijarCopiaEnTests(nullptr);
    if (running_.state() != QProcess::NotRunning) {
        running_.kill();
        running_.waitForFinished();
    }
    QDir(dir_.filePath(QStringLiteral("VeltoLocal"))).removeRecursively();
}

void TestWinRefresh::StartLocalCopy()
{
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/win_probe.exe"), local_));
    running_.start(local_, {QStringLiteral("hold"), QStringLiteral("60")});
    QVERIFY(running_.waitForStarted());
    QVERIFY(!QFile(local_).open(QIODevice::WriteOnly | QIODevice::Append)); // in use
}

void TestWinRefresh::runningCopyIsRefreshed()
{
    StartLocalCopy();
    const QByteArray old = ReadFile(local_);

    QCOMPARE(ActualizarEjecutable(Win(server_), Win(local_)), Win(local_));
    QCOMPARE(ReadFile(local_), QByteArray("la version nueva del servidor"));
    QCOMPARE(boxes_, QStringList{kAviso});
    // The running module goes on from its old file, moved aside; nothing else is left behind.
    QCOMPARE(running_.state(), QProcess::Running);
    const QStringList left = QDir(dir_.filePath(QStringLiteral("VeltoLocal"))).entryList(QDir::Files);
    QCOMPARE(left.size(), 2);
    QVERIFY2(left.filter(QStringLiteral(".old-")).size() == 1, qPrintable(left.join(u' ')));
    QCOMPARE(ReadFile(dir_.filePath(QStringLiteral("VeltoLocal/")) + left.filter(QStringLiteral(".old-")).first()),
             old);

    // Up to date now: no second copy, no second message.
    QCOMPARE(ActualizarEjecutable(Win(server_), Win(local_)), Win(local_));
    QCOMPARE(boxes_.size(), 1);
}

void TestWinRefresh::failedCopyKeepsTheRunningCopyWithoutAMessage()
{
    StartLocalCopy();
    const QByteArray old = ReadFile(local_);
    // A copy that breaks off half-way (a full disk, a network drop): the real copy, cut one
    // byte short of what it expects.
    FijarCopiaEnTests([](const std::filesystem::path &from, const std::filesystem::path &to) {
        return os::ReplaceWithCopy(from, to, os::FileLength(from).value_or(0) + 1);
    });

    // The server executable is started instead, and nothing claims a refresh.
    QCOMPARE(ActualizarEjecutable(Win(server_), Win(local_)), Win(server_));
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(ReadFile(local_), old);
    QCOMPARE(running_.state(), QProcess::Running);
    QCOMPARE(QDir(dir_.filePath(QStringLiteral("VeltoLocal"))).entryList(QDir::Files), QStringList{"bienes.exe"});
}

QTEST_GUILESS_MAIN(TestWinRefresh)
#include "tst_win_refresh.moc"
