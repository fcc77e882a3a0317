// The client layer on the Windows ODBC driver manager (odbc32, under wine handing the calls to
// the host's driver) against the private server: both connection forms with hostile values, the
// error list, and a recordset with dates, NULLs and large numbers. The accounts and rows come
// from ado_server_data.sh, run on the host before this test.
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTest>

using namespace ado;

namespace {

// The Number expected for every failure in these tests except the unknown provider, which has a
// value of its own.
constexpr int kProviderError = -2147467259;

struct Account {
    QString name;
    QString password;
};

// Reads the file again on each call and keeps its order, which matters: the first account is the
// one the shared connection uses. An unreadable file gives an empty list, which initTestCase()
// turns into a failure.
QList<Account> Accounts()
{
    QList<Account> out;
    QFile f(QStringLiteral(VELTO_WIN_ACCOUNTS));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        // Only the line feed is cut, because spaces at the end belong to the password. The file is
        // opened without text translation, so its lines must end in a bare line feed.
        if (line.endsWith(u'\n'))
            line.chop(1);
        // A name therefore cannot begin with "#".
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Splits at the first tab only: "ANA<tab>x<tab>y" gives the name ANA and the password
        // "x<tab>y". A password may hold tabs, a name may not.
        out.append({line.section(u'\t', 0, 0), line.section(u'\t', 1)});
    }
    return out;
}

// extra goes in as it stands, before the credentials, so the caller must quote any value inside
// it; user and password are quoted here.
QString OdbcForm(const QString &user, const QString &password, const QString &extra = {})
{
    // The doubled semicolon leaves an empty attribute that Connection has to accept.
    QString s = QStringLiteral("Provider=MSDASQL;;DSN=Oracle;");
    if (!extra.isEmpty())
        s += extra + u';';
    return s + QStringLiteral("UID=") + QuoteOdbcValue(user) + QStringLiteral(";PWD=") + QuoteOdbcValue(password);
}

// The user appears twice, as User ID and inside Extended Properties. There the whole "UID=..."
// text is quoted as one value, so the quoting must keep a semicolon in the name from ending the
// attribute.
QString OleDbForm(const QString &user, const QString &password)
{
    return QStringLiteral("Provider=MSDAORA.1;User ID=") + QuoteOleDbValue(user) + QStringLiteral(";Password=") +
           QuoteOleDbValue(password) + QStringLiteral(";Data Source=") + QuoteOleDbValue(QStringLiteral("Oracle")) +
           QStringLiteral(";Extended Properties=") + QuoteOleDbValue(QStringLiteral("UID=") + user) +
           QStringLiteral(";Persist Security Info=False");
}

// One line per error for the failure messages; an empty list gives an empty text.
QString Dump(const Errors &errors)
{
    QStringList lines;
    for (int i = 0; i < errors.Count(); ++i) {
        const Error &e = errors.Item(i);
        lines << QStringLiteral("[%1] native %2 number %3: %4").arg(e.SQLState).arg(e.NativeError).arg(e.Number).arg(e.Description);
    }
    return lines.join(u'\n');
}

// Asks the server who is logged in, which shows that the whole name arrived and that the
// connection answers. A failed query returns a marker with the errors, so the caller's comparison
// fails and prints the cause.
QString CurrentUser(Connection &cn)
{
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT current_user"), cn))
        return QStringLiteral("<query failed: %1>").arg(Dump(cn.errors()));
    return rs.Fields(0).toString();
}

} // namespace

// The tests from statementErrors() on share cn_, opened in initTestCase(); those about opening
// make their own connections. Work done on cn_ stays in an open transaction until it is rolled
// back, so what one test leaves there is seen by the next.
class TestWinAdo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bothFormsWithHostileValues_data();
    void bothFormsWithHostileValues();
    void failedOpen_data();
    void failedOpen();
    void statementErrors_data();
    void statementErrors();
    void recordsetWithDatesNullsAndLargeNumbers();
    void boundValuesAndRollback();

private:
    QList<Account> accounts_;
    Connection cn_;
};

void TestWinAdo::initTestCase()
{
    accounts_ = Accounts();
    // Prints the path of the accounts file, the first thing to look at when the list is empty.
    QVERIFY2(!accounts_.isEmpty(), VELTO_WIN_ACCOUNTS);
    QVERIFY2(cn_.Open(OdbcForm(accounts_[0].name, accounts_[0].password)), qPrintable(Dump(cn_.errors())));
}

void TestWinAdo::bothFormsWithHostileValues_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    for (const Account &a : Accounts())
        QTest::newRow(a.name.toUtf8().constData()) << a.name << a.password;
}

