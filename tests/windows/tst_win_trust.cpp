// Which local copies the launcher trusts on Windows: by the owner's SID, the DACL's allow entries
// and reparse points, as Windows documents them. Under wine, owners and ACLs are only partly
// there; each place where wine answers otherwise is named here, never worked around in the
// product.
#include "launch/CopiaConfiable.h"
#include "platform/os/Os.h"
#include "platform/os/Trust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

namespace {

bool UnderWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

std::wstring W(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

std::filesystem::path P(const QString &path)
{
    return std::filesystem::path(W(path));
}

QString UserSid()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    wchar_t *text = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text);
    const QString sid = QString::fromWCharArray(text);
    LocalFree(text);
    return sid;
}

// Gives the entry the DACL (protected: nothing inherited) and, when one is named, the owner,
// of a security descriptor in SDDL; the user's SID stands for "%U".
bool SetSecurity(const QString &path, QString sddl)
{
    sddl.replace(QStringLiteral("%U"), UserSid());
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<const wchar_t *>(sddl.utf16()),
                                                              SDDL_REVISION_1, &sd, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    PSID owner = nullptr;
    GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
    GetSecurityDescriptorOwner(sd, &owner, &defaulted);
    SECURITY_INFORMATION what = 0;
    if (present)
        what |= DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;
    if (owner != nullptr)
        what |= OWNER_SECURITY_INFORMATION;
    std::wstring w = W(path);
    const DWORD rc = SetNamedSecurityInfoW(w.data(), SE_FILE_OBJECT, what, owner, nullptr, dacl, nullptr);
    LocalFree(sd);
    return rc == ERROR_SUCCESS;
}

void WriteFile(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("MZ");
}

// The entry's owner and DACL as SDDL.
[[maybe_unused]] QString Sddl(const QString &path)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring w = W(path);
    if (GetNamedSecurityInfoW(w.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return {};
    wchar_t *text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1,
                                                         OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text,
                                                         nullptr);
    const QString s = QString::fromWCharArray(text);
    LocalFree(text);
    LocalFree(sd);
    return s;
}

// Wine keeps no security descriptor of its own for a file: it derives one from the Unix owner and
// mode (owner: always the user; DACL: the user, SYSTEM, and Everyone from the mode's "others"
// bits). An owner set, an entry for a group or another account, a missing DACL, inheritable
// entries and the protected flag are accepted and then not there.
constexpr const char *kWineSecurity = "wine derives owner and DACL from the Unix owner and mode";

// An account that is not the user, nor any administrator: a made-up domain account.
constexpr const char *kOther = "S-1-5-21-1111111111-2222222222-3333333333-1234";

} // namespace

class TestWinTrust : public QObject {
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void linkIsNeverTrustedNorFollowed();
    void folders_data();
    void folders();
    void privateFolder();
    void plantedCopyGivesWayToTheUsersOwn();
};

void TestWinTrust::files_data()
{
    QTest::addColumn<QString>("sddl"); // "" keeps what the file got when created
    QTest::addColumn<int>("trust");
    QTest::addColumn<bool>("wineDeparts"); // wine's answer differs from Windows'
    using T = os::Trust;
    // Administrators, SYSTEM and the user write; the users read and run: an installed copy.
    const QString installed = "D:(A;;FA;;;BA)(A;;FA;;;SY)(A;;FA;;;%U)(A;;0x1200a9;;;BU)";
    QTest::newRow("the user's, as created") << "" << int(T::Trusted) << false;
    QTest::newRow("readable and runnable by users") << installed << int(T::Trusted) << false;
    QTest::newRow("owned by Administrators") << "O:BA" + installed << int(T::Trusted) << false;
    QTest::newRow("owned by SYSTEM") << "O:SY" + installed << int(T::Trusted) << false;
    QTest::newRow("everyone may write") << "D:(A;;FA;;;WD)" << int(T::OthersMayWrite) << false;
    QTest::newRow("users may modify") << "D:(A;;FA;;;%U)(A;;0x1301bf;;;BU)" << int(T::OthersMayWrite) << true;
    QTest::newRow("another account may append") << QString("D:(A;;FA;;;%U)(A;;0x4;;;%1)").arg(kOther)
                                                  << int(T::OthersMayWrite) << true;
    QTest::newRow("no DACL at all") << "D:NO_ACCESS_CONTROL" << int(T::OthersMayWrite) << true;
    // Windows lets only a holder of the restore privilege give a file to another account; where
    // the owner is set, the copy is another account's.
    QTest::newRow("owned by another account") << QString("O:%1").arg(kOther) + installed << int(T::ForeignOwner)
                                              << true;
}

