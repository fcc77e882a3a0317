/*
 * Checks how regional items (date pattern, separators, currency) are read, stored and shared
 * between programs of one user. Before each test a fresh configuration folder is set up and
 * announced through XDG_CONFIG_HOME, both to this process and to the environment handed to a
 * helper program, so the two meet in the same profile file. Tests store values on one side and
 * read them on the other, or look at the file itself to see whether it was created, replaced or
 * left alone. The date conversion is checked apart from this, as plain functions from a strftime
 * format to text.
 */
#include "platform/os/RegionalProfile.h"
#include "platform/os/posix/DatePattern.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <sys/stat.h>
#include <memory>

using namespace os;

namespace {

const QString kProbe = QStringLiteral(OS_PROBE);

QString Get(int item)
{
    char buffer[256];
    const int n = GetLocaleInfoA(kLocaleUserDefault, item, buffer, sizeof buffer);
    return n > 0 ? QString::fromUtf8(buffer) : QStringLiteral("<none>");
}

bool Set(int item, const QString &value)
{
    return SetLocaleInfoA(kLocaleUserDefault, item, value.toUtf8().constData());
}

// Another program of the same user.
QByteArray Probe(const QProcessEnvironment &env, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kProbe, args);
    // A probe that hangs for 20 seconds or exits with an error yields a text no test expects, so
    // the caller's comparison fails and shows it.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return "<probe failed>";
    return p.readAllStandardOutput();
}

// The probe answers with the returned count and the value in brackets: "2[/]" is one byte plus its
// terminator.
QByteArray ProbeGet(const QProcessEnvironment &env, int item)
{
    return Probe(env, {"get", QString::number(item)});
}

} // namespace

class TestOsRegional : public QObject {
    Q_OBJECT

private slots:
    void init();
    void datePattern_data();
    void datePattern();
    void unstoredItemsReadTheEnvironmentsLocale_data();
    void unstoredItemsReadTheEnvironmentsLocale();
    void readingLeavesTheProcessLocaleAlone();
    void roundTripAcrossProcesses_data();
    void roundTripAcrossProcesses();
    void bufferContract();
    void unknownItemsAndLocales_data();
    void unknownItemsAndLocales();
    void refusedValuesLeaveTheStoredOne_data();
    void refusedValuesLeaveTheStoredOne();
    void writingOneItemKeepsTheOthers();
    void profileIsReplacedAsAWhole();
    void storingTheStoredValueLeavesTheProfileAlone();
    void profileFolderFollowsTheEnvironment();

private:
    // Replaced by init(), which also deletes the previous folder, so no stored item leaks from one
    // test or data row into the next.
    std::unique_ptr<QTemporaryDir> config_;
    // Environment for the probes. Tests that change a variable do so on a copy, which keeps this
    // one pointing at config_.
    QProcessEnvironment env_;
};

void TestOsRegional::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    // Calls made inside this process read the variable from here, whereas probes get theirs from
    // env_. Both must name the same folder, or the tests across processes would compare two
    // different profiles.
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_->path());
}

