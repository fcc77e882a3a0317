/*
 * Checks the file functions of the os layer against the real file system: each test builds files,
 * folders, links or fifos in a temporary folder of its own, calls one or a few functions, and then
 * looks at content, mode, time and leftovers through Qt or direct system calls. Paths are kept as
 * QString and turned into fs::path by P at the call. Tests that change something belonging to the
 * whole process, such as an environment variable or a test switch of the os layer, have to put it
 * back, since all of them run in one process. Some cases need the superuser and are skipped
 * otherwise, and the copy that runs out of room is made by a separate program.
 */
#include "platform/os/Os.h"
#include "platform/os/Trust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <thread>
#include <vector>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Opt = std::optional<std::uint64_t>;
// Lets Qt Test keep an optional length in a data column. It must stand outside any namespace and
// before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(Opt)

namespace {

fs::path P(const QString &s)
{
    return fs::path(s.toStdString());
}

// Returns void because QVERIFY and QCOMPARE leave the function with a plain return. On failure
// they end this helper and mark the test as failed, but the caller goes on. The file is closed
// when f goes out of scope, so the content is on disk for the next step.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// The marker keeps a file that cannot be opened apart from an empty one. openForAppend_data
// expects this very text where there is no readable file.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Sets access and modification time alike, to the nanosecond, so a test can tell a time that was
// cut from one that was kept.
void SetTimes(const QString &path, time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    QCOMPARE(utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0), 0);
}

// Follows links, so for a link it describes the target. The result of stat is not checked: for a
// missing path everything stays zero.
struct stat StatOf(const QString &path)
{
    struct stat st {};
    stat(path.toLocal8Bit().constData(), &st);
    return st;
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs each with the _data slot of the
// same name. NamelessOrNot is not a slot, so it is not run by itself; four _data slots call it to
// repeat their test with and without nameless files.
class TestOsFiles : public QObject {
    Q_OBJECT

private:
    // The copies with a nameless file, and with a locked temporary name as where there is none.
    static void NamelessOrNot()
    {
        QTest::addColumn<bool>("nameless");
        QTest::newRow("nameless file") << true;
        QTest::newRow("temporary name") << false;
    }

private slots:
    void nativePath_data();
    void nativePath();
    void tempFolder_data();
    void tempFolder();
    void totalFreeBytesIsTheVolumesFreeBlocks();
    void totalFreeBytesSeam();
    void userNameComesFromTheAccountDatabase();
    void executableFolder();
    void entryKinds_data();
    void entryKinds();
    void lastWriteTimeToTheSecond();
    void readOnly_data();
    void readOnly();
    void linksAreNotFollowed();
    void trust_data();
    void trust();
    void privateFolder();
    void deleteFile();
    void copyKeepsContentTimeAndPermissions();
    void copyReplacesAnExistingDestination();
    void copyRefusals_data();
    void copyRefusals();
    void copyFailingPartWayLeavesNoFile();
    void replaceWithCopy_data() { NamelessOrNot(); }
    void replaceWithCopy();
    void replaceWithCopyOfAnotherLengthLeavesTheOld_data() { NamelessOrNot(); }
    void replaceWithCopyOfAnotherLengthLeavesTheOld();
    void concurrentReplacesEachPutAWholeCopy_data() { NamelessOrNot(); }
    void concurrentReplacesEachPutAWholeCopy();
    void writeFileDurably_data() { NamelessOrNot(); }
    void writeFileDurably();
    void openForAppend_data();
    void openForAppend();
};

// The rules the rows pin down: one letter and a colon at the start are dropped, what follows is
// made to start at the root, and backslashes become slashes. So "C:VeltoLocal" turns into
// "/VeltoLocal", even though it has no separator after the drive.
void TestOsFiles::nativePath_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("native");
    QTest::newRow("drive folder") << "C:\\VeltoLocal" << "/VeltoLocal";
    QTest::newRow("drive file") << "C:\\VeltoLocal\\Presupuesto.exe" << "/VeltoLocal/Presupuesto.exe";
    QTest::newRow("lower-case drive, forward slash") << "d:/datos/x.txt" << "/datos/x.txt";
    QTest::newRow("drive root") << "C:\\" << "/";
    QTest::newRow("bare drive") << "C:" << "/";
    QTest::newRow("drive-relative") << "C:VeltoLocal" << "/VeltoLocal";
    QTest::newRow("trailing separator kept") << "C:\\Velto\\" << "/Velto/";
    // The two leading separators of a network path are kept, so the server name does not become a
    // folder at the root.
    QTest::newRow("unc") << "\\\\server\\share\\bienes\\bienes.exe" << "//server/share/bienes/bienes.exe";
    QTest::newRow("relative") << "bienes\\bienes.exe" << "bienes/bienes.exe";
    QTest::newRow("relative with blank") << "LogsFiles\\errores rpt\\Test.log" << "LogsFiles/errores rpt/Test.log";
    QTest::newRow("native absolute unchanged") << "/srv/velto/x" << "/srv/velto/x";
    // Only a single letter before the colon is a drive. A digit or two letters stay as they are,
    // and just the separators change.
    QTest::newRow("not a drive: digit before colon") << "1:\\x" << "1:/x";
    QTest::newRow("not a drive: colon later") << "ab:\\x" << "ab:/x";
    QTest::newRow("empty") << "" << "";
}

