// The Win32 platform layer under wine: the file cases it shares with the POSIX layer as one
// table, then what only Windows has (the instance mutex, the user's locale items, the shell's
// result codes, replacing a running module). Where wine departs from what Windows documents,
// the test asserts Windows' answer and names the wine exception.
#include "platform/os/FileAccess.h"
#include "platform/os/InstallationSettings.h"
#include "platform/os/Os.h"
#include "platform/os/RegionalProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {

using Opt = std::optional<std::uint64_t>;

// Wine's ntdll exports wine_get_version and Windows' own does not, so finding the export tells the
// two apart. The tests use the answer only to mark one check as an expected failure; the value
// asserted stays the one Windows gives.
bool UnderWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Sends the path through UTF-8 and the layer's own NativePath, so tests written with Qt's forward
// slashes hand the layer backslashes. Every test that uses it therefore leans on the conversion
// that nativePath() checks by itself.
std::filesystem::path P(const QString &s)
{
    return os::NativePath(s.toStdString());
}

// Existing content is cut off first, and a short write fails the comparison. The file is closed on
// return, which flushes it, so a SetWriteTime after this call is not undone by a late write.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(content), content.size());
}

// An unreadable file gives a marker instead of an empty array, so it cannot pass for an empty file
// where a row expects "".
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Calls Windows directly instead of the layer under test, so the fixture does not depend on what
// it is there to check. The call replaces the whole attribute set, leaving read-only as the one
// attribute.
bool SetReadOnly(const QString &path)
{
    const std::wstring w = QDir::toNativeSeparators(path).toStdWString();
    return SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

// Seconds since 1970 plus a fraction in 100 ns ticks, as the file's last write.
bool SetWriteTime(const QString &path, std::int64_t seconds, std::int64_t ticks)
{
    const std::wstring w = QDir::toNativeSeparators(path).toStdWString();
    // The right to write attributes is enough to set the times, and no access to the data is asked
    // for. The backup flag lets the same call open a folder.
    HANDLE h = CreateFileW(w.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // FILETIME counts 100 ns ticks from 1601, and the constant is 1970 on that scale: 1700000000 s
    // and 9876543 ticks give 133444736009876543. Negative seconds wrap in the unsigned product and
    // wrap back in the sum, so -86400 s gives 116443872000000000, one day before 1970.
    const std::uint64_t t = static_cast<std::uint64_t>(seconds) * 10'000'000 + 116'444'736'000'000'000ULL +
                            static_cast<std::uint64_t>(ticks);
    FILETIME ft{static_cast<DWORD>(t & 0xffffffffu), static_cast<DWORD>(t >> 32)};
    // The two null pointers leave the creation and access times alone. The result is kept until
    // the handle is closed, so both outcomes release it.
    const bool ok = SetFileTime(h, nullptr, nullptr, &ft) != 0;
    CloseHandle(h);
    return ok;
}

// The helper program has to lie in the folder of the test executable. Its first argument picks
// what it does: readlines, instance, locale, record or hold.
QString Probe()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/win_probe.exe");
}

// For a probe that ends by itself. Failing to start and running past 30 seconds both give the
// marker text, which then fails the caller's comparison. Trimming takes off the line ending, and
// with it any blanks around the value.
QString RunProbe(const QStringList &args)
{
    QProcess p;
    p.start(Probe(), args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Waits for a line from a probe that keeps running.
QString FirstLine(QProcess &p)
{
    // At most 300 waits of 100 ms, about 30 seconds. Waiting for a whole line keeps half-arrived
    // output from being taken as the answer; after the last wait the caller gets whatever has
    // come, possibly nothing.
    for (int i = 0; i < 300 && !p.canReadLine(); ++i)
        p.waitForReadyRead(100);
    return QString::fromUtf8(p.readLine()).trimmed();
}

// The first line of a probe that keeps running, which is then ended.
QString RunProbeLine(const QString &mode)
{
    QProcess p;
    p.start(Probe(), {mode});
    if (!p.waitForStarted())
        return QStringLiteral("<not started>");
    const QString line = FirstLine(p);
    p.kill();
    p.waitForFinished();
    return line;
}

// This process's account as its token names it ("S-1-5-21-…").
QString AccountSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(int(size), '\0');
    QString text;
    if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t *sid = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &sid)) {
            text = QString::fromWCharArray(sid);
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return text;
}

// Waits for a process this test had started, by its id, and ends it when it runs on.
void EndProcess(DWORD id)
{
    HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    if (h == nullptr)
        return; // already gone
    if (WaitForSingleObject(h, 10000) != WAIT_OBJECT_0)
        TerminateProcess(h, 1);
    CloseHandle(h);
}

QString Utf8(const std::string &s)
{
    return QString::fromStdString(s);
}

// One regional item the tests change: the code handed to the layer, the label used for data rows
// and failure messages, and the UTF-8 text to force.
struct Item {
    int code;
    const char *name;
    const char *forced; // a value no workstation has by default
};

// The order counts: saved_ runs parallel to this table, and regionalRefusals() and
// regionalBuffer() restore the short date from saved_[0] and the currency from saved_[1]. The
// values outside ASCII also test the conversion between UTF-8 and the system's wide text.
constexpr std::array<Item, 7> kItems{{
    {os::kLocaleShortDate, "short date", "yyyy.MM.dd"},
    {os::kLocaleCurrency, "currency", "€ñ"},
    {os::kLocaleDateSeparator, "date separator", "."},
    {os::kLocaleDecimal, "decimal", ";"},
    {os::kLocaleThousand, "thousands", "'"},
    {os::kLocaleMonThousand, "monetary thousands", "_"},
    {os::kLocaleMonDecimal, "monetary decimal", "·"},
}};

// The returned count includes the closing NUL, hence n - 1: "€" answers 4 and gives three bytes.
// An empty item answers 1 and gives "", which stays distinct from a failed call's marker.
std::string Read(int code)
{
    char buffer[256];
    const int n = os::GetLocaleInfoA(os::kLocaleUserDefault, code, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n - 1)) : std::string("<failed>");
}

// The item as the system itself reports it (W form), not through our layer.
QString SystemValue(int code)
{
    wchar_t buffer[128] = {};
    // The code goes to Windows unchanged, so the layer's item constants have to carry the same
    // values as the system's LCTYPE numbers.
    const int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, static_cast<LCTYPE>(code), buffer, 128);
    return n > 0 ? QString::fromWCharArray(buffer, n - 1) : QStringLiteral("<failed>");
}

} // namespace