void TestOsRegional::datePattern_data()
{
    // The separator column holds the literal text between the first two fields, unquoted; with
    // nothing between them the expected answer is "/".
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("separator");
    QTest::newRow("day first") << "%d/%m/%Y" << "dd/MM/yyyy" << "/";
    QTest::newRow("C locale") << "%m/%d/%y" << "MM/dd/yy" << "/";
    QTest::newRow("dots") << "%d.%m.%Y" << "dd.MM.yyyy" << ".";
    QTest::newRow("iso composite") << "%F" << "yyyy-MM-dd" << "-";
    QTest::newRow("us composite") << "%D" << "MM/dd/yy" << "/";
    // Padding chooses the length of the field: %e and %-m have no leading zero and become the
    // one-letter d and M, where %d and %m become dd and MM.
    QTest::newRow("space-padded and unpadded") << "%e/%-m/%Y" << "d/M/yyyy" << "/";
    QTest::newRow("alternative digits") << "%Od/%Om/%Oy" << "dd/MM/yy" << "/";
    // The era's own year is written whole (2569 in the Thai calendar).
    QTest::newRow("year of the era") << "%d/%m/%Ey" << "dd/MM/yyyy" << "/";
    // Century and year in the century, in alternative digits or not, make the whole year.
    QTest::newRow("century and year, alternative digits") << "%OC%Oy %b %Od %A" << "yyyy MMM dd dddd" << " ";
    QTest::newRow("century and year, other text") << "%OC%Oy年%B%Od日" << "yyyy年MMMMdd日" << "年";
    QTest::newRow("century and year") << "%C%y-%m-%d" << "yyyy-MM-dd" << "-";
    // The dropped century takes no literal text with it, so the dot before it stays at the end of
    // the pattern.
    QTest::newRow("century alone is no field") << "%d.%m.%C" << "dd.MM." << ".";
    // What the profile could not store (a line break) becomes the blank it stands for.
    QTest::newRow("line breaks") << "%d\n%m\r\n%Y" << "dd MM  yyyy" << " ";
    QTest::newRow("new-line and tab conversions") << "%d%n%m%t%Y" << "dd MM yyyy" << " ";
    // Only the letters are quoted; the blanks made from the tab and the line break stay outside
    // the quotes. The separator is the same text without quotes.
    QTest::newRow("tab and line break between quoted letters") << "%d\tde\n%m" << "dd 'de' MM" << " de ";
    QTest::newRow("letters are quoted") << "%d de %B de %Y" << "dd 'de' MMMM 'de' yyyy" << " de ";
    QTest::newRow("non-ASCII literal") << "%Y年%m月%d日" << "yyyy年MM月dd日" << "年";
    // A quote is special in the pattern and is doubled, but it appears once in the separator. %%
    // leaves a single percent sign.
    QTest::newRow("quote and percent") << "%d'%m%%" << "dd''MM%" << "'";
    // %H and %M vanish while the colon between them remains, hence the lone ":" at the end.
    QTest::newRow("weekday, time dropped") << "%a %d %b %H:%M" << "ddd dd MMM :" << " ";
    QTest::newRow("no separator") << "%Y%m%d" << "yyyyMMdd" << "/";
    QTest::newRow("empty") << "" << "" << "/";
}

void TestOsRegional::datePattern()
{
    QFETCH(QString, format);
    QFETCH(QString, pattern);
    QFETCH(QString, separator);
    const std::string f = format.toStdString();
    QCOMPARE(QString::fromStdString(posix::WindowsDatePattern(f)), pattern);
    QCOMPARE(QString::fromStdString(posix::DateSeparator(f)), separator);
    // The guard must be able to write back what it read: no character the profile refuses.
    for (const QChar c : pattern + separator)
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(pattern));
}

void TestOsRegional::unstoredItemsReadTheEnvironmentsLocale_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::newRow("C") << "C";
    QTest::newRow("a locale that is not installed falls back to C") << "xx_YY.UTF-8";
}

void TestOsRegional::unstoredItemsReadTheEnvironmentsLocale()
{
    QFETCH(QString, lcAll);
    QProcessEnvironment env = env_;
    // LC_ALL outranks LANG and the other LC_ variables, so the outcome does not depend on how the
    // machine running the test is set up.
    env.insert(QStringLiteral("LC_ALL"), lcAll);
    QCOMPARE(ProbeGet(env, kLocaleShortDate), QByteArray("9[MM/dd/yy]"));
    QCOMPARE(ProbeGet(env, kLocaleDateSeparator), QByteArray("2[/]"));
    QCOMPARE(ProbeGet(env, kLocaleDecimal), QByteArray("2[.]"));
    // The C locale has no thousands separator. That is a successful answer holding only the
    // terminator, count 1, not a failure with count 0.
    QCOMPARE(ProbeGet(env, kLocaleThousand), QByteArray("1[]"));
    QCOMPARE(ProbeGet(env, kLocaleCurrency), QByteArray("1[]"));
    QCOMPARE(ProbeGet(env, kLocaleMonDecimal), QByteArray("1[]"));
    QCOMPARE(ProbeGet(env, kLocaleMonThousand), QByteArray("1[]"));
    // Reading alone must not create the profile; otherwise the system's values would be frozen
    // into it.
    QVERIFY(!QFile::exists(config_->filePath("velto/regional.ini")));
}