void TestOsFiles::nativePath()
{
    QFETCH(QString, windows);
    QFETCH(QString, native);
    // Compared as text, because two fs::path values with a doubled separator between folders still
    // count as equal.
    QCOMPARE(QString::fromStdString(os::NativePath(windows.toStdString()).string()), native);
}

void TestOsFiles::tempFolder_data()
{
    // A QString column cannot tell an empty variable from an unset one, so a separate flag says
    // whether TMPDIR is set at all.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("tmpdir");
    QTest::addColumn<QString>("expected");
    // The result ends in exactly one separator, whether or not the variable has one, so callers
    // can append a file name directly.
    QTest::newRow("without separator") << true << "/var/tmp/velto" << "/var/tmp/velto/";
    QTest::newRow("with separator") << true << "/var/tmp/velto/" << "/var/tmp/velto/";
    QTest::newRow("empty") << true << "" << "/tmp/";
    QTest::newRow("unset") << false << "" << "/tmp/";
}

void TestOsFiles::tempFolder()
{
    QFETCH(bool, set);
    QFETCH(QString, tmpdir);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("TMPDIR");
    if (set)
        qputenv("TMPDIR", tmpdir.toLocal8Bit());
    else
        qunsetenv("TMPDIR");
    const std::string folder = os::TempFolder();
    // Restored before the comparison, since a failing QCOMPARE returns at once. A TMPDIR that was
    // unset comes back empty, which by the rows above gives the same folder.
    qputenv("TMPDIR", saved);
    QCOMPARE(QString::fromStdString(folder), expected);
}

void TestOsFiles::totalFreeBytesIsTheVolumesFreeBlocks()
{
    const std::string folder = os::TempFolder();
    // Free space moves while others write; compare when two direct readings agree around ours.
    bool compared = false;
    // Up to 20 tries. A round counts only if the free blocks are the same before and after our
    // call; otherwise the value could belong to either moment.
    for (int attempt = 0; attempt < 20 && !compared; ++attempt) {
        struct statvfs before {}, after {};
        QCOMPARE(statvfs(folder.c_str(), &before), 0);
        const std::uint64_t bytes = os::TotalFreeBytes(folder);
        QCOMPARE(statvfs(folder.c_str(), &after), 0);
        if (before.f_bfree != after.f_bfree)
            continue;
        // f_bfree counts units of f_frsize bytes: 1000 free units of 4096 are 4096000 bytes. The
        // cast makes the product 64 bits wide before multiplying.
        QCOMPARE(bytes, std::uint64_t(before.f_bfree) * before.f_frsize);
        // The superuser's reserve is counted: never less than what an ordinary user may use.
        QVERIFY(bytes >= std::uint64_t(before.f_bavail) * before.f_frsize);
        compared = true;
    }
    if (!compared)
        QSKIP("free space kept changing on the volume");
    // A folder that cannot be measured has no free space, so a caller that checks for room sees
    // too little and not an error.
    QCOMPARE(os::TotalFreeBytes("/no/such/folder/anywhere"), std::uint64_t(0));
}