void TestWinAdo::bothFormsWithHostileValues()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    // Each value stays the value of its own attribute, accents intact through UTF-16.
    Connection odbc;
    QVERIFY2(odbc.Open(OdbcForm(user, password)), qPrintable(Dump(odbc.errors())));
    QCOMPARE(CurrentUser(odbc), user);

    Connection oledb;
    QVERIFY2(oledb.Open(OleDbForm(user, password)), qPrintable(Dump(oledb.errors())));
    QCOMPARE(CurrentUser(oledb), user);

    // One character short is refused: the password above really was checked.
    Connection wrong;
    // Needs a password of at least one character, and the shortened one must not be valid for that
    // account.
    QVERIFY(!wrong.Open(OdbcForm(user, password.chopped(1))));
    QCOMPARE(wrong.errors().Item(0).NativeError, 1017);
}

void TestWinAdo::failedOpen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("native");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("words");
    // value(0) gives an empty Account when the list is empty, where an index would be out of
    // range.
    const Account a = Accounts().value(0);
    QTest::newRow("wrong password") << OdbcForm(a.name, QStringLiteral("mala")) << 1017 << kProviderError << "08001"
                                    << "password authentication failed";
    QTest::newRow("wrong password, oracle provider")
        << OleDbForm(a.name, QStringLiteral("mala")) << 1017 << kProviderError << "08001"
        << "password authentication failed";
    QTest::newRow("empty password") << OdbcForm(a.name, QString()) << 1005 << kProviderError << "08001"
                                    << "no password supplied";
    // Name and password are right, so only the server's location can fail. Servername in the
    // connection string takes precedence over the one stored in the data source.
    QTest::newRow("no server")
        << OdbcForm(a.name, a.password, QStringLiteral("Servername=") + QuoteOdbcValue(QStringLiteral("/no/hay")))
        << 12541 << kProviderError << "08001"
        << "No such file or directory";
    // The ODBC driver manager itself reports IM002 because it finds no such source. No server
    // takes part, hence the native code 0.
    QTest::newRow("unknown data source") << QStringLiteral("Provider=MSDASQL;;DSN=NoExiste;UID=u;PWD=p") << 0
                                         << kProviderError << "IM002"
                                         << "Data source name not found";
    // Differs from the other rows in carrying no SQLState and a Number of its own.
    QTest::newRow("unknown provider") << QStringLiteral("Provider=SQLOLEDB;Data Source=x;User ID=u") << 0
                                      << -2146824582 << ""
                                      << "No se puede encontrar el proveedor. Es posible que no esté instalado correctamente.";
}

void TestWinAdo::failedOpen()
{
    QFETCH(QString, text);
    QFETCH(int, native);
    QFETCH(int, number);
    QFETCH(QString, sqlState);
    QFETCH(QString, words);
    Connection cn;
    QVERIFY(!cn.Open(text));
    QVERIFY(!cn.IsOpen());
    // Exactly one error: a failure reported twice, or left without an entry, fails here.
    QVERIFY2(cn.errors().Count() == 1, qPrintable(Dump(cn.errors())));
    const Error &e = cn.errors().Item(0);
    QCOMPARE(e.NativeError, native);
    QCOMPARE(e.Number, number);
    QCOMPARE(e.SQLState, sqlState);
    QVERIFY2(e.Description.contains(words), qPrintable(e.Description));
    // The text shown to a user must not reveal the password. The "no server" row is the one that
    // sends this password. The first account needs a non-empty one, since every text contains the
    // empty string.
    QVERIFY(!e.Description.contains(Accounts().value(0).password));
}

// asQuery chooses the path: Recordset::Open for true, Connection::Execute for false. Both must
// report errors in the same way.
void TestWinAdo::statementErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("asQuery");
    QTest::addColumn<int>("native");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("words");
    // The two rows clash with each other inside one statement, so no earlier data is needed and
    // neither row is stored.
    QTest::newRow("unique key") << "INSERT INTO win_ado.escritura VALUES (1, 'a'), (1, 'b')" << false << 1 << "23505"
                                << "duplicate key";
    QTest::newRow("no such table") << "SELECT * FROM win_ado.no_hay" << true << 942 << "42P01" << "does not exist";
    QTest::newRow("no privilege") << "DELETE FROM win_ado.filas" << false << 1031 << "42501" << "permission denied";
    QTest::newRow("text too long") << "INSERT INTO win_ado.escritura VALUES (9, repeat('x', 61))" << false << 12899
                                   << "22001" << "too long";
}

void TestWinAdo::statementErrors()
{
    QFETCH(QString, sql);
    QFETCH(bool, asQuery);
    QFETCH(int, native);
    QFETCH(QString, sqlState);
    QFETCH(QString, words);
    Recordset rs;
    QVERIFY(!(asQuery ? rs.Open(sql, cn_) : cn_.Execute(sql)));
    QVERIFY2(cn_.errors().Count() == 1, qPrintable(Dump(cn_.errors())));
    // Refers to the list held by cn_, so it is read before the connection is used again below.
    const Error &e = cn_.errors().Item(0);
    QCOMPARE(e.NativeError, native);
    QCOMPARE(e.SQLState, sqlState);
    QCOMPARE(e.Number, kProviderError);
    QVERIFY2(e.Description.contains(words), qPrintable(e.Description));
    // After an error PostgreSQL refuses further statements until the failed work is undone, so
    // this query succeeds only if the layer has recovered the transaction.
    QCOMPARE(CurrentUser(cn_), accounts_[0].name); // the connection goes on working
}

