/*
 * Checks how settings are located, read and parsed, from plain text up to whole lookups through
 * os::Setting. The lookup tests write an ini file into a temporary folder, point VELTO_CONFIG at
 * it, call os::Setting and compare the result with what was expected. That variable belongs to the
 * whole process, so those tests save it first and put it back before comparing results. The
 * quoting and repeated-key tests touch neither files nor the environment: they hand text straight
 * to os::ini::Parse and examine the entries it returns.
 */
#include "platform/os/IniFile.h"
#include "platform/os/InstallationSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Fallback passed to lookups that may find nothing. No test file contains this text, so getting it
// back means the key was not found, while an empty result means the key exists with an empty
// value.
const QString kMissing = QStringLiteral("<fallback>");

// Replaces the content in place: Truncate keeps the same file and drops its old text, unlike the
// rename used later. Closing flushes the buffer, so the next lookup can see the whole text.
void Write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(text), text.size());
    f.close();
}

// Looks up k in [s] of whatever file VELTO_CONFIG names at that moment, so the caller must set the
// variable first.
std::string Value()
{
    return os::Setting("s", "k", kMissing.toStdString());
}

} // namespace

// Qt Test finds the private slots through the moc data and runs them in the order declared. A slot
// ending in _data is not a test itself: it fills the table for the slot of the same name, which
// then runs once per row.
class TestOsSettings : public QObject {
    Q_OBJECT

private slots:
    void setting_data();
    void setting();
    void missingFileGivesTheFallback();
    void editsOfASettledFileCount();
    void settingsPath();
    void quotedValuesRoundTrip_data();
    void quotedValuesRoundTrip();
    void repeatedKeys_data();
    void repeatedKeys();
};

void TestOsSettings::setting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray installation = "; installation settings\n"
                                    "[database]\n"
                                    "password_prefix = V                    ; the letter\n"
                                    "verifier_user = usuario_verificador\n"
                                    "verifier_password = abcdefgh\n"
                                    "oledb_data_source = Oracle\n"
                                    "\n"
                                    "# links\n"
                                    "[links]\n"
                                    "url_velto = www.velto.com.ar\n"
                                    "url_nolfe_web = www.velto.com.ar/suitevelto\n"
                                    "[launch]\n"
                                    "local_folder = /var/lib/velto/VeltoLocal\n";
    QTest::newRow("inline comment after blanks") << installation << "database" << "password_prefix" << "V";
    QTest::newRow("plain value") << installation << "database" << "verifier_password" << "abcdefgh";
    QTest::newRow("value with a path") << installation << "links" << "url_nolfe_web" << "www.velto.com.ar/suitevelto";
    QTest::newRow("other section") << installation << "launch" << "local_folder" << "/var/lib/velto/VeltoLocal";
    // The key does exist in [database], so a lookup that ignored the section would return
    // usuario_verificador here.
    QTest::newRow("key in another section only") << installation << "links" << "verifier_user" << kMissing;
    QTest::newRow("missing key") << installation << "links" << "url_zurpa" << kMissing;
    QTest::newRow("missing section") << installation << "otra" << "url_velto" << kMissing;
    QTest::newRow("names ignore case") << installation << "DataBase" << "Verifier_User" << "usuario_verificador";

    QTest::newRow("blanks and tabs trimmed") << QByteArray("[s]\n \t k \t=\t v w \t\n") << "s" << "k" << "v w";
    QTest::newRow("CRLF line ends") << QByteArray("[s]\r\nk = v\r\n") << "s" << "k" << "v";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[s]\nk=v\n") << "s" << "k" << "v";
    QTest::newRow("no final line end") << QByteArray("[s]\nk=v") << "s" << "k" << "v";
    QTest::newRow("empty value is a value") << QByteArray("[s]\nk =\n") << "s" << "k" << "";
    QTest::newRow("only a comment is empty") << QByteArray("[s]\nk = ; nothing\n") << "s" << "k" << "";
    QTest::newRow("';' inside a word is kept") << QByteArray("[s]\nk = a;b#c\n") << "s" << "k" << "a;b#c";
    QTest::newRow("'=' in the value") << QByteArray("[s]\nk = a=b\n") << "s" << "k" << "a=b";
    QTest::newRow("quoted keeps blanks and ';'") << QByteArray("[s]\nk = \" a ; b \" ; c\n") << "s" << "k"
                                                 << " a ; b ";
    // Without a closing quote the opening one is ordinary text, so the usual comment rule applies:
    // \"abc ; c is cut before the semicolon and the quote stays in the value.
    QTest::newRow("quote without its end") << QByteArray("[s]\nk = \"abc ; c\n") << "s" << "k" << "\"abc";
    QTest::newRow("backslash kept") << QByteArray("[s]\nk = \"C:\\VeltoLocal\"\n") << "s" << "k"
                                    << "C:\\VeltoLocal";
    QTest::newRow("last of a repeated key") << QByteArray("[s]\nk=1\nk=2\n") << "s" << "k" << "2";
    // Section and key names both match without regard to case, and the last match wins: a is read
    // from [database], then b from [DATABASE] replaces it.
    QTest::newRow("override appended in a repeated section, other case")
        << QByteArray("[database]\nverifier_user = a\n[links]\nx=1\n[DATABASE]\nVerifier_User = b\n") << "database"
        << "verifier_user" << "b";
    QTest::newRow("a repeat in another section is no override")
        << QByteArray("[s]\nk=1\n[t]\nk=2\n") << "s" << "k" << "1";
    QTest::newRow("repeated section continues")
        << QByteArray("[s]\na=1\n[t]\nb=2\n[s]\nc=3\n") << "s" << "c" << "3";
    // Blanks inside the brackets are dropped and the text after the closing bracket is ignored, so
    // this header names s.
    QTest::newRow("section name trimmed") << QByteArray("[  s  ] trailing\nk=v\n") << "s" << "k" << "v";
    // Keys above the first header belong to the section with the empty name.
    QTest::newRow("key before any section") << QByteArray("k=v\n[s]\n") << "" << "k" << "v";
    QTest::newRow("commented-out key") << QByteArray("[s]\n;k=v\n#k=w\n") << "s" << "k" << kMissing;
    QTest::newRow("line without '=' ignored") << QByteArray("[s]\njunk\nk=v\n") << "s" << "k" << "v";
    QTest::newRow("empty key ignored") << QByteArray("[s]\n = v\n") << "s" << "" << kMissing;
    // The broken header does not end the current section, so k still belongs to s.
    QTest::newRow("unclosed section ignored") << QByteArray("[s]\n[t\nk=v\n") << "s" << "k" << "v";
}