// With a function installed, the call returns its number and hands it the folder as given, final
// separator included. An empty function brings the real measurement back, seen in the 0 for a
// folder that does not exist.
void TestOsFiles::totalFreeBytesSeam()
{
    std::string asked;
    os::SetTotalFreeBytesForTests([&asked](const std::string &folder) {
        asked = folder;
        return std::uint64_t(115547010);
    });
    QCOMPARE(os::TotalFreeBytes("/tmp/x/"), std::uint64_t(115547010));
    QCOMPARE(QString::fromStdString(asked), QStringLiteral("/tmp/x/"));
    os::SetTotalFreeBytesForTests({});
    QCOMPARE(os::TotalFreeBytes("/no/such/folder/anywhere"), std::uint64_t(0));
}

// The environment is made to claim another name, and the result must still be the account of the
// effective user id. USER is restored before the comparison, which may return early.
void TestOsFiles::userNameComesFromTheAccountDatabase()
{
    const passwd *pw = getpwuid(geteuid());
    QVERIFY(pw != nullptr);
    const QByteArray saved = qgetenv("USER");
    qputenv("USER", "alguien_mas");
    qputenv("LOGNAME", "alguien_mas");
    const std::string name = os::UserName();
    qputenv("USER", saved);
    QCOMPARE(QString::fromStdString(name), QString::fromLocal8Bit(pw->pw_name));
}

void TestOsFiles::executableFolder()
{
    QCOMPARE(QString::fromStdString(os::ExecutableFolder().string()),
             QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

void TestOsFiles::entryKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("directory");
    // An empty Opt means there is no length to give, which differs from Opt(0), an empty file.
    QTest::addColumn<Opt>("length");
    QTest::addColumn<bool>("hasTime");
    QTest::newRow("plain file") << "file" << true << false << Opt(5) << true;
    QTest::newRow("empty file") << "empty" << true << false << Opt(0) << true;
    QTest::newRow("folder") << "folder" << true << true << Opt() << true;
    QTest::newRow("missing") << "missing" << false << false << Opt() << false;
    // These functions follow links: the length is the target's 5 bytes, and a link to nothing
    // counts as missing.
    QTest::newRow("link to a file") << "link" << true << false << Opt(5) << true;
    QTest::newRow("dangling link") << "dangling" << false << false << Opt() << false;
    // Something is there and has a time, but it is neither a file nor a folder, so it does not
    // count as existing.
    QTest::newRow("fifo") << "fifo" << false << false << Opt() << true;
}

void TestOsFiles::entryKinds()
{
    QFETCH(QString, kind);
    QFETCH(bool, exists);
    QFETCH(bool, directory);
    QFETCH(Opt, length);
    QFETCH(bool, hasTime);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entry"));
    if (kind == QLatin1String("file"))
        WriteFile(path, "12345");
    else if (kind == QLatin1String("empty"))
        WriteFile(path, "");
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("link")) {
        WriteFile(dir.filePath("target"), "12345");
        QVERIFY(QFile::link(dir.filePath("target"), path));
    } else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(dir.filePath("nothing"), path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);

    QCOMPARE(os::Exists(P(path)), exists);
    QCOMPARE(os::IsDirectory(P(path)), directory);
    QCOMPARE(os::FileLength(P(path)), length);
    QCOMPARE(os::LastWriteTime(P(path)).has_value(), hasTime);
}

void TestOsFiles::lastWriteTimeToTheSecond()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    WriteFile(path, "x");
    // The fraction is cut, not rounded: 1700000000.987654321 must come back as 1700000000 and not
    // as the next second.
    SetTimes(path, 1700000000, 987654321);
    QCOMPARE(os::LastWriteTime(P(path)), std::chrono::system_clock::from_time_t(1700000000));
}

// The owner's write bit alone decides. 0466 is read-only although others may write, and since the
// mode is what is read, the superuser gets the same answers.
void TestOsFiles::readOnly_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("owner may write") << 0644 << false;
    QTest::newRow("nobody may write") << 0444 << true;
    QTest::newRow("owner read only") << 0400 << true;
    QTest::newRow("others may write, owner not") << 0466 << true;
}

