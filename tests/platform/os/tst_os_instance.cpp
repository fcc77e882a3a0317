/*
 * Checks with real processes that os::PreviousInstanceRunning lets one process at a time be the
 * first. Copies of the probe wait for a go file, ask, and print "first" or "running", which Answer
 * reads back. A copy keeps its claim while it lives, which is until Finish closes its input or it
 * is killed. Each test gets its own runtime folder, so claims do not carry over from one to the
 * next.
 */
#include "platform/os/Os.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// A second copy of the program: waits for the go file, asks the question, prints the answer
// and keeps whatever it took until its input is closed.
std::unique_ptr<QProcess> StartInstance(const QString &go, const QProcessEnvironment &env,
                                        const QStringList &extra = {})
{
    // Destroying a QProcess kills a copy that still runs, so a test that returns early leaves none
    // behind.
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(OS_PROBE), QStringList{"instance", go} + extra);
    return p;
}

// Returns one whole line per call, so a second call gets the probe's next line. If nothing arrives
// for 20 seconds or the probe ends, the marker matches no expected answer.
QString Answer(QProcess &p)
{
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(20000))
            return QStringLiteral("<no answer>");
    }
    return QString::fromUtf8(p.readLine()).trimmed();
}

void Touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Closing the input ends the probe's read loop, so it exits by itself; it is killed only if that
// takes over 10 seconds.
void Finish(QProcess &p)
{
    p.closeWriteChannel();
    if (!p.waitForFinished(10000))
        p.kill();
}

} // namespace

class TestOsInstance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void simultaneousStartsLeaveExactlyOne();
    void killedInstanceDoesNotBlockTheNext();
    void moduleStartedByTheInstanceDoesNotKeepTheLock();
    void withoutRuntimeFolderTheTemporaryFolderServes();
    void theHoldingProcessIsNoPreviousInstance();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    QProcessEnvironment env_;
};

// Qt Test calls this before each test function.
void TestOsInstance::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
}

void TestOsInstance::simultaneousStartsLeaveExactlyOne()
{
    for (int round = 0; round < 5; ++round) {
        // A new name per round, because the file of the previous round would release the copies at
        // once.
        const QString go = runtime_->filePath(QStringLiteral("go%1").arg(round));
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 4; ++i)
            starts.push_back(StartInstance(go, env_));
        for (auto &p : starts)
            QVERIFY(p->waitForStarted());
        Touch(go); // all four ask at the same moment
        QStringList answers;
        for (auto &p : starts)
            answers << Answer(*p);
        // Only after all answers are in: ending the first copy sooner would free its claim, and a
        // slower one could rightly say "first" as well.
        for (auto &p : starts)
            Finish(*p);
        QCOMPARE(answers.count(QStringLiteral("first")), 1);
        QCOMPARE(answers.count(QStringLiteral("running")), 3);
    }
}

void TestOsInstance::killedInstanceDoesNotBlockTheNext()
{
    const QString go = runtime_->filePath(QStringLiteral("go"));
    Touch(go);
    auto first = StartInstance(go, env_);
    QCOMPARE(Answer(*first), QStringLiteral("first"));
    auto second = StartInstance(go, env_);
    QCOMPARE(Answer(*second), QStringLiteral("running"));
    Finish(*second);

    // No cleanup code can run, so a lock file left on disk must not by itself count as a running
    // instance.
    first->kill(); // SIGKILL: nothing of ours runs on the way out
    QVERIFY(first->waitForFinished());
    auto next = StartInstance(go, env_);
    QCOMPARE(Answer(*next), QStringLiteral("first"));
    Finish(*next);
}

void TestOsInstance::moduleStartedByTheInstanceDoesNotKeepTheLock()
{
    QTemporaryDir work;
    const QString go = runtime_->filePath(QStringLiteral("go"));
    Touch(go);
    auto launcher = StartInstance(go, env_, {"spawn", work.path()});
    QCOMPARE(Answer(*launcher), QStringLiteral("first"));
    QCOMPARE(Answer(*launcher), QStringLiteral("spawned 42"));
    // The probe renames this file into place once written, so as soon as it exists the process
    // number is complete.
    QTRY_VERIFY(QFile::exists(work.filePath("sleeper.pid")));
    QFile pidFile(work.filePath("sleeper.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 module = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(module > 0);

    // The module is still alive here. Had it inherited the launcher's lock, the next copy would
    // answer "running".
    launcher->kill();
    QVERIFY(launcher->waitForFinished());
    auto next = StartInstance(go, env_);
    // Kept and compared last, so the sleeping module is killed even when the answer is wrong.
    const QString answer = Answer(*next);
    Finish(*next);
    ::kill(pid_t(module), SIGKILL);
    QCOMPARE(answer, QStringLiteral("first"));
}

void TestOsInstance::withoutRuntimeFolderTheTemporaryFolderServes()
{
    QTemporaryDir temp;
    QProcessEnvironment env = env_;
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    const QString go = temp.filePath(QStringLiteral("go"));
    Touch(go);
    auto first = StartInstance(go, env);
    QCOMPARE(Answer(*first), QStringLiteral("first"));
    auto second = StartInstance(go, env);
    QCOMPARE(Answer(*second), QStringLiteral("running"));
    Finish(*second);
    Finish(*first);
    // Both copies used the same single lock file, and it stays after they have ended.
    QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("velto-*.lock")}).size(), 1);
}

void TestOsInstance::theHoldingProcessIsNoPreviousInstance()
{
    // Set in this process too, because the test now asks directly and becomes the holder itself.
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toLocal8Bit());
    QVERIFY(!os::PreviousInstanceRunning());
    // Asking again must not mistake the process's own claim for another instance; the probe below
    // does see it.
    QVERIFY(!os::PreviousInstanceRunning());
    const QString go = runtime_->filePath(QStringLiteral("go"));
    Touch(go);
    auto other = StartInstance(go, env_);
    QCOMPARE(Answer(*other), QStringLiteral("running"));
    Finish(*other);
}

QTEST_GUILESS_MAIN(TestOsInstance)
#include "tst_os_instance.moc"
