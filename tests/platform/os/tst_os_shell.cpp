/*
 * Checks starting programs and opening web addresses without waiting for them. A helper program is
 * launched for real and writes down what it sees of its own start in its working folder, and the
 * tests poll for that report because the call returns before the child is done. Failures are told
 * apart by the returned code, with 42 meaning started. The environment, current folder and signal
 * settings that a test changes are put back right after the call, before its result is checked.
 */
#include "platform/os/Os.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Path of the helper program, set by the build. Some tests copy it to get a real executable under
// a name of their choice.
const QString kProbe = QStringLiteral(OS_PROBE);

void WriteFile(const QString &path, const QByteArray &content, int mode)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
    f.close();
    // Set explicitly because the mode of a newly created file depends on the umask, and the
    // execute bit decides several of the result codes.
    QCOMPARE(chmod(path.toLocal8Bit().constData(), mode_t(mode)), 0);
}

int Shell(const QString &file, const QString &parameters, const QString &folder)
{
    return os::ShellStart(file.toStdString(), parameters.toStdString(), folder.toStdString(), 1);
}

// What the probe wrote about its start: folder, pid, session, open descriptors, then arguments.
QStringList ProbeReport(const QString &folder)
{
    // No file yet gives an empty list, so callers can retry until the child has written. The
    // arguments start at index 4, each in brackets.
    QFile f(folder + QStringLiteral("/probe.out"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestOsShell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resultCodes_data();
    void resultCodes();
    void childRunsInWorkingFolderWithSplitArguments_data();
    void childRunsInWorkingFolderWithSplitArguments();
    void doesNotWaitForTheChild();
    void childStartsWithDefaultSignals();
    void relativeProgramIsTakenFromCurrentFolder();
    void openUrl_data();
    void openUrl();
    void openUrlWithoutHandler();

private:
    // A member, so that the folder holding the lock lasts as long as the whole test run.
    QTemporaryDir runtime_;
};

void TestOsShell::initTestCase()
{
    // The test holds the instance lock, to show that started programs do not inherit it.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    // The question itself takes the lock when nobody holds it; the lock then stays with this
    // process for the tests that follow.
    QVERIFY(!os::PreviousInstanceRunning());
}

void TestOsShell::resultCodes_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("code");
    QTest::newRow("file missing") << "" << "Cas.exe" << "." << 2;
    QTest::newRow("empty file name") << "" << "" << "." << 2;
    // The missing part decides the code: a missing folder on the way gives 3, a missing file in an
    // existing folder gives 2.
    QTest::newRow("folder of the path missing") << "" << "cas/Cas.exe" << "." << 3;
    QTest::newRow("a file where a folder should be") << "plain" << "plain/Cas.exe" << "." << 3;
    // Backslashes count as folder separators. Taken as one long file name, this would give 2.
    QTest::newRow("windows path, folder missing") << "" << "C:\\no\\such\\Cas.exe" << "." << 3;
    QTest::newRow("working folder missing") << "probe" << "probe" << "nowhere" << 3;
    QTest::newRow("working folder is a file") << "probe" << "probe" << "plain" << 3;
    // With both missing the working folder wins: 3, not the 2 of a missing file.
    QTest::newRow("working folder and file missing") << "" << "Cas.exe" << "nowhere" << 3;
    QTest::newRow("not executable") << "text" << "text" << "." << 5;
    QTest::newRow("a folder") << "folder" << "folder" << "." << 5;
    // A shell would run such a text as a script of its own; here it is refused as having no valid
    // program format.
    QTest::newRow("text without interpreter line") << "script" << "script" << "." << 11;
    QTest::newRow("interpreter missing") << "badshebang" << "badshebang" << "." << 11;
    QTest::newRow("open for writing") << "busy" << "busy" << "." << 26;
    QTest::newRow("started") << "probe" << "probe" << "." << 42;
}

void TestOsShell::resultCodes()
{
    QFETCH(QString, setup);
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString path = dir.filePath(setup);
    int busyFd = -1;
    if (setup == QLatin1String("plain"))
        WriteFile(path, "x", 0644);
    else if (setup == QLatin1String("text"))
        WriteFile(path, "#!/bin/sh\nexit 0\n", 0644);
    else if (setup == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (setup == QLatin1String("script"))
        WriteFile(path, "echo hola\n", 0755);
    else if (setup == QLatin1String("badshebang"))
        WriteFile(path, "#!/no/such/interpreter\n", 0755);
    else if (setup == QLatin1String("probe") || setup == QLatin1String("busy")) {
        QVERIFY(QFile::copy(kProbe, path));
        QCOMPARE(chmod(path.toLocal8Bit().constData(), 0755), 0);
        // Held open for writing across the call, which keeps the system from executing the file.
        // Close-on-exec keeps the descriptor itself out of any child.
        if (setup == QLatin1String("busy"))
            busyFd = open(path.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    }
    if (folder == QLatin1String("plain"))
        WriteFile(dir.filePath(folder), "x", 0644);

    // An empty name must reach the call as it is, since filePath would turn it into the temporary
    // folder's own path. The Windows path is passed unchanged for the same reason: it is not
    // relative to that folder.
    const QString target = file.isEmpty() || file.startsWith(QLatin1String("C:")) ? file : dir.filePath(file);
    const int result = Shell(target, QStringLiteral("record"), dir.filePath(folder));
    if (busyFd >= 0)
        close(busyFd);
    QCOMPARE(result, code);
    // "record" without further words gives four lines. Waiting for them also keeps the temporary
    // folder alive until the child has written its report.
    if (code == 42)
        QTRY_COMPARE(ProbeReport(dir.path()).size(), 4);
}

void TestOsShell::childRunsInWorkingFolderWithSplitArguments_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("module command line")
        << "jperez clave /srv/velto/ V.7.0.1" << QStringList{"jperez", "clave", "/srv/velto/", "V.7.0.1"};
    // The blank inside the password splits it in two, as nothing in the line marks where it begins
    // or ends.
    QTest::newRow("password with blanks")
        << "jperez mi clave /srv/velto/ V.7.0.1" << QStringList{"jperez", "mi", "clave", "/srv/velto/", "V.7.0.1"};
    QTest::newRow("runs of blanks and tabs") << "  a \t  b   " << QStringList{"a", "b"};
    // Quotes neither group words nor disappear: "a b" in quotes arrives as two arguments, each
    // with its quote.
    QTest::newRow("quotes have no meaning") << "\"a b\" 'c'" << QStringList{"\"a", "b\"", "'c'"};
    QTest::newRow("non-ASCII") << "año Peña" << QStringList{"año", "Peña"};
    QTest::newRow("no parameters") << "" << QStringList{};
}

void TestOsShell::childRunsInWorkingFolderWithSplitArguments()
{
    QFETCH(QString, parameters);
    QFETCH(QStringList, words);
    QTemporaryDir dir;
    // A descriptor without close-on-exec: a started module must not get it.
    const int stray = open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which the child may have; the stray one must lie
    // above them to be recognised in the report.
    QVERIFY(stray > 2);
    // The first word tells the probe what to do and is not reported back, so the list holds only
    // the words of the data row.
    const int code = Shell(kProbe, QStringLiteral("record ") + parameters, dir.path());
    close(stray);
    QCOMPARE(code, 42);

    QTRY_VERIFY(!ProbeReport(dir.path()).isEmpty());
    const QStringList report = ProbeReport(dir.path());
    // The child reports its folder with symbolic links resolved, and the temporary folder may lie
    // behind one.
    QCOMPARE(report.value(0), QDir(dir.path()).canonicalPath());
    // The child leads a session of its own, separate from the launcher's.
    QCOMPARE(report.value(2), QStringLiteral("leader"));
    // Catches the lock taken in initTestCase as well as the stray descriptor, since either would
    // appear with a number above 2.
    for (const QString &fd : report.value(3).split(QLatin1Char(',')))
        QVERIFY2(fd.toInt() <= 2, qPrintable("inherited descriptor " + fd));
    QStringList got;
    for (const QString &line : report.mid(4))
        got << line.mid(1, line.size() - 2);
    QCOMPARE(got, words);

    // Collected once it ends: no zombie stays behind.
    const QString proc = QStringLiteral("/proc/") + report.value(1);
    // A finished child keeps its /proc entry until its parent collects it, so the entry going away
    // proves both the end and the collection.
    QTRY_VERIFY(!QFile::exists(proc));
}

void TestOsShell::doesNotWaitForTheChild()
{
    // The probe waits for a file that only this test, after the call has returned, creates.
    QTemporaryDir dir;
    QCOMPARE(Shell(kProbe, QStringLiteral("record-after-go x"), dir.path()), 42);
    QFile go(dir.filePath("go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    QTRY_COMPARE(ProbeReport(dir.path()).value(4), QStringLiteral("[x]"));
}

// Whatever the launcher ignores, catches or blocks, the module starts as a fresh program does:
// nothing ignored, nothing blocked.
void TestOsShell::childStartsWithDefaultSignals()
{
    struct sigaction ignorar {}, capturar {}, antes[4] {};
    ignorar.sa_handler = SIG_IGN;
    // Caught signals return to their default on exec by themselves, but ignored ones and the
    // blocked mask are inherited, so those need work by the launcher.
    capturar.sa_handler = [](int) {};
    // Includes a real-time signal, so that resetting just the classic ones would not be enough.
    const int ignoradas[] = {SIGHUP, SIGPIPE, SIGRTMIN + 3};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(sigaction(ignoradas[i], &ignorar, &antes[i]), 0);
    QCOMPARE(sigaction(SIGUSR1, &capturar, &antes[3]), 0);
    sigset_t bloqueada, mascara;
    sigemptyset(&bloqueada);
    sigaddset(&bloqueada, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &bloqueada, &mascara);

    QTemporaryDir dir;
    const int code = Shell(kProbe, QStringLiteral("record-signals"), dir.path());

    // Undone before the first check, because a failed check returns at once and would leave the
    // test process with the altered signals.
    pthread_sigmask(SIG_SETMASK, &mascara, nullptr);
    for (int i = 0; i < 3; ++i)
        sigaction(ignoradas[i], &antes[i], nullptr);
    sigaction(SIGUSR1, &antes[3], nullptr);
    QCOMPARE(code, 42);
    QTRY_VERIFY(QFile::exists(dir.filePath("signals.out")));
    QFile f(dir.filePath("signals.out"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = f.readAll().split('\n');
    QCOMPARE(lineas.value(0).trimmed().toULongLong(nullptr, 16), 0ULL); // blocked
    // The C library's own two signals (32 and 33) are left ignored by posix_spawn itself, as
    // before; the module's C library takes them over as it starts.
    constexpr unsigned long long kPropiasDeLaBiblioteca = (1ULL << 31) | (1ULL << 32);
    // Signal n is bit n-1 of the mask: a SIGHUP (1) still ignored would show as 1, a SIGPIPE (13)
    // as 1000 in hexadecimal.
    QCOMPARE(lineas.value(1).trimmed().toULongLong(nullptr, 16) & ~kPropiasDeLaBiblioteca, 0ULL); // ignored
}

void TestOsShell::relativeProgramIsTakenFromCurrentFolder()
{
    QTemporaryDir programs, work;
    QVERIFY(QDir().mkdir(programs.filePath("bienes")));
    QVERIFY(QFile::copy(kProbe, programs.filePath("bienes/bienes.exe")));
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(programs.path()));
    // The work folder holds no such program, so the start succeeds only if the name is resolved
    // against the current folder and the child moves to its working folder separately.
    const int code = Shell(QStringLiteral("bienes\\bienes.exe"), QStringLiteral("record"), work.path());
    QVERIFY(QDir::setCurrent(saved));
    QCOMPARE(code, 42);
    QTRY_COMPARE(ProbeReport(work.path()).value(0), QDir(work.path()).canonicalPath());
}

void TestOsShell::openUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("handed");
    QTest::newRow("product site") << "https://www.velto.com.ar/" << 42 << "1|https://www.velto.com.ar/";
    QTest::newRow("with a path") << "https://www.velto.com.ar/suitevelto/" << 42
                                 << "1|https://www.velto.com.ar/suitevelto/";
    QTest::newRow("empty host") << "https:///" << 42 << "1|https:///";
    QTest::newRow("blanks stay one argument") << "https://a b/" << 42 << "1|https://a b/";
    // Refused before any handler runs, since xdg-open would take it as an option.
    QTest::newRow("looks like an option") << "--help" << 2 << "";
}

void TestOsShell::openUrl()
{
    QFETCH(QString, url);
    QFETCH(int, code);
    QFETCH(QString, handed);
    // A stand-in handler that reports its arguments once the test says go; had the call waited
    // for it, it would report "waited" instead.
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(dir.filePath("bin")));
    const QString d = dir.path();
    // The script polls for up to 200 times 0.05 seconds, about ten seconds. It calls sleep and mv
    // by full path because PATH will hold only its own folder, and it renames the finished report
    // into place so that the test cannot read half of it.
    WriteFile(dir.filePath("bin/xdg-open"),
              ("#!/bin/sh\n"
               "i=0\n"
               "while [ ! -e '" + d + "/go' ] && [ $i -lt 200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
               "if [ -e '" + d + "/go' ]; then r=$#; for a in \"$@\"; do r=\"$r|$a\"; done; else r=waited; fi\n"
               "printf '%s' \"$r\" > '" + d + "/out.tmp' && /bin/mv '" + d + "/out.tmp' '" + d + "/out'\n")
                  .toUtf8(),
              0755);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", dir.filePath("bin").toLocal8Bit());
    const int result = os::OpenUrl(url.toStdString());
    qputenv("PATH", savedPath);
    QCOMPARE(result, code);
    QFile go(dir.filePath("go"));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    QFile out(dir.filePath("out"));
    if (handed.isEmpty()) {
        // Nothing should arrive, so there is nothing to wait for. With "go" present a handler
        // started by mistake would leave its loop within about 0.05 seconds, well inside this
        // pause.
        QTest::qWait(300);
        QVERIFY(!out.exists());
        return;
    }
    QTRY_VERIFY(out.exists());
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(out.readAll()), handed);
}

void TestOsShell::openUrlWithoutHandler()
{
    QTemporaryDir empty;
    const QByteArray savedPath = qgetenv("PATH");
    // PATH leads only to an empty folder, so no xdg-open can be found, whatever the machine has
    // installed.
    qputenv("PATH", empty.path().toLocal8Bit());
    const int result = os::OpenUrl("https://www.velto.com.ar/");
    qputenv("PATH", savedPath);
    QCOMPARE(result, 31);
}

QTEST_GUILESS_MAIN(TestOsShell)
#include "tst_os_shell.moc"