void TestOsFiles::readOnly()
{
    QFETCH(int, mode);
    QFETCH(bool, readOnly);
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    WriteFile(path, "contenido");
    QCOMPARE(chmod(path.toLocal8Bit().constData(), mode_t(mode)), 0);
    QCOMPARE(os::IsReadOnly(P(path)), std::optional<bool>(readOnly));

    QVERIFY(os::ClearReadOnly(P(path)));
    QCOMPARE(os::IsReadOnly(P(path)), std::optional<bool>(false));
    // Clearing adds the owner's write bit and leaves the others alone: 0444 becomes 0644, 0400
    // becomes 0600, and 0644 stays as it was.
    QCOMPARE(int(StatOf(path).st_mode & 0777), mode | S_IWUSR);
    QCOMPARE(ReadFile(path), QByteArray("contenido"));

    // For a missing file the answer is empty, neither true nor false, and clearing reports
    // failure.
    QCOMPARE(os::IsReadOnly(P(dir.filePath("missing"))), std::optional<bool>());
    QVERIFY(!os::ClearReadOnly(P(dir.filePath("missing"))));
}

// The local copy's reads, read-only test and clearing, and its replacement act on a link itself:
// its target (another account's file) keeps its mode and content.
void TestOsFiles::linksAreNotFollowed()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("ajeno.exe");
    const QString link = dir.filePath("copia.exe");
    const QString from = dir.filePath("servidor.exe");
    WriteFile(target, "de otra cuenta");
    QCOMPARE(chmod(target.toLocal8Bit().constData(), 0444), 0);
    QVERIFY(QFile::link(target, link));
    WriteFile(from, "del servidor");
    QCOMPARE(chmod(from.toLocal8Bit().constData(), 0777), 0);

    // EntryStatus describes the link itself, which exists but has no file length. Status goes
    // through it to the target, whose text has 14 bytes.
    QVERIFY(os::EntryStatus(P(link)).has_value());
    QCOMPARE(os::EntryStatus(P(link))->length, Opt());
    QCOMPARE(os::Status(P(link))->length, Opt(14)); // the server's reads still follow
    // The target is 0444, so an answer of true here would mean that the link had been followed.
    QCOMPARE(os::IsReadOnly(P(link)), std::optional<bool>(false));
    QVERIFY(!os::ClearReadOnly(P(link)));
    QCOMPARE(int(StatOf(target).st_mode & 07777), 0444);

    // The copy takes the link's place, never writable by others whatever the source's mode.
    QVERIFY(os::ReplaceWithCopy(P(from), P(link), 12));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(ReadFile(link), QByteArray("del servidor"));
    // The source is 0777 and the copy 0755: the write bits of group and others are dropped, and
    // the rest of the mode is kept.
    QCOMPARE(int(StatOf(link).st_mode & 07777), 0755);
    QCOMPARE(ReadFile(target), QByteArray("de otra cuenta"));
    QCOMPARE(int(StatOf(target).st_mode & 07777), 0444);

    QVERIFY(QFile::link(dir.filePath("nada"), dir.filePath("colgante")));
    QVERIFY(!os::ClearReadOnly(P(dir.filePath("colgante"))));
    // The link's target must not come into being as a side effect of the attempt.
    QVERIFY(!QFile::exists(dir.filePath("nada")));
}

// Each entry is judged twice, as a file and as a folder, and being of the wrong kind goes before
// the other findings: another account's folder is NotPlain as a file and ForeignOwner as a folder.
void TestOsFiles::trust_data()
{
    QTest::addColumn<QString>("kind"); // "file", "folder", "link" (to a file of ours), "fifo", "none"
    QTest::addColumn<bool>("foreign"); // owned by another account (needs the superuser)
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("asFile");   // os::Trust
    QTest::addColumn<int>("asFolder");
    using T = os::Trust;
    QTest::newRow("own file") << "file" << false << 0755 << int(T::Trusted) << int(T::NotPlain);
    QTest::newRow("own file, group may write") << "file" << false << 0775 << int(T::OthersMayWrite) << int(T::NotPlain);
    QTest::newRow("own file, others may write") << "file" << false << 0757 << int(T::OthersMayWrite) << int(T::NotPlain);
    QTest::newRow("another account's file") << "file" << true << 0755 << int(T::ForeignOwner) << int(T::NotPlain);
    // Refused as a link, although its target is an ordinary file of our own.
    QTest::newRow("link to an own file") << "link" << false << 0755 << int(T::NotPlain) << int(T::NotPlain);
    QTest::newRow("fifo") << "fifo" << false << 0600 << int(T::NotPlain) << int(T::NotPlain);
    QTest::newRow("nothing") << "none" << false << 0 << int(T::Missing) << int(T::Missing);
    QTest::newRow("own folder") << "folder" << false << 0755 << int(T::NotPlain) << int(T::Trusted);
    QTest::newRow("own folder, everyone may write") << "folder" << false << 0777 << int(T::NotPlain)
                                                    << int(T::OthersMayWrite);
    QTest::newRow("own folder, group may write") << "folder" << false << 0770 << int(T::NotPlain)
                                                 << int(T::OthersMayWrite);
    // In a sticky folder others may add entries but cannot rename or delete ours, so the open
    // write bits do not count against it.
    QTest::newRow("own folder, sticky") << "folder" << false << 01777 << int(T::NotPlain) << int(T::Trusted);
    QTest::newRow("another account's folder") << "folder" << true << 0755 << int(T::NotPlain)
                                              << int(T::ForeignOwner);
}