class TestWinOs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Shared with the POSIX layer.
    void sameAsPosix_data();
    void sameAsPosix();
    void nativePath_data();
    void nativePath();
    void lastWriteTimeToTheSecond();
    void copyKeepsContentAndTime();
    void accentedNames();
    void tempFolderEndsWithItsSeparator();
    void totalFreeBytes();
    void userName();
    void executableFolder();
    void defaults();
    void consoleLinesFromAPipe();

    // Windows only.
    void readOnlyFileIsNeitherDeletedNorOverwritten();
    void settingsFileAccessList_data();
    void settingsFileAccessList();
    void hiddenOrSystemEntryIsNotListed_data();
    void hiddenOrSystemEntryIsNotListed();
    void clearReadOnlyLeavesArchiveOnly();
    void secondInstanceRefusedUntilTheFirstIsKilled();
    void oneInstancePerAccountWhateverTheSession();
    void regionalItemsForcedAndRestored_data();
    void regionalItemsForcedAndRestored();
    void regionalRefusals_data();
    void regionalRefusals();
    void regionalBuffer();
    void programArguments_data();
    void programArguments();
    void shellResultCodes_data();
    void shellResultCodes();
    void shellHandsOverCommandLineAndFolder();
    void runningModuleIsReplacedWithoutLosingIt();
    void failedReplaceLeavesTheCopy_data();
    void failedReplaceLeavesTheCopy();
    void replaceClearsOnlyAbandonedTemporaries();
    void writeFileDurably();

private:
    // The user's values in UTF-8, at the same index as in kItems. Filled once before the first
    // test, then read by the regional tests and by cleanupTestCase().
    std::array<std::string, kItems.size()> saved_;
    // Lives as long as the test object and is removed with its contents at the end, so later tests
    // find what earlier ones left in it.
    QTemporaryDir dir_;
};

// The launcher's arguments on Windows are its command line after the program path, split at
// blanks: quotes have no meaning, whatever the C runtime made of them.
void TestWinOs::programArguments_data()
{
    QTest::addColumn<QString>("programPath"); // as the command line writes it
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QStringList>("expected");
    const QString probe = QDir::toNativeSeparators(Probe());
    QTest::newRow("quoted program path, quoted argument with a blank")
        << QStringLiteral("\"%1\"").arg(probe) << QStringLiteral(" arguments \"C:\\Mis Datos\\a.ini\"  'x'\tño")
        << QStringList{"[arguments]", "[\"C:\\Mis]", "[Datos\\a.ini\"]", "['x']", "[ño]"};
    QTest::newRow("bare program path, eleven words")
        << probe << QStringLiteral(" arguments 2 3 4 5 6 7 8 9 10 11")
        << QStringList{"[arguments]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[10]"};
}

void TestWinOs::programArguments()
{
    QFETCH(QString, programPath);
    QFETCH(QString, rest);
    QFETCH(QStringList, expected);
    QProcess p;
    p.setProgram(Probe());
    p.setNativeArguments(rest.mid(1));
    p.setCreateProcessArgumentsModifier([programPath, rest](QProcess::CreateProcessArguments *a) {
        static std::wstring line;
        line = (programPath + rest).toStdWString();
        a->arguments = line.data();
    });
    p.start();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).remove(u'\r').split(u'\n', Qt::SkipEmptyParts), expected);
}

// Has to succeed before an item is changed, because the saved texts are the way back. When a check
// fails here, Qt Test runs none of the test functions, so no item is forced without its earlier
// value being known.
void TestWinOs::initTestCase()
{
    QVERIFY(dir_.isValid());
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        saved_[i] = Read(kItems[i].code);
        QVERIFY2(saved_[i] != "<failed>", kItems[i].name);
    }
}

// A failed check leaves its test function at once and skips the restoring lines at its end; this
// is the second chance for those items. Setting an item that is already back to its old value
// changes nothing.
void TestWinOs::cleanupTestCase()
{
    // The user's items as they were, whatever failed above.
    for (std::size_t i = 0; i < kItems.size(); ++i)
        os::SetLocaleInfoA(os::kLocaleUserDefault, kItems[i].code, saved_[i].c_str());
}

// fixture: the entry "e" made as missing, file ("12345"), empty, folder or readonly ("12345");
// "nofolder" names e inside a missing folder. The operation's answer, then e's content after
// it ("-" when e is no readable file), or for copyFrom the copy's.
void TestWinOs::sameAsPosix_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("after");

    const QByteArray none = "-";
    struct Row {
        const char *fixture, *operation, *answer;
        QByteArray after;
    };
    // The last column differs by direction. With "file", copyFrom copies e away and reads the
    // copy, so "12345" is expected; copyOnto writes the source over e, so the same fixture ends as
    // "original". Refused operations leave the old content, or "-" where there is no file.
    const Row rows[] = {
        {"file", "exists", "true", "12345"},
        {"empty", "exists", "true", ""},
        {"folder", "exists", "true", none},
        {"missing", "exists", "false", none},
        {"file", "isDirectory", "false", "12345"},
        {"folder", "isDirectory", "true", none},
        {"missing", "isDirectory", "false", none},
        {"file", "length", "5", "12345"},
        {"empty", "length", "0", ""},
        {"folder", "length", "none", none},
        {"missing", "length", "none", none},
        {"file", "hasTime", "true", "12345"},
        {"folder", "hasTime", "true", none},
        {"missing", "hasTime", "false", none},
        {"file", "readOnly", "false", "12345"},
        {"readonly", "readOnly", "true", "12345"},
        {"missing", "readOnly", "none", none},
        {"readonly", "clearReadOnly", "true", "12345"},
        {"missing", "clearReadOnly", "false", none},
        {"file", "remove", "true", none},
        {"folder", "remove", "false", none},
        {"missing", "remove", "false", none},
        {"file", "copyFrom", "true", "12345"},
        {"missing", "copyFrom", "false", none},
        {"folder", "copyFrom", "false", none},
        {"file", "copyOnto", "true", "original"},
        {"folder", "copyOnto", "false", none},
        {"nofolder", "copyOnto", "false", none},
        {"source", "copyOnto", "false", "original"}, // onto the source itself
        {"missing", "append", "true", ""},
        {"file", "append", "true", "12345"},
        {"readonly", "append", "false", "12345"},
        {"folder", "append", "false", none},
        {"nofolder", "append", "false", none},
    };
    // The label reads like "length: folder", so a failure names its case and a single row can be
    // picked on the command line.
    for (const Row &r : rows)
        QTest::addRow("%s: %s", r.operation, r.fixture) << r.fixture << r.operation << r.answer << r.after;
}