void TestOsRegional::readingLeavesTheProcessLocaleAlone()
{
    // Copied into a QByteArray because setlocale returns a pointer to storage that a later call
    // may overwrite.
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    // A null argument only asks for the thread's current locale and changes nothing.
    const locale_t threadBefore = uselocale(static_cast<locale_t>(nullptr));
    // Goes through both reading functions for each item, so the locale checks below cover the two
    // of them, and they must agree on the value.
    for (const int item : {kLocaleShortDate, kLocaleCurrency, kLocaleDateSeparator, kLocaleDecimal, kLocaleThousand,
                           kLocaleMonThousand, kLocaleMonDecimal})
        QCOMPARE(QString::fromStdString(LocaleValue(item)), Get(item));
    QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), before);
    QCOMPARE(uselocale(static_cast<locale_t>(nullptr)), threadBefore);
}

void TestOsRegional::roundTripAcrossProcesses_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("other");
    QTest::newRow("short date") << int(kLocaleShortDate) << "dd/MM/yyyy" << "d-M-yy";
    QTest::newRow("blank thousands separator") << int(kLocaleThousand) << " " << ",";
    // The outer blanks belong to the value; a file reader that trimmed them would return ","
    // instead.
    QTest::newRow("blanks around") << int(kLocaleMonDecimal) << " , " << ".";
    // An empty value that was stored must stay distinct from an item never stored, which would
    // fall back to the environment's locale.
    QTest::newRow("empty value") << int(kLocaleCurrency) << "" << "$";
    QTest::newRow("comment and quote characters") << int(kLocaleCurrency) << "a;b #\"c\\" << "\"\"";
    QTest::newRow("non-ASCII") << int(kLocaleCurrency) << "€" << "R$";
}

void TestOsRegional::roundTripAcrossProcesses()
{
    QFETCH(int, item);
    QFETCH(QString, value);
    QFETCH(QString, other);
    QVERIFY(Set(item, value));
    const QByteArray v = value.toUtf8();
    // The count is in UTF-8 bytes, not characters: "€" takes three, so the expected answer is
    // "4[€]".
    QCOMPARE(ProbeGet(env_, item), QByteArray::number(v.size() + 1) + '[' + v + ']');
    QCOMPARE(Get(item), value);

    QCOMPARE(Probe(env_, {"set", QString::number(item), other}), QByteArray("ok"));
    // The other program has just changed the profile, so this process must notice it and not
    // answer with the value it wrote and read a moment ago.
    QCOMPARE(Get(item), other);
    QCOMPARE(QString::fromStdString(LocaleValue(item)), other);
}

void TestOsRegional::bufferContract()
{
    const QByteArray forty(40, 'd');
    // Forty characters need 41 bytes with the terminator; the sizes below lie on either side of
    // that limit.
    QVERIFY(Set(kLocaleShortDate, QString::fromLatin1(forty)));

    char buffer[64];
    std::memset(buffer, ' ', sizeof buffer);
    // One byte too few: the call returns 0 and writes nothing at all, not even a cut value.
    QCOMPARE(GetLocaleInfoA(kLocaleUserDefault, kLocaleShortDate, buffer, 40), 0);
    QCOMPARE(QByteArray(buffer, sizeof buffer), QByteArray(64, ' '));

    QCOMPARE(GetLocaleInfoA(kLocaleUserDefault, kLocaleShortDate, buffer, 41), 41);
    QCOMPARE(QByteArray(buffer, 41), forty + '\0');
    // The 23 bytes after the terminator keep their blanks, so a larger buffer is not padded or
    // cleared.
    QCOMPARE(QByteArray(buffer + 41, 64 - 41), QByteArray(64 - 41, ' '));

    QCOMPARE(GetLocaleInfoA(kLocaleUserDefault, kLocaleShortDate, nullptr, 0), 41); // size query

    QVERIFY(Set(kLocaleShortDate, QString::fromLatin1(forty.left(39))));
    QCOMPARE(GetLocaleInfoA(kLocaleUserDefault, kLocaleShortDate, buffer, 40), 40);
    QCOMPARE(QByteArray(buffer), forty.left(39));
}

