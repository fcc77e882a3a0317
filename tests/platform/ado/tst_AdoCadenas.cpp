// Connection strings: quoting in both syntaxes, reading them back, and how a provider's string
// becomes an ODBC connection.
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ado;

// Works on text and objects only, without a server. The resolver is steered through a settings
// file in a temporary directory, which each row of providers rewrites.
class TstAdoCadenas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ini_ = dir_.filePath(QStringLiteral("velto.ini"));
        // Points the settings lookup at the test's own file, so a real configuration on the
        // machine cannot change the results.
        qputenv("VELTO_CONFIG", ini_.toUtf8());
    }

    // Each row gives a raw value and its expected form in both syntaxes. The first four need no
    // quotes and must come back unchanged; the others contain a character that would end or alter
    // an unquoted value, or have a blank at one end.
    void quoting_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("odbc");
        QTest::addColumn<QString>("oledb");
        QTest::newRow("plain") << "DEMO"
                               << "DEMO"
                               << "DEMO";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("inner blank") << "a b"
                                     << "a b"
                                     << "a b";
        QTest::newRow("non-ASCII") << "ñandú"
                                   << "ñandú"
                                   << "ñandú";
        QTest::newRow("semicolon") << "a;b"
                                   << "{a;b}"
                                   << "\"a;b\"";
        QTest::newRow("equals") << "a=b"
                                << "{a=b}"
                                << "\"a=b\"";
        // Inside braces only the closing brace is special, so it is doubled: a}b becomes {a}}b}.
        // The OLE DB form uses quotation marks and leaves the brace alone.
        QTest::newRow("closing brace doubled") << "a}b"
                                               << "{a}}b}"
                                               << "\"a}b\"";
        // An opening brace forces quoting but is not doubled.
        QTest::newRow("opening brace") << "{ab"
                                       << "{{ab}"
                                       << "\"{ab\"";
        QTest::newRow("single quote") << "o'hara"
                                      << "{o'hara}"
                                      << "\"o'hara\"";
        // OLE DB quoting prefers double quotes and switches to single ones when the value contains
        // a double quote, which avoids doubling.
        QTest::newRow("double quote") << "a\"b"
                                      << "{a\"b}"
                                      << "'a\"b'";
        // With both kinds present there is no free delimiter, so double quotes are used and the
        // inner one is doubled. The ODBC form needs only its braces.
        QTest::newRow("both quotes") << "a'b\"c"
                                     << "{a'b\"c}"
                                     << "\"a'b\"\"c\"";
        QTest::newRow("percent") << "x%41y"
                                 << "{x%41y}"
                                 << "\"x%41y\"";
        // Blanks around an unquoted value are not part of it, as oledbDetails shows, so a blank at
        // either end has to be protected by quoting.
        QTest::newRow("leading blank") << " ab"
                                       << "{ ab}"
                                       << "\" ab\"";
        QTest::newRow("trailing blank") << "ab "
                                        << "{ab }"
                                        << "\"ab \"";
        // Unquoted, this value would close a brace and add a DSN attribute of its own. Doubling
        // its closing brace keeps all of it inside PWD.
        QTest::newRow("crafted attribute") << "x};DSN={otro"
                                           << "{x}};DSN={otro}"
                                           << "\"x};DSN={otro\"";
    }

    void quoting() {
        QFETCH(QString, value);
        QFETCH(QString, odbc);
        QFETCH(QString, oledb);
        QCOMPARE(QuoteOdbcValue(value), odbc);
        QCOMPARE(QuoteOleDbValue(value), oledb);

        // What is quoted reads back as the value, and as one attribute only.
        const auto o = ParseOdbcString(QStringLiteral("DSN=Oracle;PWD=") + odbc + QStringLiteral(";UID=u"));
        QVERIFY(o.has_value());
        // DSN, PWD and UID: a value that escaped its quotes would change this count.
        QCOMPARE(o->size(), std::size_t(3));
        // The lower-case name also checks that attributes are found whatever their case.
        QCOMPARE(FindAttribute(*o, QStringLiteral("pwd")).value(), value);
        const auto d =
            ParseOleDbString(QStringLiteral("Provider=MSDAORA.1;Password=") + oledb + QStringLiteral(";User ID=u"));
        QVERIFY(d.has_value());
        QCOMPARE(d->size(), std::size_t(3));
        QCOMPARE(FindAttribute(*d, QStringLiteral("PASSWORD")).value(), value);
    }

    // The flag chooses the parser: true for ODBC, false for OLE DB. Both must refuse an unclosed
    // quote, text after the closing quote and a piece without an equals sign, rather than return
    // the attributes read so far.
    void malformed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("odbc");
        QTest::newRow("odbc brace not closed") << "DSN=Oracle;PWD={abc" << true;
        QTest::newRow("odbc text after brace") << "PWD={a}b;UID=u" << true;
        QTest::newRow("odbc piece without equals") << "DSN=Oracle;UID" << true;
        QTest::newRow("oledb quote not closed") << "User ID=\"abc;Password=x" << false;
        QTest::newRow("oledb text after quote") << "User ID=\"a\"b;Password=x" << false;
        QTest::newRow("oledb piece without equals") << "Provider=MSDAORA.1;junk" << false;
    }

    void malformed() {
        QFETCH(QString, text);
        QFETCH(bool, odbc);
        QVERIFY(!(odbc ? ParseOdbcString(text) : ParseOleDbString(text)).has_value());
    }

    void oledbDetails() {
        // Traced through: the blanks around "User ID" and DEMO are dropped, and '' inside single
        // quotes becomes one quote. An unquoted value runs to the semicolon, so "UID=DEMO" stays
        // whole. In "Weird==Key=1" the doubled equals sign belongs to the name, which gives the
        // name Weird=Key and the value 1. The empty piece at the end is ignored.
        const auto d =
            ParseOleDbString(QStringLiteral(" User ID = DEMO ; Password='it''s';Extended Properties=UID=DEMO;"
                                            "Weird==Key=1;;"));
        QVERIFY(d.has_value());
        QCOMPARE(FindAttribute(*d, QStringLiteral("user id")).value(), QStringLiteral("DEMO"));
        QCOMPARE(FindAttribute(*d, QStringLiteral("Password")).value(), QStringLiteral("it's"));
        QCOMPARE(FindAttribute(*d, QStringLiteral("Extended Properties")).value(), QStringLiteral("UID=DEMO"));
        QCOMPARE(FindAttribute(*d, QStringLiteral("Weird=Key")).value(), QStringLiteral("1"));
    }

    // Each row is a provider string and the ODBC target it must resolve to. dataSourceOnly is true
    // when data source, user and password are enough to connect; with further attributes the
    // string has to reach the driver as text.
    void providers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("setting"); // oledb_data_source in the settings file, or none
        QTest::addColumn<bool>("dataSourceOnly");
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("connectString");

        // The empty piece between the two semicolons must be skipped and not counted as a further
        // attribute or as an error.
        QTest::newRow("odbc form with its empty piece") << "Provider=MSDASQL;;DSN=Oracle;UID=DEMO;PWD=VDEMOOMED"
                                                        << "" << true << "Oracle"
                                                        << "DEMO"
                                                        << "VDEMOOMED"
                                                        << "";
        // The values arrive without their quoting: {p}}w=d} is the password p}w=d.
        QTest::newRow("odbc form, quoted values") << "Provider=MSDASQL;;DSN=Oracle;UID={a;b};PWD={p}}w=d}"
                                                  << "" << true << "Oracle"
                                                  << "a;b"
                                                  << "p}w=d"
                                                  << "";
        // The provider is recognised in any case and with a version suffix. A missing PWD gives an
        // empty password.
        QTest::newRow("provider with version, any case") << "provider=msdasql.1;DSN=Oracle;UID=u"
                                                         << "" << true << "Oracle"
                                                         << "u"
                                                         << ""
                                                         << "";
        QTest::newRow("no provider: odbc") << "DSN=Oracle;UID=u;PWD=p"
                                           << "" << true << "Oracle"
                                           << "u"
                                           << "p"
                                           << "";
        // Servername is more than the three simple attributes, so dataSourceOnly is false and the
        // columns after it are not compared. The password is unquoted, which leaves a piece "b"
        // without an equals sign; ParseOdbcString refuses such text, yet resolving it must still
        // give an ODBC target and not an error.
        QTest::newRow("odbc with more attributes") << "Provider=MSDASQL;;DSN=Oracle;Servername=/tmp/x y;UID=u;PWD=a;b"
                                                   << "" << false << ""
                                                   << ""
                                                   << ""
                                                   << "";
        // PROD is not used: the data source comes from the settings file, here Otra. Extended
        // Properties and Persist Security Info must not turn this into a connection with further
        // attributes.
        QTest::newRow("oracle provider: setting's data source")
            << "Provider=MSDAORA.1;User ID=DEMO;Password=VDEMOOMED;Data Source=PROD;Extended "
               "Properties=UID=DEMO;Persist Security Info=False"
            << "Otra" << true << "Otra"
            << "DEMO"
            << "VDEMOOMED"
            << "";
        // Without a setting the data source is Oracle, still not the PROD of the string. Both OLE
        // DB quote styles are undone on the way.
        QTest::newRow("oracle provider: fallback data source")
            << "Provider=MSDAORA.1;User ID=\"a;b\";Password='x\"y';Data Source=PROD"
            << "" << true << "Oracle"
            << "a;b"
            << "x\"y"
            << "";
        QTest::newRow("oracle provider: quoted provider value") << "Provider=\"MSDAORA\";User ID=DEMO;Password=p"
                                                                << "" << true << "Oracle"
                                                                << "DEMO"
                                                                << "p"
                                                                << "";
    }

    void providers() {
        QFETCH(QString, text);
        QFETCH(QString, setting);
        QFETCH(bool, dataSourceOnly);
        QFETCH(QString, dsn);
        QFETCH(QString, user);
        QFETCH(QString, password);
        // Must come before resolving. It is written for every row, including those without a
        // setting, so that the value of an earlier row does not remain.
        WriteSettings(setting);
        const auto resolved = detail::ResolveConnectionString(text);
        // The result holds either a target or an Error. Checking first makes a wrong kind fail
        // here instead of throwing from std::get.
        QVERIFY(std::holds_alternative<detail::OdbcTarget>(resolved));
        const detail::OdbcTarget &t = std::get<detail::OdbcTarget>(resolved);
        QCOMPARE(t.dataSourceOnly, dataSourceOnly);
        if (dataSourceOnly) {
            QCOMPARE(t.dataSource, dsn);
            QCOMPARE(t.user, user);
            QCOMPARE(t.password, password);
        }
    }

    void otherAttributesReachTheDriverRequoted() {
        // Provider and the empty piece are dropped, while the remaining attributes keep their
        // order and their braces. Without the braces the driver would cut Servername at the
        // semicolon in "/tmp/a;b".
        const auto resolved = detail::ResolveConnectionString(
            QStringLiteral("Provider=MSDASQL;;DSN=Oracle;Servername={/tmp/a;b};UID=u;PWD={x%41y}"));
        QVERIFY(std::holds_alternative<detail::OdbcTarget>(resolved));
        QCOMPARE(std::get<detail::OdbcTarget>(resolved).connectString,
                 QStringLiteral("DSN=Oracle;Servername={/tmp/a;b};UID=u;PWD={x%41y}"));
    }

    void clientFailures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("unknown provider") << "Provider=SQLOLEDB;Data Source=x" << -2146824582
                                          << "No se puede encontrar el proveedor. Es posible que no esté instalado correctamente.";
        // Starting with a known name is not enough: MSDAORA and MSDAORA.1 are accepted, MSDAORAX
        // is not.
        QTest::newRow("provider name as prefix only") << "Provider=MSDAORAX;User ID=u" << -2146824582
                                                      << "No se puede encontrar el proveedor. Es posible que no esté instalado correctamente.";
        // The provider is known here but the quote is never closed, so the failure has its own
        // number and text, different from those of an unknown provider.
        QTest::newRow("unreadable oracle string")
            << "Provider=MSDAORA.1;User ID=\"DEMO;Password=x" << -2147217805
            << "La cadena de conexión no tiene el formato correcto.";
    }

    void clientFailures() {
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(QString, description);
        const auto resolved = detail::ResolveConnectionString(text);
        QVERIFY(std::holds_alternative<Error>(resolved));
        const Error &e = std::get<Error>(resolved);
        QCOMPARE(e.Number, number);
        // A zero native number and an empty SQLState distinguish a failure raised in the client
        // from one reported by the driver or the server.
        QCOMPARE(e.NativeError, 0);
        QCOMPARE(e.SQLState, QString());
        QCOMPARE(e.Description, description);
    }

    // The client layer's own failures speak the program's language; no server is needed to
    // make them.
    void clientTextsInSpanish() {
        Connection cn;
        Recordset rs;
        // The connection was never opened. The failure is returned as false and recorded in the
        // connection's list, not thrown.
        QVERIFY(!rs.Open(QStringLiteral("SELECT 1"), cn));
        QCOMPARE(cn.errors().Item(0).Description,
                 QStringLiteral("No se puede usar la conexión para realizar esta operación. Está cerrada o no es "
                                "válida en este contexto."));
        // Emptied between steps, so the next Item(0) can only come from the next call.
        cn.errors().Clear();
        QVERIFY(!cn.Execute(QStringLiteral("SELECT 1")));
        QCOMPARE(cn.errors().Item(0).Description,
                 QStringLiteral("No se permite realizar esta operación si el objeto está cerrado."));
        cn.errors().Clear();
        // Returns the text of the ClientError that an operation throws, or an empty string when it
        // throws nothing, which then fails the comparison.
        const auto texto = [](auto &&operacion) {
            try {
                operacion();
            } catch (const ClientError &e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        };
        // The earlier Open failed, so the recordset is still closed and reading a field throws.
        QCOMPARE(texto([&] { rs.Fields(0); }),
                 QStringLiteral("No se permite realizar esta operación si el objeto está cerrado."));
        // The list was cleared above, so even index 0 is out of range.
        QCOMPARE(texto([&] { cn.errors().Item(0); }),
                 QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o al "
                                "ordinal solicitado."));
    }

private:
    // Truncates the file, leaving nothing of the previous row. An empty dataSource omits the key
    // altogether, which is the case that leads to the fallback data source.
    void WriteSettings(const QString &dataSource) {
        QFile f(ini_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[database]\npassword_prefix = V\n");
        if (!dataSource.isEmpty())
            f.write("oledb_data_source = " + dataSource.toUtf8() + "\n");
    }

    QTemporaryDir dir_;
    QString ini_;
};

QTEST_GUILESS_MAIN(TstAdoCadenas)
#include "tst_AdoCadenas.moc"