// Each row gets a fresh folder, builds its fixture, runs one operation and then checks the answer,
// the content left behind and the untouched source. Answers are compared as text so that booleans,
// lengths and empty optionals fit one column.
void TestWinOs::sameAsPosix()
{
    QFETCH(QString, fixture);
    QFETCH(QString, operation);
    QFETCH(QString, answer);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    WriteFile(source, "original");
    QString e = dir.filePath(QStringLiteral("e"));
    // "missing" matches no branch on purpose: the path is kept and nothing is created. "nofolder"
    // likewise only changes the path.
    if (fixture == u"file" || fixture == u"readonly")
        WriteFile(e, "12345");
    else if (fixture == u"empty")
        WriteFile(e, "");
    else if (fixture == u"folder")
        QVERIFY(QDir().mkdir(e));
    else if (fixture == u"nofolder")
        e = dir.filePath(QStringLiteral("nada/e"));
    else if (fixture == u"source")
        e = source;
    // Set after the content is written, since a read-only file can no longer be opened for
    // writing.
    if (fixture == u"readonly")
        QVERIFY(SetReadOnly(e));

    // copyFrom later points e at the copy, so the original path is kept for the folder check at
    // the end.
    const QString entry = e;
    const QString copy = dir.filePath(QStringLiteral("copy"));
    auto text = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QString got;
    if (operation == u"exists")
        got = text(os::Exists(P(e)));
    else if (operation == u"isDirectory")
        got = text(os::IsDirectory(P(e)));
    else if (operation == u"length") {
        // An empty optional means there is no file to measure; an empty file answers 0. The two
        // must not be mixed up.
        const Opt n = os::FileLength(P(e));
        got = n ? QString::number(*n) : QStringLiteral("none");
    } else if (operation == u"hasTime")
        got = text(os::LastWriteTime(P(e)).has_value() && os::Status(P(e)).has_value());
    else if (operation == u"readOnly") {
        // Three answers are possible: read-only, writable, or none when the entry does not exist.
        const std::optional<bool> r = os::IsReadOnly(P(e));
        got = r ? text(*r) : QStringLiteral("none");
    } else if (operation == u"clearReadOnly") {
        got = text(os::ClearReadOnly(P(e)));
        // A success answer is not taken on its word: the attribute is read back and has to be off.
        if (got == u"true")
            QCOMPARE(os::IsReadOnly(P(e)), std::optional<bool>(false));
    } else if (operation == u"remove")
        got = text(os::RemoveFile(P(e)));
    else if (operation == u"copyFrom") {
        got = text(os::CopyFileKeepingTime(P(e), P(copy)));
        // The copy exists exactly when the call reports success, so a failed copy may not leave a
        // partial file behind.
        QCOMPARE(QFileInfo::exists(copy), got == u"true");
        e = copy;
    } else if (operation == u"copyOnto")
        got = text(os::CopyFileKeepingTime(P(source), P(e)));
    else if (operation == u"append")
        got = text(os::OpenForAppend(P(e)));
    else
        QFAIL("unknown operation");

    QCOMPARE(got, answer);
    const QFileInfo info(e);
    // The isFile test comes first so that a folder or a missing entry gives "-" instead of
    // ReadFile's marker for an unreadable file.
    QCOMPARE(info.isFile() ? ReadFile(e) : QByteArray("-"), after);
    if (fixture == u"folder")
        QVERIFY(QFileInfo(entry).isDir()); // never removed or replaced
    // Holds for every row, also the one that copies the source onto itself, where truncating the
    // target first would destroy the content.
    QCOMPARE(ReadFile(source), QByteArray("original"));
}

void TestWinOs::nativePath_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("native");
    QTest::newRow("drive folder") << "C:\\VeltoLocal" << "C:\\VeltoLocal";
    QTest::newRow("forward slashes") << "d:/datos/x.txt" << "d:\\datos\\x.txt";
    // Without a backslash after the colon the path is relative to the current folder of drive C.
    // Inserting one would name a different folder, at the root.
    QTest::newRow("drive-relative") << "C:VeltoLocal" << "C:VeltoLocal";
    QTest::newRow("unc") << "\\\\server\\share\\bienes\\bienes.exe" << "\\\\server\\share\\bienes\\bienes.exe";
    QTest::newRow("relative with blank") << "LogsFiles\\errores rpt\\Test.log" << "LogsFiles\\errores rpt\\Test.log";
    QTest::newRow("accents, not the ANSI code page") << "C:\\Año\\Peñón €.exe" << "C:\\Año\\Peñón €.exe";
    // Stays empty; it must not turn into the current folder.
    QTest::newRow("empty") << "" << "";
}

void TestWinOs::nativePath()
{
    QFETCH(QString, windows);
    QFETCH(QString, native);
    // Compared in wide form, which is the text the W calls receive.
    QCOMPARE(QString::fromStdWString(os::NativePath(windows.toStdString()).wstring()), native);
}

void TestWinOs::lastWriteTimeToTheSecond()
{
    const QString path = dir_.filePath(QStringLiteral("tiempo"));
    WriteFile(path, "x");
    // Almost a full second past the whole one, so rounding to the nearest second would give
    // 1700000001 and fail.
    QVERIFY(SetWriteTime(path, 1700000000, 9'876'543));
    QCOMPARE(os::LastWriteTime(P(path)), std::chrono::system_clock::from_time_t(1700000000));
    // Status has to round the same way as LastWriteTime, or comparing a time from one with a time
    // from the other would report a change that never happened.
    QCOMPARE(os::Status(P(path))->lastWrite, std::chrono::system_clock::from_time_t(1700000000));
    // Before 1970 too (FILETIME counts from 1601), rounded down.
    QVERIFY(SetWriteTime(path, -86400, 5'000'000));
    // The file's time is half a second after -86400, that is -86399.5. Rounding down gives -86400,
    // where cutting off the fraction towards zero would give -86399.
    QCOMPARE(os::LastWriteTime(P(path)), std::chrono::system_clock::from_time_t(-86400));
}