void TestOsRegional::unknownItemsAndLocales_data()
{
    QTest::addColumn<int>("locale");
    QTest::addColumn<int>("item");
    QTest::newRow("time format") << kLocaleUserDefault << 0x1E;
    QTest::newRow("long date format") << kLocaleUserDefault << 0x20;
    QTest::newRow("decimal digits") << kLocaleUserDefault << 0x11;
    QTest::newRow("item 0") << kLocaleUserDefault << 0;
    // The item itself is a known one here; it is the locale that makes the call fail.
    QTest::newRow("system locale") << 0x0800 << int(kLocaleDecimal);
}

void TestOsRegional::unknownItemsAndLocales()
{
    QFETCH(int, locale);
    QFETCH(int, item);
    char buffer[40];
    std::memset(buffer, ' ', sizeof buffer);
    QCOMPARE(GetLocaleInfoA(locale, item, buffer, sizeof buffer), 0);
    QCOMPARE(QByteArray(buffer, sizeof buffer), QByteArray(40, ' '));
    QVERIFY(!SetLocaleInfoA(locale, item, "x"));
    QVERIFY(!QFile::exists(config_->filePath("velto/regional.ini")));
    // LocaleValue takes no locale, so in the row with the other locale it would answer for a valid
    // item and prove nothing.
    if (locale == kLocaleUserDefault)
        QCOMPARE(LocaleValue(item), std::string());
}

void TestOsRegional::refusedValuesLeaveTheStoredOne_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    // The longest date pattern accepted is 79 characters; the next row is one over the limit.
    QTest::newRow("short date of 79") << int(kLocaleShortDate) << QString(79, 'd') << true;
    QTest::newRow("short date of 80") << int(kLocaleShortDate) << QString(80, 'd') << false;
    QTest::newRow("line break") << int(kLocaleShortDate) << "dd/MM\nyyyy" << false;
    QTest::newRow("tab") << int(kLocaleDecimal) << "\t" << false;
    QTest::newRow("currency of 12") << int(kLocaleCurrency) << QString(12, 'x') << true;
    QTest::newRow("currency of 13") << int(kLocaleCurrency) << QString(13, 'x') << false;
    QTest::newRow("separator of 3") << int(kLocaleDateSeparator) << "-/-" << true;
    QTest::newRow("separator of 4") << int(kLocaleDateSeparator) << "-//-" << false;
    // The limit counts characters: this value passes although it takes nine bytes.
    QTest::newRow("3 characters, 9 bytes") << int(kLocaleThousand) << "€€€" << true;
}

void TestOsRegional::refusedValuesLeaveTheStoredOne()
{
    QFETCH(int, item);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    // Stored first so that a refusal can be seen: if the refused write had cut, cleared or removed
    // the item, Get would no longer return "%".
    QVERIFY(Set(item, QStringLiteral("%")));
    QCOMPARE(Set(item, value), accepted);
    QCOMPARE(Get(item), accepted ? value : QStringLiteral("%"));
}

void TestOsRegional::writingOneItemKeepsTheOthers()
{
    // Read while the profile does not exist yet, so this is the environment's own value. The list
    // below leaves this item out on purpose.
    const QString system = Get(kLocaleMonDecimal);
    const QList<QPair<int, QString>> fixed = {{kLocaleShortDate, "dd/MM/yyyy"}, {kLocaleCurrency, "$"},
                                              {kLocaleDateSeparator, "/"},           {kLocaleDecimal, "."},
                                              {kLocaleThousand, ","},       {kLocaleMonThousand, ","}};
    for (const auto &[item, value] : fixed)
        QVERIFY(Set(item, value));
    QVERIFY(Set(kLocaleDecimal, QStringLiteral(",")));
    for (const auto &[item, value] : fixed)
        QCOMPARE(Get(item), item == kLocaleDecimal ? QStringLiteral(",") : value);
    QCOMPARE(Get(kLocaleMonDecimal), system); // never stored: still the system's
}