void TestWinTrust::files()
{
    QFETCH(QString, sddl);
    QFETCH(int, trust);
    QFETCH(bool, wineDeparts);
    QTemporaryDir dir;
    const QString file = dir.filePath("Presupuesto.exe");
    WriteFile(file);
    if (!sddl.isEmpty() && !SetSecurity(file, sddl)) {
        if (sddl.startsWith("O:S-1-5-21"))
            QSKIP("this account may not give a file to another one (no restore privilege)");
        QFAIL("the security descriptor could not be set");
    }
    const os::TrustReport report = os::FileTrust(P(file));
    if (wineDeparts && UnderWine())
        QEXPECT_FAIL("", kWineSecurity, Continue);
    QCOMPARE(int(report.trust), trust);
    if (report.trust == os::Trust::ForeignOwner)
        QCOMPARE(QString::fromStdString(report.owner), QString::fromLatin1(kOther)); // no name: its SID
}

// A symbolic link in the copy's place, to another account's read-only file: never trusted, and
// the read-only test and clearing answer for the link itself.
void TestWinTrust::linkIsNeverTrustedNorFollowed()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("ajeno.exe");
    const QString link = dir.filePath("Presupuesto.exe");
    WriteFile(target);
    QVERIFY(SetFileAttributesW(W(target).c_str(), FILE_ATTRIBUTE_READONLY));
    const auto writable = qScopeGuard([&] { SetFileAttributesW(W(target).c_str(), FILE_ATTRIBUTE_NORMAL); });
    if (!CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        QSKIP("this account may not create symbolic links");
    const DWORD attributes = GetFileAttributesW(W(link).c_str());
    if (UnderWine() && attributes == INVALID_FILE_ATTRIBUTES)
        QEXPECT_FAIL("", "wine creates the link but cannot look it up afterwards", Abort);
    QVERIFY(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);

    QCOMPARE(int(os::FileTrust(P(link)).trust), int(os::Trust::NotPlain));
    QCOMPARE(os::EntryStatus(P(link))->length, std::optional<std::uint64_t>());
    QCOMPARE(os::IsReadOnly(P(link)), std::optional<bool>(false));
    QVERIFY(!os::ClearReadOnly(P(link)));
    QVERIFY((GetFileAttributesW(W(target).c_str()) & FILE_ATTRIBUTE_READONLY) != 0);
}

void TestWinTrust::folders_data()
{
    QTest::addColumn<QString>("sddl");
    QTest::addColumn<int>("trust");
    QTest::addColumn<bool>("givesOthersWrite");
    QTest::addColumn<bool>("wineDeparts");
    using T = os::Trust;
    // The shape the README asks for: users may add files and folders; each file is its creator's.
    const QString shared = "D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICIIO;FA;;;CO)(A;OICI;0x1200a9;;;BU)(A;;0x6;;;BU)";
    QTest::newRow("users add, creators own") << shared << int(T::Trusted) << false << false;
    QTest::newRow("owned by Administrators") << "O:BA" + shared << int(T::Trusted) << false << false;
    // Everyone may delete or rename what they did not create.
    QTest::newRow("everyone has full control") << "D:(A;OICI;FA;;;BA)(A;OICI;FA;;;%U)(A;OICI;FA;;;WD)"
                                               << int(T::OthersMayWrite) << true << false;
    QTest::newRow("users have full control") << "D:(A;OICI;FA;;;BA)(A;OICI;FA;;;BU)" << int(T::OthersMayWrite)
                                             << true << true;
    QTest::newRow("users may change the ACL") << "D:(A;OICI;FA;;;BA)(A;;0x40000;;;BU)" << int(T::OthersMayWrite)
                                              << false << true;
    // Files made in it come out modifiable by every authenticated user; the folder's own entries
    // let no one remove what others made.
    QTest::newRow("files inherit modify for all")
        << "D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;;0x1201bf;;;AU)(A;OICIIO;0x1301bf;;;AU)" << int(T::Trusted) << true
        << true;
}