void TestWinOs::copyKeepsContentAndTime()
{
    const QString from = dir_.filePath(QStringLiteral("Presupuesto.exe"));
    const QString to = dir_.filePath(QStringLiteral("copia.exe"));
    // 3145745 bytes: large enough for several blocks, with an uneven rest at the end. The fixed
    // seed makes the same bytes on each run, and since they cover the whole byte range, any
    // handling as text would show.
    QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char &c : content)
        c = char(gen.bounded(256));
    WriteFile(from, content);
    // The target already exists with shorter content, so this also checks that the copy overwrites
    // it.
    WriteFile(to, "un contenido anterior");
    QVERIFY(SetWriteTime(from, 1600000000, 1'234'567));
    QVERIFY(os::CopyFileKeepingTime(P(from), P(to)));
    QCOMPARE(ReadFile(to), content);
    QCOMPARE(os::LastWriteTime(P(to)), std::chrono::system_clock::from_time_t(1600000000));
    // LastWriteTime drops the fraction of the second, so Qt's finer reading is what shows that it
    // was copied too.
    QCOMPARE(QFileInfo(to).lastModified(), QFileInfo(from).lastModified()); // to the tick
}

void TestWinOs::accentedNames()
{
    // UTF-8 in, the W calls underneath: an A call would turn these into '?' or fail.
    const QString folder = dir_.filePath(QStringLiteral("Año ñandú €"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/Peñón.exe");
    WriteFile(file, "contenido");
    QVERIFY(os::IsDirectory(P(folder)));
    QCOMPARE(os::FileLength(P(file)), Opt(9));
    // Ω is not in the Western ANSI code page, although ñ and € are, so this name would not survive
    // a detour through it.
    const QString copy = folder + QStringLiteral("/Señal Ω.exe");
    QVERIFY(os::CopyFileKeepingTime(P(file), P(copy)));
    QCOMPARE(ReadFile(copy), QByteArray("contenido"));
    QVERIFY(os::OpenForAppend(P(folder + QStringLiteral("/Registro ü.log"))));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Registro ü.log")));
    QVERIFY(os::RemoveFile(P(copy)));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(os::TotalFreeBytes(folder.toStdString()) > 0);
}

void TestWinOs::tempFolderEndsWithItsSeparator()
{
    // Callers can append a file name directly to the folder only because the separator is already
    // there.
    const QString folder = Utf8(os::TempFolder());
    QVERIFY2(folder.endsWith(u'\\'), qPrintable(folder));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestWinOs::totalFreeBytes()
{
    QVERIFY(os::TotalFreeBytes("C:\\") > 0);
    QVERIFY(os::TotalFreeBytes(dir_.path().toStdString()) > 0);
    // A folder that cannot be asked answers 0 instead of failing, which a caller sees as no room
    // at all.
    QCOMPARE(os::TotalFreeBytes(dir_.filePath(QStringLiteral("no-existe")).toStdString()), std::uint64_t(0));
    // The replacement answers for whatever path is asked. The empty function set afterwards brings
    // back the real query; without it the tests that follow would get this fixed number.
    os::SetTotalFreeBytesForTests([](const std::string &) { return std::uint64_t(115547011); });
    QCOMPARE(os::TotalFreeBytes("C:\\"), std::uint64_t(115547011));
    os::SetTotalFreeBytesForTests({});
    QVERIFY(os::TotalFreeBytes("C:\\") != 115547011);
}

void TestWinOs::userName()
{
    // Windows sets USERNAME from the same account (wine: the Unix login name).
    const QString name = Utf8(os::UserName());
    QVERIFY(!name.isEmpty());
    // Windows account names do not differ by case, so neither does this comparison.
    QCOMPARE(name.compare(qEnvironmentVariable("USERNAME"), Qt::CaseInsensitive), 0);
}

void TestWinOs::executableFolder()
{
    QCOMPARE(QDir::fromNativeSeparators(QString::fromStdWString(os::ExecutableFolder().wstring())),
             QCoreApplication::applicationDirPath());
}

void TestWinOs::defaults()
{
    QCOMPARE(Utf8(os::LocalCopyFolder()), QStringLiteral("C:\\VeltoLocal"));
    const QByteArray saved = qgetenv("VELTO_CONFIG");
    // The variable has to be gone for the default path to show. All answers are collected and the
    // variable put back before the first comparison, because a failed QCOMPARE returns at once and
    // would leave the changed value to later tests.
    qunsetenv("VELTO_CONFIG");
    const QString path = Utf8(os::SettingsPath());
    qputenv("VELTO_CONFIG", QByteArray("C:\\otro\\velto.ini"));
    const QString overridden = Utf8(os::SettingsPath());
    // qgetenv gives an empty array both for an unset and for an empty variable; both are put back
    // as unset.
    if (saved.isEmpty())
        qunsetenv("VELTO_CONFIG");
    else
        qputenv("VELTO_CONFIG", saved);
    QVERIFY2(path.endsWith(QStringLiteral("\\Velto\\velto.ini")), qPrintable(path));
    // Cutting the checked ending off leaves the folder in front of it:
    // C:\ProgramData\Velto\velto.ini becomes C:\ProgramData, which is compared with the machine's
    // own variable.
    QCOMPARE(path.chopped(int(qstrlen("\\Velto\\velto.ini"))).compare(qEnvironmentVariable("ProgramData"),
                                                                       Qt::CaseInsensitive),
             0);
    QCOMPARE(overridden, QStringLiteral("C:\\otro\\velto.ini"));

    // The settings file is read again once changed (its identity here is the volume's file index).
    const QString ini = dir_.filePath(QStringLiteral("velto.ini"));
    WriteFile(ini, "[launch]\nlocal_folder = uno\n");
    QVERIFY(SetWriteTime(ini, 1600000000, 0));
    qputenv("VELTO_CONFIG", ini.toUtf8());
    const std::string first = os::Setting("launch", "local_folder", "-");
    const std::string cached = os::Setting("launch", "local_folder", "-");
    WriteFile(ini, "[launch]\nlocal_folder = dos\n");
    // "uno" and "dos" have the same length, so the file's size does not show the change; the write
    // time, set 100 seconds later, does.
    QVERIFY(SetWriteTime(ini, 1600000100, 0));
    const std::string second = os::Setting("launch", "local_folder", "-");
    if (saved.isEmpty())
        qunsetenv("VELTO_CONFIG");
    else
        qputenv("VELTO_CONFIG", saved);
    QCOMPARE(first, std::string("uno"));
    QCOMPARE(cached, std::string("uno"));
    QCOMPARE(second, std::string("dos"));
}

void TestWinOs::consoleLinesFromAPipe()
{
    // Not a console: no prompt, the UTF-8 bytes as they come, CR LF or LF, the last line without one.
    QProcess p;
    p.start(Probe(), {QStringLiteral("readlines")});
    QVERIFY(p.waitForStarted());
    // Four lines in one write: one ended by CR LF, one with a blank before its LF that must be
    // kept, an empty one, and a last one without an ending.
    p.write("demo\r\nclave ñ con blancos \n\nsin fin");
    // Closing the pipe is the end of input. Until then the reader cannot know that "sin fin" is
    // complete, and the probe would keep waiting.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // The probe's own line endings are evened out before comparing; the brackets show where each
    // line it read began and ended.
    QCOMPARE(p.readAllStandardOutput().replace("\r\n", "\n"),
             QByteArray("[demo]\n[clave ñ con blancos ]\n[]\n[sin fin]\n"));
    QCOMPARE(p.readAllStandardError(), QByteArray());
}

void TestWinOs::readOnlyFileIsNeitherDeletedNorOverwritten()
{
    // Windows' DeleteFile and CopyFile refuse a read-only file, for administrators too (POSIX
    // removes it, the folder decides there; its superuser may overwrite it).
    const QString file = dir_.filePath(QStringLiteral("solo-lectura"));
    const QString source = dir_.filePath(QStringLiteral("fuente"));
    WriteFile(file, "x");
    WriteFile(source, "nuevo");
    QVERIFY(SetReadOnly(file));
    const bool copied = os::CopyFileKeepingTime(P(source), P(file));
    if (UnderWine() && copied)
        QEXPECT_FAIL("", "wine's CopyFile overwrites a read-only file when run as root", Continue);
    QVERIFY(!copied);
    // A copy that did go through may have taken the attribute away with the old file, so it is set
    // again and the delete check does not depend on how the copy ended.
    SetReadOnly(file);
    QVERIFY(!os::RemoveFile(P(file)));
    QVERIFY(QFileInfo::exists(file));
    // The same delete succeeds once the attribute is off, which shows that the attribute was what
    // stopped it.
    QVERIFY(os::ClearReadOnly(P(file)));
    QVERIFY(os::RemoveFile(P(file)));
}

void TestWinOs::settingsFileAccessList_data()
{
    // The file's own access list (nothing inherited) as SDDL, and what the workstation check
    // makes of it: who beyond SYSTEM, the administrators and the owner may read or change it.
    QTest::addColumn<QString>("dacl");
    QTest::addColumn<QString>("found");
    const QString own = QStringLiteral("D:P(A;;FA;;;SY)(A;;FA;;;BA)");
    QTest::newRow("administrators and system only") << own << "";
    QTest::newRow("the staff's group reads") << own + "(A;;FR;;;S-1-5-21-1-2-3-1113)" << "";
    QTest::newRow("the staff's group may change it") << own + "(A;;FRFW;;;S-1-5-21-1-2-3-1113)" << "othersWrite";
    QTest::newRow("the workstation's users read (the package's default)") << own + "(A;;FR;;;BU)"
                                                                          << "allAccountsRead";
    QTest::newRow("a domain's users read") << own + "(A;;FR;;;S-1-5-21-1-2-3-513)" << "allAccountsRead";
    QTest::newRow("everyone reads") << own + "(A;;FR;;;WD)" << "everyoneReads";
    QTest::newRow("authenticated users may change it") << own + "(A;;FRFW;;;AU)" << "allAccountsRead everyoneWrites";
    QTest::newRow("a denial grants nothing") << own + "(D;;FA;;;WD)" << "";
}

void TestWinOs::settingsFileAccessList()
{
    QFETCH(QString, dacl);
    QFETCH(QString, found);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("velto.ini"));
    WriteFile(file, "[database]\n");
    PSECURITY_DESCRIPTOR sd = nullptr;
    QVERIFY(ConvertStringSecurityDescriptorToSecurityDescriptorW(dacl.toStdWString().c_str(), SDDL_REVISION_1, &sd,
                                                                  nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    QVERIFY(GetSecurityDescriptorDacl(sd, &present, &list, &defaulted));
    std::wstring w = QDir::toNativeSeparators(file).toStdWString();
    const DWORD set = SetNamedSecurityInfoW(w.data(), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, list, nullptr);
    LocalFree(sd);
    QCOMPARE(set, DWORD(ERROR_SUCCESS));
    // Wine keeps of an access list only what the file's Unix mode can hold (the owner, everyone):
    // a row whose last entry did not survive shows nothing there, and is Windows' alone.
    PSECURITY_DESCRIPTOR back = nullptr;
    wchar_t *text = nullptr;
    QString kept;
    if (GetNamedSecurityInfoW(w.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                              &back) == ERROR_SUCCESS &&
        ConvertSecurityDescriptorToStringSecurityDescriptorW(back, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                             nullptr)) {
        kept = QString::fromWCharArray(text);
        LocalFree(text);
    }
    LocalFree(back);
    const QString last = dacl.section(u';', -1).chopped(1);
    if (UnderWine() && dacl.count(u'(') > 2 && !kept.contains(u';' + last + u')'))
        QSKIP(qPrintable(QStringLiteral("wine kept no entry for ") + last + QStringLiteral(": ") + kept));
    const std::optional<os::FileAccess> access = os::AccessOf(P(file));
    QVERIFY(access.has_value());
    QStringList flags;
    if (access->everyoneReads)
        flags << QStringLiteral("everyoneReads");
    if (access->allAccountsRead)
        flags << QStringLiteral("allAccountsRead");
    if (access->everyoneWrites)
        flags << QStringLiteral("everyoneWrites");
    if (access->othersWrite)
        flags << QStringLiteral("othersWrite");
    QVERIFY2(QString::fromStdString(access->description).startsWith(QStringLiteral("acceso ")),
             access->description.c_str());
    QCOMPARE(flags.join(u' '), found);
}

void TestWinOs::hiddenOrSystemEntryIsNotListed_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<bool>("listed");
    QTest::newRow("plain folder") << true << int(FILE_ATTRIBUTE_DIRECTORY) << true;
    QTest::newRow("read-only folder") << true << int(FILE_ATTRIBUTE_READONLY) << true;
    QTest::newRow("hidden folder") << true << int(FILE_ATTRIBUTE_HIDDEN) << false;
    QTest::newRow("system folder") << true << int(FILE_ATTRIBUTE_SYSTEM) << false;
    QTest::newRow("plain file") << false << int(FILE_ATTRIBUTE_ARCHIVE) << true;
    QTest::newRow("hidden file") << false << int(FILE_ATTRIBUTE_HIDDEN) << false;
}

void TestWinOs::hiddenOrSystemEntryIsNotListed()
{
    // A listing of a folder's ordinary entries leaves out hidden and system ones: a hidden
    // C:\VeltoLocal turns local copies off as a missing one does.
    QFETCH(bool, folder);
    QFETCH(int, attributes);
    QFETCH(bool, listed);
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("VeltoLocal"));
    if (folder)
        QVERIFY(QDir().mkdir(entry));
    else
        WriteFile(entry, "x");
    const std::wstring w = QDir::toNativeSeparators(entry).toStdWString();
    QVERIFY(SetFileAttributesW(w.c_str(), DWORD(attributes) & ~DWORD(FILE_ATTRIBUTE_DIRECTORY)) ||
            attributes == FILE_ATTRIBUTE_DIRECTORY);
    QVERIFY(os::Exists(P(entry)));
    QCOMPARE(os::ExistsListed(P(entry)), listed);
    QVERIFY(!os::ExistsListed(P(dir.filePath(QStringLiteral("no-existe")))));
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void TestWinOs::clearReadOnlyLeavesArchiveOnly()
{
    // A copy of a read-only, hidden system file carries all three; each makes the system refuse
    // to overwrite it, so all three go.
    const QString file = dir_.filePath(QStringLiteral("atributos"));
    WriteFile(file, "x");
    const std::wstring w = QDir::toNativeSeparators(file).toStdWString();
    QVERIFY(SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    QVERIFY(os::ClearReadOnly(P(file)));
    QCOMPARE(GetFileAttributesW(w.c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    QCOMPARE(os::IsReadOnly(P(file)), std::optional<bool>(false));
    QVERIFY(os::ExistsListed(P(file)));
}

void TestWinOs::secondInstanceRefusedUntilTheFirstIsKilled()
{
    // Reading each probe's first line is what orders the steps: the next one starts only after the
    // one before has reported whether it was first, so two starts never race for the mutex.
    QProcess first;
    first.start(Probe(), {QStringLiteral("instance")});
    QVERIFY(first.waitForStarted());
    QCOMPARE(FirstLine(first), QStringLiteral("first"));

    QProcess second;
    second.start(Probe(), {QStringLiteral("instance")});
    QVERIFY(second.waitForStarted());
    QCOMPARE(FirstLine(second), QStringLiteral("previous"));
    second.kill();
    QVERIFY(second.waitForFinished());

    // Still held by the first after the refused one went away.
    QProcess third;
    third.start(Probe(), {QStringLiteral("instance")});
    QCOMPARE(FirstLine(third), QStringLiteral("previous"));
    third.kill();
    QVERIFY(third.waitForFinished());

    // Killed outright: the system releases the mutex with the process.
    first.kill();
    QVERIFY(first.waitForFinished());
    QProcess next;
    next.start(Probe(), {QStringLiteral("instance")});
    QCOMPARE(FirstLine(next), QStringLiteral("first"));
    next.kill();
    QVERIFY(next.waitForFinished());
}

void TestWinOs::oneInstancePerAccountWhateverTheSession()
{
    // The account's launcher in another logon session (remote desktop beside the console) holds
    // the account's name in the global namespace: this session's start is refused. Wine has one
    // session only, so that other session is this test holding the name.
    const QString sid = AccountSid();
    QVERIFY(sid.startsWith(QStringLiteral("S-1-")));
    const std::wstring name = (QStringLiteral("Global\\velto-launcher-") + sid).toStdWString();
    HANDLE other = CreateMutexW(nullptr, FALSE, name.c_str());
    QVERIFY(other != nullptr);
    QCOMPARE(GetLastError(), DWORD(ERROR_SUCCESS));
    QCOMPARE(RunProbeLine(QStringLiteral("instance")), QStringLiteral("previous"));
    CloseHandle(other);

    // Alone again: a launcher starts, and holds that very name.
    QProcess first;
    first.start(Probe(), {QStringLiteral("instance")});
    QVERIFY(first.waitForStarted());
    QCOMPARE(FirstLine(first), QStringLiteral("first"));
    HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    const bool found = held != nullptr;
    if (held != nullptr)
        CloseHandle(held);
    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(found);
}

void TestWinOs::regionalItemsForcedAndRestored_data()
{
    QTest::addColumn<int>("index");
    // The index is passed instead of the code because the test needs both the item and its saved
    // value.
    for (std::size_t i = 0; i < kItems.size(); ++i)
        QTest::newRow(kItems[i].name) << int(i);
}

void TestWinOs::regionalItemsForcedAndRestored()
{
    QFETCH(int, index);
    const Item &item = kItems[std::size_t(index)];
    const std::string before = saved_[std::size_t(index)];

    QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, item.code, item.forced));
    QCOMPARE(Read(item.code), std::string(item.forced));
    QCOMPARE(Utf8(os::LocaleValue(item.code)), Utf8(item.forced));
    // The user's own locale item, as the system and a new process see it: not a file of ours.
    QCOMPARE(SystemValue(item.code), Utf8(item.forced));
    // A new process has nothing cached from this one, so its answer shows that the value was
    // stored for the user.
    QCOMPARE(RunProbe({QStringLiteral("locale"), QString::number(item.code)}), Utf8(item.forced));

    QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, item.code, before.c_str()));
    QCOMPARE(Read(item.code), before);
    QCOMPARE(SystemValue(item.code), Utf8(before));
}

void TestWinOs::regionalRefusals_data()
{
    QTest::addColumn<int>("locale");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("value");
    const int user = os::kLocaleUserDefault;
    // The lengths Windows documents (wine enforces only the short date's).
    QTest::newRow("short date of 80") << user << int(os::kLocaleShortDate) << QByteArray(80, 'd');
    QTest::newRow("currency of 13") << user << int(os::kLocaleCurrency) << QByteArray(13, '$');
    QTest::newRow("separator of 4") << user << int(os::kLocaleDecimal) << QByteArray("....");
    // Only 11 bytes, far below the length limit, so the line break is the one reason left to
    // refuse it.
    QTest::newRow("line break") << user << int(os::kLocaleShortDate) << QByteArray("dd/MM\r\nyyyy");
    QTest::newRow("unknown item") << user << 0x1001 << QByteArray("x");
    // Both the item and the value are acceptable, so the refusal can come only from the locale.
    QTest::newRow("other locale") << 0x0409 << int(os::kLocaleDecimal) << QByteArray(",");
}

void TestWinOs::regionalRefusals()
{
    QFETCH(int, locale);
    QFETCH(int, code);
    QFETCH(QByteArray, value);
    // The unknown item has no value of its own to watch, so the decimal separator stands in for
    // it. Reading the system before and after shows that a refused call changed nothing.
    const QString before = SystemValue(code == 0x1001 ? os::kLocaleDecimal : code);
    QVERIFY(!os::SetLocaleInfoA(locale, code, value.constData()));
    QCOMPARE(SystemValue(code == 0x1001 ? os::kLocaleDecimal : code), before);
    // The longest accepted values still go through.
    QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleShortDate, std::string(79, 'd').c_str()));
    // 79 characters is the last length that passes, one below the refused 80 in the first row.
    QCOMPARE(Read(os::kLocaleShortDate), std::string(79, 'd'));
    QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleShortDate, saved_[0].c_str()));
}