void TestOsFiles::trust()
{
    QFETCH(QString, kind);
    QFETCH(bool, foreign);
    QFETCH(int, mode);
    QFETCH(int, asFile);
    QFETCH(int, asFolder);
    // Without the superuser chown would fail, so these rows are skipped instead of failing.
    if (foreign && geteuid() != 0)
        QSKIP("only the superuser can give a file to another account");
    QTemporaryDir dir;
    const QString path = dir.filePath("entry");
    if (kind == "file" || kind == "link")
        WriteFile(dir.filePath("file"), "x");
    if (kind == "file")
        QVERIFY(QFile::rename(dir.filePath("file"), path));
    else if (kind == "link")
        QVERIFY(QFile::link(dir.filePath("file"), path));
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "fifo")
        QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    // Set explicitly because mkdir and mkfifo apply the umask to the mode they are given. A link
    // is left out, since chmod would change its target.
    if (kind != "none" && kind != "link")
        QCOMPARE(chmod(path.toLocal8Bit().constData(), mode_t(mode)), 0);
    constexpr uid_t kOther = 54321; // no account of that number: the report names the number
    if (foreign)
        QCOMPARE(chown(path.toLocal8Bit().constData(), kOther, kOther), 0);

    const os::TrustReport file = os::FileTrust(P(path));
    const os::TrustReport folder = os::FolderTrust(P(path));
    QCOMPARE(int(file.trust), asFile);
    QCOMPARE(int(folder.trust), asFolder);
    // The report names the owner only when there is something to object to: the account name for
    // our own entries, and the number as text, "54321", when no account has it.
    const std::string owner = foreign ? std::to_string(kOther) : os::UserName();
    for (const os::TrustReport &r : {file, folder}) {
        if (r.trust == os::Trust::Trusted || r.trust == os::Trust::Missing)
            QCOMPARE(r.owner, std::string());
        else
            QCOMPARE(r.owner, owner);
    }
}

// The surrounding folder is open to everyone and sticky, as /tmp usually is, which is where
// another account could have put something under the wanted name first.
void TestOsFiles::privateFolder()
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("compartida");
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(chmod(shared.toLocal8Bit().constData(), 01777), 0);
    const QString own = shared + "/propia";
    QVERIFY(os::MakePrivateFolder(P(own)));
    // The new folder is for its owner alone, however open the one around it is.
    QCOMPARE(int(StatOf(own).st_mode & 07777), 0700);
    QVERIFY(os::MakePrivateFolder(P(own))); // there already
    // Something else in its place is never taken for it.
    const QString link = shared + "/enlace";
    QVERIFY(QFile::link(dir.path(), link));
    QVERIFY(os::MakePrivateFolder(P(link))); // a link of our own to a folder of our own
    WriteFile(shared + "/archivo", "x");
    // A file of that name makes the call fail, and so does a path that leads through a file.
    QVERIFY(!os::MakePrivateFolder(P(shared + "/archivo")));
    QVERIFY(!os::MakePrivateFolder(P(shared + "/archivo/dentro")));
    if (geteuid() == 0) {
        // lchown changes the owner of the link itself, not of the folder it points to. The link
        // was accepted a moment ago, so its owner alone makes the difference.
        QCOMPARE(lchown(link.toLocal8Bit().constData(), 54321, 54321), 0);
        QVERIFY(!os::MakePrivateFolder(P(link))); // another account may point it elsewhere
        QVERIFY(QDir().mkdir(shared + "/ajena"));
        QCOMPARE(chown((shared + "/ajena").toLocal8Bit().constData(), 54321, 54321), 0);
        QVERIFY(!os::MakePrivateFolder(P(shared + "/ajena")));
    }
}