void TestWinTrust::folders()
{
    QFETCH(QString, sddl);
    QFETCH(int, trust);
    QFETCH(bool, givesOthersWrite);
    QFETCH(bool, wineDeparts);
    QTemporaryDir dir;
    const QString folder = dir.filePath("VeltoLocal");
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(SetSecurity(folder, sddl));
    const bool departs = wineDeparts && UnderWine();
    if (departs)
        QEXPECT_FAIL("", kWineSecurity, Continue);
    QCOMPARE(int(os::FolderTrust(P(folder)).trust) * 2 + int(os::FolderGivesOthersWrite(P(folder))),
             trust * 2 + int(givesOthersWrite));
    QCOMPARE(int(os::FileTrust(P(folder)).trust), int(os::Trust::NotPlain));
}

void TestWinTrust::privateFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("propia");
    QVERIFY(os::MakePrivateFolder(P(folder)));
    QVERIFY(os::MakePrivateFolder(P(folder))); // there already
    // Protected: the user, Administrators and SYSTEM, and nothing inherited from above.
    PSECURITY_DESCRIPTOR sd = nullptr;
    PACL dacl = nullptr;
    std::wstring w = W(folder);
    QCOMPARE(GetNamedSecurityInfoW(w.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                   nullptr, &sd),
             DWORD(ERROR_SUCCESS));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    QVERIFY(GetSecurityDescriptorControl(sd, &control, &revision));
    wchar_t *text = nullptr;
    QVERIFY(ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                                 &text, nullptr));
    const QString got = QString::fromWCharArray(text);
    LocalFree(text);
    LocalFree(sd);
    if (UnderWine())
        QEXPECT_FAIL("", kWineSecurity, Continue);
    QCOMPARE(got, "D:P(A;OICI;FA;;;" + UserSid() + ")(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)");
    QCOMPARE(int(os::FolderTrust(P(folder)).trust), int(os::Trust::Trusted));
    // A file in the way is not taken for it.
    WriteFile(dir.filePath("archivo"));
    QVERIFY(!os::MakePrivateFolder(P(dir.filePath("archivo"))));
}

// A copy that another account may write (here through its ACL, which wine keeps; the owner is
// the product's other test) is never the one started: the user's own folder gets its own.
void TestWinTrust::plantedCopyGivesWayToTheUsersOwn()
{
    QTemporaryDir dir;
    const QString local = dir.filePath("VeltoLocal");
    QVERIFY(QDir().mkdir(local));
    QVERIFY(SetSecurity(local,
                        "D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICIIO;FA;;;CO)(A;OICI;0x1200a9;;;BU)(A;;0x6;;;BU)"
                        "(A;;FA;;;%U)"));
    const QString localWin = QDir::toNativeSeparators(local);
    const QString user = QString::fromStdString(os::UserName());
    QVERIFY(!user.isEmpty());

    QCOMPARE(ElegirCopiaLocal(localWin, "Presupuesto.exe"), localWin + "\\Presupuesto.exe"); // none yet
    WriteFile(local + "/Presupuesto.exe");
    QVERIFY(SetSecurity(local + "/Presupuesto.exe", "D:(A;;FA;;;%U)(A;;FA;;;WD)"));
    const QString own = localWin + "\\" + user + "\\Presupuesto.exe";
    QCOMPARE(ElegirCopiaLocal(localWin, "Presupuesto.exe"), own);
    QCOMPARE(int(os::FolderTrust(P(local + "/" + user)).trust), int(os::Trust::Trusted));

    // A folder that lets everyone delete what others made: no local copy at all.
    QVERIFY(SetSecurity(local, "D:(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)(A;OICI;FA;;;%U)"));
    QCOMPARE(ElegirCopiaLocal(localWin, "Presupuesto.exe"), QString());
}

QTEST_GUILESS_MAIN(TestWinTrust)
#include "tst_win_trust.moc"