void TestWinOs::regionalBuffer()
{
    // Chosen because its counts differ: one character, but three bytes in UTF-8, so a size counted
    // in characters would give 2 instead of 4.
    QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleCurrency, "€"));
    // Sizes in UTF-8 bytes with the NUL: "€" is three.
    QCOMPARE(os::GetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleCurrency, nullptr, 0), 4);
    char buffer[8];
    // A known filling, so that a buffer left untouched can be told from one that was written to.
    std::memset(buffer, '#', sizeof buffer);
    // Too small: nothing written (wine's own call writes into it anyway).
    QCOMPARE(os::GetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleCurrency, buffer, 3), 0);
    QCOMPARE(buffer[0], '#');
    QCOMPARE(os::GetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleCurrency, buffer, 4), 4);
    QCOMPARE(QByteArray(buffer), QByteArray("€"));
    // The buffer is large enough here, so the 0 is the refusal of another locale and not a lack of
    // room.
    QCOMPARE(os::GetLocaleInfoA(0x0409, os::kLocaleCurrency, buffer, 8), 0);
    QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleCurrency, saved_[1].c_str()));
}

void TestWinOs::shellResultCodes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("workingFolder");
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("wine"); // where wine answers otherwise; 0: as Windows
    QTest::newRow("missing file") << "no-existe.exe" << "" << 2 << 0;
    QTest::newRow("missing folder") << "no-carpeta/x.exe" << "" << 3 << 2;
    QTest::newRow("not a program") << "falso.exe" << "" << 11 << 0;
    // Windows refuses to start a program in a folder that does not exist (wine would start it in
    // this process's folder): the layer answers as Windows does, before the shell is asked.
    QTest::newRow("missing working folder") << "programa.exe" << "no-existe" << 3 << 0;
    QTest::newRow("empty name") << "" << "" << 2 << 0;
}