void TestOsSettings::setting()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("velto.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    const QByteArray saved = qgetenv("VELTO_CONFIG");
    qputenv("VELTO_CONFIG", path.toLocal8Bit());
    const std::string value = os::Setting(section.toStdString(), key.toStdString(), kMissing.toStdString());
    // Restored before the comparison because a failing QCOMPARE returns from the function at once
    // and would leave the variable pointing at this row's file.
    qputenv("VELTO_CONFIG", saved);
    QCOMPARE(QString::fromStdString(value), expected);
}

void TestOsSettings::missingFileGivesTheFallback()
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("VELTO_CONFIG");
    qputenv("VELTO_CONFIG", dir.filePath("none.ini").toLocal8Bit());
    const std::string value = os::Setting("database", "verifier_user", "usuario_verificador");
    // The same lookup with a different fallback shows that the first fallback was not remembered
    // as the key's value.
    const std::string otherFallback = os::Setting("database", "verifier_user", "x");
    qputenv("VELTO_CONFIG", dir.path().toLocal8Bit()); // a folder, not a file
    const std::string fromFolder = os::Setting("database", "verifier_user", "usuario_verificador");
    qputenv("VELTO_CONFIG", saved);
    QCOMPARE(value, std::string("usuario_verificador"));
    QCOMPARE(otherFallback, std::string("x"));
    QCOMPARE(fromFolder, std::string("usuario_verificador"));
}