void TestOsFiles::deleteFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f");
    WriteFile(file, "x");
    // Removing an entry depends on the permissions of its folder, so a read-only file can still be
    // removed.
    QCOMPARE(chmod(file.toLocal8Bit().constData(), 0444), 0);
    QVERIFY(os::RemoveFile(P(file)));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!os::RemoveFile(P(file)));
    QVERIFY(QDir().mkdir(dir.filePath("d")));
    // A folder is refused even when it is empty, and it stays where it was.
    QVERIFY(!os::RemoveFile(P(dir.filePath("d"))));
    QVERIFY(QFileInfo(dir.filePath("d")).isDir());
}

void TestOsFiles::copyKeepsContentTimeAndPermissions()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("Presupuesto.exe");
    const QString to = dir.filePath("copia.exe");
    // Larger than one read buffer, not a multiple of it.
    QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, and varied bytes reveal a block that is
    // lost, repeated or out of place.
    QRandomGenerator gen(7);
    for (char &c : content)
        c = char(gen.bounded(256));
    WriteFile(from, content);
    QCOMPARE(chmod(from.toLocal8Bit().constData(), 0751), 0);
    SetTimes(from, 1600000000, 123456789);

    QVERIFY(os::CopyFileKeepingTime(P(from), P(to)));
    QCOMPARE(ReadFile(to), content);
    const struct stat s = StatOf(from), t = StatOf(to);
    QCOMPARE(t.st_mtim.tv_sec, s.st_mtim.tv_sec);
    // The copy keeps the nanoseconds too, though LastWriteTime drops them. The direct comparison
    // is needed to see it.
    QCOMPARE(t.st_mtim.tv_nsec, s.st_mtim.tv_nsec);
    QCOMPARE(os::LastWriteTime(P(to)), os::LastWriteTime(P(from)));
    QCOMPARE(int(t.st_mode & 0777), 0751);
    QCOMPARE(ReadFile(from), content);
}

void TestOsFiles::copyReplacesAnExistingDestination()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("nuevo");
    const QString to = dir.filePath("viejo");
    WriteFile(from, "corto");
    // Longer than the new content, so bytes left over from the old file would show up after
    // "corto".
    WriteFile(to, "un contenido anterior bastante más largo");
    QCOMPARE(chmod(to.toLocal8Bit().constData(), 0600), 0);
    QCOMPARE(chmod(from.toLocal8Bit().constData(), 0755), 0);
    QVERIFY(os::CopyFileKeepingTime(P(from), P(to)));
    QCOMPARE(ReadFile(to), QByteArray("corto"));
    // The mode comes from the source as well: the old 0600 does not survive.
    QCOMPARE(int(StatOf(to).st_mode & 0777), 0755);
}

void TestOsFiles::copyRefusals_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("missing source") << "missing" << "dest";
    QTest::newRow("source is a folder") << "folder" << "dest";
    QTest::newRow("destination folder missing") << "source" << "nofolder/dest";
    // Opening the destination for writing would empty the source when both are the same file,
    // whether named directly or reached through a link.
    QTest::newRow("destination is the source") << "source" << "source";
    QTest::newRow("destination is the source by a link") << "source" << "link";
    QTest::newRow("destination is a folder") << "source" << "folder";
}