void TestWinAdo::recordsetWithDatesNullsAndLargeNumbers()
{
    Recordset rs;
    QVERIFY2(rs.Open(QStringLiteral("SELECT id, d, ts, importe, grande, enorme, texto FROM win_ado.filas ORDER BY id"),
                     cn_),
             qPrintable(Dump(cn_.errors())));
    QCOMPARE(rs.RecordCount(), 3L);
    QCOMPARE(rs.FieldCount(), 7);

    // The column is called d; asking for "D" checks that names are found regardless of case.
    QCOMPARE(rs.Fields(QStringLiteral("D")), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(rs.Fields(2), QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))));
    // A double near this size moves in steps of 0.25, so .78 is held as .75. The literal rounds
    // the same way, which is why the two can match.
    QCOMPARE(rs.Fields(3), QVariant(1234567890123456.78));
    // Beyond a double's 53 bits: only a 64-bit integer keeps the last digit.
    QCOMPARE(rs.Fields(4), QVariant(qlonglong(9007199254740993LL)));
    // Far above the 64-bit limit of about 9.2e18, so a double is expected. The third row expects
    // an integer for the 0 in this same column.
    QCOMPARE(rs.Fields(5), QVariant(1.2345678901234568e23));
    QCOMPARE(rs.Fields(6), QVariant(QStringLiteral("Año ñandú, acción")));

    rs.MoveNext();
    QCOMPARE(rs.Fields(0), QVariant(qlonglong(2)));
    // Starts at 1 because the id is the one column with a value in this row.
    for (int i = 1; i < 7; ++i)
        QVERIFY2(rs.Fields(i).isNull(), qPrintable(QString::number(i)));

    rs.MoveNext();
    QCOMPARE(rs.Fields(1), QVariant(QDate(1900, 1, 1)));
    QCOMPARE(rs.Fields(3), QVariant(-0.01));
    // The lowest 64-bit integer, -9223372036854775808, has no positive counterpart, so reading the
    // digits first and negating afterwards would overflow.
    QCOMPARE(rs.Fields(4), QVariant(qlonglong(std::numeric_limits<qint64>::min())));
    QCOMPARE(rs.Fields(5), QVariant(qlonglong(0)));
    QCOMPARE(rs.Fields(6), QVariant(QStringLiteral("")));
    rs.MoveNext();
    QVERIFY(rs.Eof());
}

void TestWinAdo::boundValuesAndRollback()
{
    Recordset rs;
    // One value for each "?", in order; the empty QVariant stands for NULL. The integer is -(2^53
    // + 1), whose last digit a double would lose, and the "; DROP" has to come back as plain text.
    const Parametros values{QVariant(QDate(2000, 2, 29)), QVariant(qlonglong(-9007199254740993LL)),
                            QVariant(QStringLiteral("€ ñ; DROP")), QVariant()};
    // The casts give each parameter a type, as a bare "?" in a select list has none of its own.
    QVERIFY2(rs.Open(QStringLiteral("SELECT CAST(? AS date), CAST(? AS bigint), CAST(? AS text), CAST(? AS integer)"),
                     cn_, values),
             qPrintable(Dump(cn_.errors())));
    QCOMPARE(rs.Fields(0), values[0]);
    QCOMPARE(rs.Fields(1), values[1]);
    QCOMPARE(rs.Fields(2), values[2]);
    QVERIFY(rs.Fields(3).isNull());

    QVERIFY(cn_.Execute(QStringLiteral("INSERT INTO win_ado.escritura VALUES (?, ?)"),
                        {QVariant(7), QVariant(QStringLiteral("pendiente"))}));
    Recordset count;
    QVERIFY(count.Open(QStringLiteral("SELECT count(*) FROM win_ado.escritura"), cn_));
    // The connection sees its own uncommitted row. A count of exactly 1 also proves that the
    // failed inserts of statementErrors() left nothing behind.
    QCOMPARE(count.Fields(0), QVariant(qlonglong(1)));
    QVERIFY(cn_.RollbackTrans());
    QVERIFY(count.Open(QStringLiteral("SELECT count(*) FROM win_ado.escritura"), cn_));
    // Would still be 1 if Execute() had committed on its own. The second Open() on count also
    // shows that a Recordset can be reused.
    QCOMPARE(count.Fields(0), QVariant(qlonglong(0)));
}

QTEST_GUILESS_MAIN(TestWinAdo)
#include "tst_win_ado.moc"