void TestOsSettings::editsOfASettledFileCount()
{
    // A file left alone for a few seconds is answered from its last reading; each kind of edit
    // must still count at the next call.
    QTemporaryDir dir;
    const QString path = dir.filePath("velto.ini");
    const QByteArray file = path.toLocal8Bit();
    Write(path, "[s]\nk = uno\n");
    struct stat first {};
    // The times must be taken before the first rewrite, since they are put back after it.
    QCOMPARE(stat(file.constData(), &first), 0);
    const QByteArray saved = qgetenv("VELTO_CONFIG");
    qputenv("VELTO_CONFIG", file);
    // Lets the file grow old enough to count as settled, so the edits below are tried against a
    // remembered reading.
    QThread::sleep(3);
    const std::string settled = Value();
    const std::string again = Value();

    // Same length, and the modification time put back as it was.
    Write(path, "[s]\nk = dos\n");
    const timespec times[2] = {first.st_atim, first.st_mtim};
    // Both texts are 12 bytes long and the file is rewritten in place, so size, modification time
    // and inode now match the first version. The change time cannot be set this way and still
    // moves forward.
    QCOMPARE(utimensat(AT_FDCWD, file.constData(), times, 0), 0);
    const std::string sameLengthAndTime = Value();
    Write(path, "[s]\nk = tres valores\n");
    const std::string rewritten = Value();
    Write(path + ".nuevo", "[s]\nk = cuatro\n");
    // Renaming over the path puts a different file there, with its own inode, instead of changing
    // the old one's content.
    QCOMPARE(std::rename((path + ".nuevo").toLocal8Bit().constData(), file.constData()), 0);
    const std::string replaced = Value();
    QVERIFY(QFile::remove(path));
    const std::string removed = Value();
    qputenv("VELTO_CONFIG", saved);

    QCOMPARE(settled, std::string("uno"));
    QCOMPARE(again, std::string("uno"));
    QCOMPARE(sameLengthAndTime, std::string("dos"));
    QCOMPARE(rewritten, std::string("tres valores"));
    QCOMPARE(replaced, std::string("cuatro"));
    QCOMPARE(removed, kMissing.toStdString());
}

void TestOsSettings::settingsPath()
{
    const QByteArray saved = qgetenv("VELTO_CONFIG");
    qputenv("VELTO_CONFIG", "/srv/velto/velto.ini");
    const std::string set = os::SettingsPath();
    // A variable that is set but empty must give the same default path as one that is not set.
    qputenv("VELTO_CONFIG", "");
    const std::string empty = os::SettingsPath();
    qunsetenv("VELTO_CONFIG");
    const std::string unset = os::SettingsPath();
    qputenv("VELTO_CONFIG", saved);
    QCOMPARE(set, std::string("/srv/velto/velto.ini"));
    QCOMPARE(empty, std::string("/etc/velto/velto.ini"));
    QCOMPARE(unset, std::string("/etc/velto/velto.ini"));
}

void TestOsSettings::quotedValuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("blank") << " ";
    QTest::newRow("empty") << "";
    QTest::newRow("comment characters") << " ; # ";
    QTest::newRow("quotes and backslashes") << "\"\\\"\\\\x\\";
    QTest::newRow("non-ASCII") << "año €";
}

void TestOsSettings::quotedValuesRoundTrip()
{
    QFETCH(QString, value);
    const std::string v = value.toStdString();
    const auto entries = os::ini::Parse("[s]\nk = " + os::ini::Quote(v) + "\n");
    // Comparing with an optional keeps a missing key apart from an empty value, which matters for
    // the empty row.
    QCOMPARE(os::ini::Find(entries, "s", "k"), std::optional<std::string>(v));
}

void TestOsSettings::repeatedKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // "section/key" as first written
    QTest::newRow("none") << QByteArray("[s]\na=1\nb=2\n[t]\na=3\n") << QStringList{};
    // Here a is written three times and b twice, yet each is reported once.
    QTest::newRow("twice and three times, named once each")
        << QByteArray("[s]\na=1\nb=1\na=2\nb=2\na=3\n") << QStringList{"s/a", "s/b"};
    QTest::newRow("across a repeated section, in another case")
        << QByteArray("[database]\nverifier_password=x\n[links]\n[Database]\nVERIFIER_PASSWORD=y\n")
        << QStringList{"database/verifier_password"};
    QTest::newRow("commented-out copy is no repeat") << QByteArray("[s]\na=1\n;a=2\n") << QStringList{};
}

void TestOsSettings::repeatedKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QStringList found;
    for (const os::ini::Entry &e : os::ini::RepeatedKeys(os::ini::Parse(text.toStdString())))
        found << QString::fromStdString(e.section + "/" + e.key);
    // The list comparison also checks the order of the entries and their spelling, which must be
    // that of the first occurrence.
    QCOMPARE(found, expected);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOsSettings)
#include "tst_os_settings.moc"