void TestOsRegional::profileIsReplacedAsAWhole()
{
    QVERIFY(QDir().mkpath(config_->filePath("velto")));
    const QString path = config_->filePath("velto/regional.ini");
    {
        // The block closes the file, which flushes the text to disk before the first read.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02 garbage [[[ = = \n sDecimal\n");
    }
    // "sDecimal" without "=" stores nothing, so the damaged file must give the system's value, and
    // the next write must succeed over it.
    const QString system = Get(kLocaleDecimal);
    QVERIFY(Set(kLocaleThousand, QStringLiteral(".")));
    QCOMPARE(Get(kLocaleThousand), QStringLiteral("."));
    QCOMPARE(Get(kLocaleDecimal), system);
    // Written through a temporary name and renamed: nothing else is left in the folder.
    QCOMPARE(QDir(config_->filePath("velto")).entryList(QDir::Files | QDir::Hidden), QStringList{"regional.ini"});

    // A profile that cannot be written is a refusal, not a crash.
    QVERIFY(QFile::remove(path));
    // rmdir succeeds only on an empty folder, which clears the way for a plain file of the same
    // name.
    QVERIFY(QDir().rmdir(config_->filePath("velto")));
    // With a file where the folder should be, the profile cannot be created even by a user whom
    // permissions do not stop.
    QFile blocker(config_->filePath("velto"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!Set(kLocaleThousand, QStringLiteral(",")));
    QCOMPARE(Get(kLocaleThousand), QString::fromStdString(LocaleValue(kLocaleThousand)));
}

// The guard sets every item at each start and exit, mostly to what it holds: such a write leaves
// the file in place. An item never stored is still stored, even with the system's own value.
void TestOsRegional::storingTheStoredValueLeavesTheProfileAlone()
{
    const QString path = config_->filePath("velto/regional.ini");
    // The inode number tells replacement from reuse. A new file renamed over the old one exists
    // beside it for a moment, so its number must differ; 0 means there is no file.
    auto inodo = [&path] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const QString system = Get(kLocaleDecimal);
    QVERIFY(Set(kLocaleThousand, QStringLiteral(".")));
    const ino_t primero = inodo();
    QVERIFY(primero != 0);
    QVERIFY(Set(kLocaleThousand, QStringLiteral(".")));
    QCOMPARE(inodo(), primero);
    // The value equals what Get already returned, but the item is not in the profile yet, so the
    // file must be replaced to record it.
    QVERIFY(Set(kLocaleDecimal, system));
    QVERIFY(inodo() != primero);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("sDecimal"));
    const ino_t segundo = inodo();
    QVERIFY(Set(kLocaleThousand, QStringLiteral(",")));
    QVERIFY(inodo() != segundo);
    QCOMPARE(Get(kLocaleThousand), QStringLiteral(","));
}

void TestOsRegional::profileFolderFollowsTheEnvironment()
{
    QTemporaryDir home;
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("HOME"), home.path());
    // Without this variable the profile belongs under .config in the home folder, here a temporary
    // one.
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    QCOMPARE(Probe(env, {"set", QString::number(kLocaleDateSeparator), "-"}), QByteArray("ok"));
    QVERIFY(QFile::exists(home.filePath(".config/velto/regional.ini")));

    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("relative/config")); // not absolute: ignored
    // Finds the "-" stored through HOME, which shows that the relative path was passed over in
    // favour of the same default folder.
    QCOMPARE(ProbeGet(env, kLocaleDateSeparator), QByteArray("2[-]"));
    QVERIFY(!QFile::exists(config_->filePath("velto/regional.ini")));
}

QTEST_GUILESS_MAIN(TestOsRegional)
#include "tst_os_regional.moc"