void TestWinOs::shellResultCodes()
{
    QFETCH(QString, file);
    QFETCH(QString, workingFolder);
    QFETCH(int, windows);
    QFETCH(int, wine);
    WriteFile(dir_.filePath(QStringLiteral("falso.exe")), "esto no es un programa\r\n");
    if (!QFileInfo::exists(dir_.filePath(QStringLiteral("programa.exe"))))
        QVERIFY(QFile::copy(Probe(), dir_.filePath(QStringLiteral("programa.exe"))));
    const QString path = file.isEmpty() ? QString() : QDir::toNativeSeparators(dir_.filePath(file));
    const QString folder = workingFolder.isEmpty() ? QString() : QDir::toNativeSeparators(dir_.filePath(workingFolder));
    const int result = os::ShellStart(path.toStdString(), "", folder.toStdString(), SW_SHOWNORMAL);
    if (UnderWine() && wine != 0 && result == wine)
        QEXPECT_FAIL("", "wine's ShellExecute answers 2 for a missing folder (its last error is 3)", Continue);
    QCOMPARE(result, windows);
}

void TestWinOs::shellHandsOverCommandLineAndFolder()
{
    // A module in a folder with accents, its working folder elsewhere, a parameter text with
    // runs of blanks and a non-ASCII word: the program gets the text as its command line.
    const QString moduleFolder = dir_.filePath(QStringLiteral("Módulos"));
    const QString work = dir_.filePath(QStringLiteral("Trabajo ñ"));
    QVERIFY(QDir().mkpath(moduleFolder));
    QVERIFY(QDir().mkpath(work));
    const QString module = moduleFolder + QStringLiteral("/bienes.exe");
    QVERIFY(QFile::copy(Probe(), module));
    const QString record = QDir::toNativeSeparators(dir_.filePath(QStringLiteral("registro.txt")));
    const QString parameters = QStringLiteral("record ") + record + QStringLiteral(" USUARIO  clave\tañadida 7.0.1");

    const int result = os::ShellStart(QDir::toNativeSeparators(module).toStdString(), parameters.toStdString(),
                                      QDir::toNativeSeparators(work).toStdString(), SW_SHOWNORMAL);
    // Windows returns 42 for a program started, wine 33: both are "above 32".
    QVERIFY2(result > 32, qPrintable(QString::number(result)));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 20000);
    const QString text = QString::fromUtf8(ReadFile(record));
    QVERIFY2(text.contains(QStringLiteral("bienes.exe")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("record ") + record + QStringLiteral(" USUARIO  clave\tañadida 7.0.1\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("working folder: ") + QDir::toNativeSeparators(work)), qPrintable(text));
    // The shell gives no handle: the module says who it is, and ends before the test does.
    const qsizetype at = text.indexOf(QStringLiteral("process: "));
    QVERIFY2(at >= 0, qPrintable(text));
    EndProcess(DWORD(text.mid(at + 9).section(u'\n', 0, 0).trimmed().toULong()));
}

void TestWinOs::runningModuleIsReplacedWithoutLosingIt()
{
    const QString folder = dir_.filePath(QStringLiteral("VeltoLocal"));
    QVERIFY(QDir().mkpath(folder));
    const QString local = folder + QStringLiteral("/modulo.exe");
    // A real program is needed as the local copy, because the file is locked only while it runs.
    QVERIFY(QFile::copy(Probe(), local));
    const QByteArray old = ReadFile(local);

    QProcess running;
    running.start(local, {QStringLiteral("hold"), QStringLiteral("60")});
    QVERIFY(running.waitForStarted());
    // Windows keeps a running program's file from being overwritten (wine too).
    QVERIFY(!QFile(local).open(QIODevice::WriteOnly | QIODevice::Append));

    const QString server = dir_.filePath(QStringLiteral("servidor.exe"));
    WriteFile(server, "la copia nueva");
    QVERIFY(SetWriteTime(server, 1650000000, 0));
    // Windows refuses to delete or overwrite a running program's file but lets it be renamed,
    // which makes room for the new copy under the old name. The last argument is the length the
    // copy must have: "la copia nueva" is 14 bytes.
    QVERIFY(os::ReplaceWithCopy(P(server), P(local), 14));
    QCOMPARE(ReadFile(local), QByteArray("la copia nueva"));
    QCOMPARE(os::LastWriteTime(P(local)), std::chrono::system_clock::from_time_t(1650000000));
    QCOMPARE(running.state(), QProcess::Running);
    // The running copy was moved aside, not deleted: the program goes on from it.
    const QStringList aside = QDir(folder).entryList({QStringLiteral("modulo.exe.old-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(ReadFile(folder + u'/' + aside.first()), old);
    // The new copy and the old one moved aside; a third file would be a temporary left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

    // The program has to end first, since the file it runs from cannot be deleted before that.
    running.kill();
    QVERIFY(running.waitForFinished());
    // Once the program has ended, the next replace clears what was moved aside.
    WriteFile(server, "otra copia");
    QVERIFY(os::ReplaceWithCopy(P(server), P(local), 10));
    QCOMPARE(ReadFile(local), QByteArray("otra copia"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"modulo.exe"});
}

void TestWinOs::failedReplaceLeavesTheCopy_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("expectedLength");
    // The expected length is 0 here, so a source that is not there must not be taken for an empty
    // one of the right size.
    QTest::newRow("missing source") << "no-existe" << 0;
    // "corta" has 5 bytes, not 99, as when a copy breaks off early.
    QTest::newRow("source shorter than expected") << "fuente" << 99;
    // 21 is the true length of the local copy, so the length check passes and the refusal has to
    // come from source and target being the same file.
    QTest::newRow("source is the copy itself") << "conservada.exe" << 21;
}

void TestWinOs::failedReplaceLeavesTheCopy()
{
    QFETCH(QString, source);
    QFETCH(int, expectedLength);
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("conservada.exe"));
    WriteFile(local, "la copia que funciona");
    WriteFile(dir.filePath(QStringLiteral("fuente")), "corta");
    QVERIFY(!os::ReplaceWithCopy(P(dir.filePath(source)), P(local), std::uint64_t(expectedLength)));
    QCOMPARE(ReadFile(local), QByteArray("la copia que funciona"));
    // Listed by name, with just the two files made above: a failed replace leaves neither a
    // temporary nor a copy moved aside.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"conservada.exe", "fuente"}));
}

void TestWinOs::replaceClearsOnlyAbandonedTemporaries()
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("m.exe"));
    const QString source = dir.filePath(QStringLiteral("fuente"));
    WriteFile(local, "vieja");
    WriteFile(source, "nueva");
    // A temporary that no process holds open, as a copy broken off earlier would leave it.
    WriteFile(local + QStringLiteral(".nuevo-1-abandonada"), "a medias");
    // Another copy still being written holds its temporary open, as the writer does.
    const std::wstring held = QDir::toNativeSeparators(local + QStringLiteral(".nuevo-2-en-curso")).toStdWString();
    // Sharing only reading means that nobody can delete the file while this handle is open. That
    // is how a temporary still in use survives the clearing, while the one above does not.
    HANDLE h = CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr);
    QVERIFY(h != INVALID_HANDLE_VALUE);
    const bool ok = os::ReplaceWithCopy(P(source), P(local), 5);
    // Closed before the result is checked, so a failed check cannot leave the handle open and keep
    // the folder from being removed.
    CloseHandle(h);
    QVERIFY(ok);
    QCOMPARE(ReadFile(local), QByteArray("nueva"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"fuente", "m.exe", "m.exe.nuevo-2-en-curso"}));
    // A folder in the way is neither replaced nor moved aside.
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("carpeta.exe"))));
    QVERIFY(!os::ReplaceWithCopy(P(source), P(dir.filePath(QStringLiteral("carpeta.exe"))), 5));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("carpeta.exe"))).isDir());
}

void TestWinOs::writeFileDurably()
{
    // The folder does not exist yet, so the call has to create it as well as the file.
    const QString file = dir_.filePath(QStringLiteral("estado ñ/copia.ini"));
    QVERIFY(os::WriteFileDurably(P(file), "[a]\nb = 1\n"));
    QCOMPARE(ReadFile(file), QByteArray("[a]\nb = 1\n"));
    // Shorter than the first content, so any rest of the old text would show in the comparison.
    QVERIFY(os::WriteFileDurably(P(file), "nuevo"));
    QCOMPARE(ReadFile(file), QByteArray("nuevo"));
    // However the write is carried out, nothing but the finished file may stay in the folder.
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{"copia.ini"});

    // The user's roaming application data, where the user's regional items travel too.
    const QString state = QString::fromStdWString(os::UserStateFolder().wstring());
    QCOMPARE(state.compare(qEnvironmentVariable("APPDATA") + QStringLiteral("\\Velto"), Qt::CaseInsensitive), 0);
}

// Runs the tests with a QCoreApplication and no window system. The application object is needed
// for applicationDirPath(), by which the probe is found.
QTEST_GUILESS_MAIN(TestWinOs)
#include "tst_win_os.moc"