void TestOsFiles::copyRefusals()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTemporaryDir dir;
    WriteFile(dir.filePath("source"), "original");
    QVERIFY(QDir().mkdir(dir.filePath("folder")));
    QVERIFY(QFile::link(dir.filePath("source"), dir.filePath("link")));
    // Compared again after the refusal, so that a destination begun and then abandoned would be
    // noticed.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QVERIFY(!os::CopyFileKeepingTime(P(dir.filePath(from)), P(dir.filePath(to))));
    QCOMPARE(ReadFile(dir.filePath("source")), QByteArray("original"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestOsFiles::copyFailingPartWayLeavesNoFile()
{
    // A copy cut short must not leave a shorter file that passes for the executable.
    QTemporaryDir dir;
    const QString from = dir.filePath("grande");
    const QString to = dir.filePath("copia");
    WriteFile(from, QByteArray(1024 * 1024, 'x'));
    QProcess probe;
    // The file size limit applies to a whole process and, once the hard limit is lowered, an
    // ordinary user cannot raise it again, so a separate program makes the copy. It allows 65536
    // bytes of a file of 1048576, which makes a write fail well after the start.
    probe.start(QStringLiteral(OS_PROBE), {"copy-limited", from, to, "65536"});
    QVERIFY(probe.waitForFinished(30000));
    // The program ends with 0 even when the copy fails and reports the result on its output. Any
    // other code means that the limit was not set or the program did not run as intended.
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(probe.readAllStandardOutput(), QByteArray("failed"));
    QVERIFY(!QFile::exists(to));
}

void TestOsFiles::replaceWithCopy()
{
    QFETCH(bool, nameless);
    os::UseNamelessFilesForTests(nameless);
    // Runs on every way out, including the early return of a failed check, so later tests find the
    // switch in its usual state.
    const auto reset = qScopeGuard([] { os::UseNamelessFilesForTests(true); });
    QTemporaryDir dir;
    const QString from = dir.filePath("servidor.exe");
    const QString to = dir.filePath("local/bienes.exe");
    QVERIFY(QDir().mkpath(dir.filePath("local")));
    WriteFile(from, QByteArray(200000, 'n'));
    QCOMPARE(chmod(from.toLocal8Bit().constData(), 0751), 0);
    SetTimes(from, 1600000000, 0);
    WriteFile(to, "la copia vieja");

    // The last argument is the length the source is expected to have; the copy is made only if it
    // matches.
    QVERIFY(os::ReplaceWithCopy(P(from), P(to), 200000));
    QCOMPARE(ReadFile(to), QByteArray(200000, 'n'));
    QCOMPARE(StatOf(to).st_mtim.tv_sec, time_t(1600000000));
    QCOMPARE(int(StatOf(to).st_mode & 0777), 0751);
    // Hidden files are listed too, so a temporary file left beside the copy would be seen.
    QCOMPARE(QDir(dir.filePath("local")).entryList(QDir::Files | QDir::Hidden), QStringList{"bienes.exe"});
    // Onto the source itself, or over a folder: refused, nothing touched.
    QVERIFY(!os::ReplaceWithCopy(P(from), P(from), 200000));
    QCOMPARE(ReadFile(from), QByteArray(200000, 'n'));
    QVERIFY(!os::ReplaceWithCopy(P(from), P(dir.filePath("local")), 200000));
}

void TestOsFiles::replaceWithCopyOfAnotherLengthLeavesTheOld()
{
    QFETCH(bool, nameless);
    os::UseNamelessFilesForTests(nameless);
    const auto reset = qScopeGuard([] { os::UseNamelessFilesForTests(true); });
    QTemporaryDir dir;
    const QString from = dir.filePath("servidor.exe");
    const QString to = dir.filePath("bienes.exe");
    WriteFile(from, QByteArray(5000, 'n'));
    WriteFile(to, "la copia vieja");
    // One byte more than the source has is enough to refuse, and the old copy stays in place
    // complete.
    QVERIFY(!os::ReplaceWithCopy(P(from), P(to), 5001)); // the server's file changed meanwhile
    QCOMPARE(ReadFile(to), QByteArray("la copia vieja"));
    // entryList sorts by name, which is why the expected order is fixed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"bienes.exe", "servidor.exe"}));
}

// Two users (or sessions) refreshing the same copy at once: each finished copy replaces it whole.
void TestOsFiles::concurrentReplacesEachPutAWholeCopy()
{
    QFETCH(bool, nameless);
    os::UseNamelessFilesForTests(nameless);
    const auto reset = qScopeGuard([] { os::UseNamelessFilesForTests(true); });
    QTemporaryDir dir;
    const QString to = dir.filePath("local/bienes.exe");
    QVERIFY(QDir().mkpath(dir.filePath("local")));
    constexpr int kCopiers = 4;
    constexpr qsizetype kLength = 1 << 20;
    // Each source is 1 MiB of a single letter, from 'a' to 'd', so any mixture of two copies can
    // be recognised in the result.
    for (int i = 0; i < kCopiers; ++i)
        WriteFile(dir.filePath(QString("s%1").arg(i)), QByteArray(kLength, char('a' + i)));
    std::vector<std::thread> copiers;
    // Each thread adds to its own slot, so no lock is needed. The counts are compared in the main
    // thread after the joins, since a check that returns inside a thread would not end the test.
    std::vector<int> failures(kCopiers, 0);
    for (int i = 0; i < kCopiers; ++i)
        copiers.emplace_back([&, i] {
            const fs::path from = P(dir.filePath(QString("s%1").arg(i)));
            // Twenty rounds in each of four threads make 80 replacements of the same name, so they
            // overlap many times.
            for (int n = 0; n < 20; ++n)
                failures[std::size_t(i)] += os::ReplaceWithCopy(from, P(to), kLength) ? 0 : 1;
        });
    for (std::thread &t : copiers)
        t.join();
    QCOMPARE(failures, std::vector<int>(kCopiers, 0));
    const QByteArray last = ReadFile(to);
    QCOMPARE(last.size(), kLength);
    // Every byte must equal the first. Which letter it is depends on the copy that finished last
    // and does not matter.
    QCOMPARE(last.count(last.front()), kLength);
    QCOMPARE(QDir(dir.filePath("local")).entryList(QDir::Files | QDir::Hidden), QStringList{"bienes.exe"});
}

void TestOsFiles::writeFileDurably()
{
    QFETCH(bool, nameless);
    os::UseNamelessFilesForTests(nameless);
    const auto reset = qScopeGuard([] { os::UseNamelessFilesForTests(true); });
    QTemporaryDir dir;
    const QString file = dir.filePath("nueva/carpeta/estado.ini");
    // The two folders above the file do not exist yet, so the write has to create them.
    QVERIFY(os::WriteFileDurably(P(file), "uno"));
    QVERIFY(os::WriteFileDurably(P(file), "dos, más largo"));
    QCOMPARE(ReadFile(file), QByteArray("dos, más largo"));
    QCOMPARE(QDir(dir.filePath("nueva/carpeta")).entryList(QDir::Files | QDir::Hidden), QStringList{"estado.ini"});
    // A folder already has this name; the write must fail and not replace it.
    QVERIFY(!os::WriteFileDurably(P(dir.filePath("nueva")), "una carpeta en su lugar"));
}

// Opening creates a missing file but not a missing folder, and leaves existing content untouched.
// "<unreadable>" is what ReadFile returns when there is nothing it can open.
void TestOsFiles::openForAppend_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QByteArray>("contentAfter");
    QTest::newRow("new file is created empty") << "none" << true << QByteArray("");
    QTest::newRow("existing file is left as it is") << "file" << true << QByteArray("registro previo\n");
    // Expected to fail for every account, with no exception for the superuser, whom the permission
    // bits alone would not stop.
    QTest::newRow("read-only file") << "readonly" << false << QByteArray("registro previo\n");
    QTest::newRow("folder missing") << "nofolder" << false << QByteArray("<unreadable>");
    QTest::newRow("a folder of that name") << "folder" << false << QByteArray("<unreadable>");
    // Opening a fifo for writing normally blocks until someone reads from it, so the call must
    // return with a refusal instead of waiting.
    QTest::newRow("fifo without reader does not hang") << "fifo" << false << QByteArray("<unreadable>");
}

void TestOsFiles::openForAppend()
{
    QFETCH(QString, setup);
    QFETCH(bool, opened);
    QFETCH(QByteArray, contentAfter);
    QTemporaryDir dir;
    QString path = dir.filePath("Test.log");
    if (setup == QLatin1String("file") || setup == QLatin1String("readonly"))
        WriteFile(path, "registro previo\n");
    if (setup == QLatin1String("readonly"))
        QCOMPARE(chmod(path.toLocal8Bit().constData(), 0444), 0);
    if (setup == QLatin1String("nofolder"))
        path = dir.filePath("sql rpt/Test.log");
    if (setup == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    if (setup == QLatin1String("fifo"))
        QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);

    QCOMPARE(os::OpenForAppend(P(path)), opened);
    // Reading the fifo back would block in turn, as nobody writes to it.
    if (setup != QLatin1String("fifo"))
        QCOMPARE(ReadFile(path), contentAfter);
}

// No window system is needed, but the application object it creates is: executableFolder asks it
// for its folder.
QTEST_GUILESS_MAIN(TestOsFiles)
#include "tst_os_files.moc"
