// Static recordsets on the private server: typed values, row count and moves, fields by
// position and name, bound values, and what the accessors refuse.
#include "AdminAdo.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace ado;
using namespace adoprueba;

namespace {

const QString kUsuario = QStringLiteral("ado_recordset");
const QString kClave = QStringLiteral("Recordset-3");

} // namespace

// The tests share cn_, whose transaction stays open between them unless one rolls back. A test
// that writes to textos has to undo it, because later checks count the rows of that table.
class TstAdoRecordset : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        // The column entero has no declared scale and holds 42 and 2.5, so the type of its values
        // can't be settled once for the whole column. ts drops fractions of a second while tsf
        // keeps them. textos starts empty, and the tests rely on that.
        QVERIFY2(CrearCuentaCon(kUsuario, kClave, QStringLiteral(R"(
DROP SCHEMA IF EXISTS ado_recordset CASCADE;
CREATE SCHEMA ado_recordset;
CREATE TABLE ado_recordset.textos (id integer, t text, v varchar(500));
CREATE TABLE ado_recordset.numeros (entero numeric, con_escala numeric(10, 2), sin_escala numeric(12, 0));
INSERT INTO ado_recordset.numeros VALUES (42, 3.00, 7), (2.5, 1.25, NULL);
CREATE TABLE ado_recordset.fechas (d date, ts timestamp(0), tsf timestamp, tm time, tz timestamptz);
INSERT INTO ado_recordset.fechas VALUES
    ('2024-02-29', '2023-12-31 23:59:58', '2001-02-03 04:05:06.789', '08:30:15', '2020-01-01 00:00:00+00');
GRANT USAGE ON SCHEMA ado_recordset TO :"usuario";
GRANT SELECT, INSERT, DELETE ON ado_recordset.textos, ado_recordset.numeros, ado_recordset.fechas TO :"usuario";
)"),
                                &error),
                 qPrintable(error));
        QVERIFY2(cn_.Open(CadenaOdbc(kUsuario, kClave)), qPrintable(Volcado(cn_.errors())));
    }

    void cleanupTestCase() {
        // Close first: the open transaction of cn_ still holds locks on the tables it has read,
        // and the DROP would wait for them.
        cn_.Close();
        Admin(QStringLiteral("DROP SCHEMA IF EXISTS ado_recordset CASCADE;"));
    }

    void typedValues_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");

        // Integers of any width must arrive as qlonglong, so callers need not care whether a
        // column is smallint, integer or bigint.
        QTest::newRow("integer") << "42::integer" << QVariant(qlonglong(42));
        QTest::newRow("smallint") << "-7::smallint" << QVariant(qlonglong(-7));
        // This is 2^53 + 1, the first whole number a double can't hold. If the value passed
        // through a double on its way, it would come back as 9007199254740992.
        QTest::newRow("bigint") << "9007199254740993::bigint" << QVariant(qlonglong(9007199254740993LL));
        QTest::newRow("count") << "(SELECT count(*) FROM generate_series(1, 3))" << QVariant(qlonglong(3));
        QTest::newRow("numeric, scale 0") << "123456789012::numeric(12, 0)" << QVariant(qlonglong(123456789012LL));
        // Without a declared scale the value decides: 17 is whole and comes as an integer, while
        // 2.5 below comes as a double. With a declared scale of 2 the column decides, so 3.00 is a
        // double although it is whole.
        QTest::newRow("numeric, whole value") << "17::numeric" << QVariant(qlonglong(17));
        QTest::newRow("numeric with scale") << "3.00::numeric(10, 2)" << QVariant(3.0);
        QTest::newRow("numeric, fraction") << "2.5::numeric" << QVariant(2.5);
        // 24 digits exceed the 64-bit range, which ends near 9.2e18. The value then comes as a
        // double, rounded to the digits a double can hold.
        QTest::newRow("numeric beyond 64 bits")
            << "123456789012345678901234::numeric" << QVariant(1.2345678901234568e23);
        QTest::newRow("double") << "0.1::double precision" << QVariant(0.1);
        QTest::newRow("real") << "1.5::real" << QVariant(1.5);
        QTest::newRow("text, non-ASCII") << "'Año ñandú, acción'::text"
                                         << QVariant(QStringLiteral("Año ñandú, acción"));
        QTest::newRow("varchar") << "'abc'::varchar(10)" << QVariant(QStringLiteral("abc"));
        // PostgreSQL pads char(4) with blanks, and the layer must hand them over untrimmed, so
        // 'ab' arrives with two blanks after it.
        QTest::newRow("char keeps its padding") << "'ab'::char(4)" << QVariant(QStringLiteral("ab  "));
        // An empty text must stay an empty string. Oracle would treat it as NULL, so code used to
        // Oracle may see a difference here.
        QTest::newRow("empty text") << "''::text" << QVariant(QStringLiteral(""));
        QTest::newRow("boolean") << "true" << QVariant(true);
        QTest::newRow("date") << "DATE '2024-02-29'" << QVariant(QDate(2024, 2, 29));
        QTest::newRow("timestamp") << "TIMESTAMP '2023-12-31 23:59:58.125'"
                                   << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 125)));
        QTest::newRow("timestamp, no fraction")
            << "TIMESTAMP(0) '2023-12-31 23:59:58'" << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
        QTest::newRow("time") << "TIME '08:30:15'" << QVariant(QTime(8, 30, 15));
        // For the NULL rows an invalid QVariant stands as the expected value; the test then checks
        // isNull and leaves the type alone.
        QTest::newRow("NULL integer") << "NULL::integer" << QVariant();
        QTest::newRow("NULL text") << "NULL::text" << QVariant();
        QTest::newRow("NULL date") << "NULL::date" << QVariant();
    }

    void typedValues() {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        Recordset rs;
        QVERIFY2(rs.Open(QStringLiteral("SELECT ") + expression + QStringLiteral(" AS valor"), cn_),
                 qPrintable(Volcado(cn_.errors())));
        QCOMPARE(rs.RecordCount(), 1L);
        const QVariant v = rs.Fields(0);
        QCOMPARE(v.isNull(), expected.isNull());
        if (!expected.isNull()) {
            // The type is compared on its own because QVariant's equality converts between numeric
            // types: a double 17.0 would pass as equal to the integer 17.
            QCOMPARE(v.typeId(), expected.typeId());
            QCOMPARE(v, expected);
        }
        // The alias was written in lower case, so this also checks that names are found whatever
        // their case.
        QCOMPARE(rs.Fields(QStringLiteral("VALOR")), v);
    }

    void numericColumns() {
        Recordset rs;
        QVERIFY2(
            rs.Open(QStringLiteral("SELECT entero, con_escala, sin_escala FROM ado_recordset.numeros ORDER BY 1 DESC"),
                    cn_),
            qPrintable(Volcado(cn_.errors())));
        QCOMPARE(rs.RecordCount(), 2L);
        // The descending order puts 42 before 2.5. The same column thus gives a qlonglong in the
        // first row and a double in the second, so callers can't take the type of one row for the
        // next.
        QCOMPARE(rs.Fields(0), QVariant(qlonglong(42)));
        QCOMPARE(rs.Fields(1), QVariant(3.0));
        QCOMPARE(rs.Fields(2), QVariant(qlonglong(7)));
        rs.MoveNext();
        QCOMPARE(rs.Fields(0), QVariant(2.5));
        QCOMPARE(rs.Fields(1), QVariant(1.25));
        QVERIFY(rs.Fields(2).isNull());
    }

    // Columns read from tables (the driver describes those apart from expressions).
    void dateColumns() {
        Recordset rs;
        QVERIFY2(rs.Open(QStringLiteral("SELECT d, ts, tsf, tm, tz IS NOT NULL FROM ado_recordset.fechas"), cn_),
                 qPrintable(Volcado(cn_.errors())));
        QCOMPARE(rs.Fields(0), QVariant(QDate(2024, 2, 29)));
        QCOMPARE(rs.Fields(1), QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))));
        QCOMPARE(rs.Fields(2), QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789))));
        QCOMPARE(rs.Fields(3), QVariant(QTime(8, 30, 15)));
        QCOMPARE(rs.Fields(4), QVariant(true));
        // For timestamptz just the type is checked, since the local time shown for that instant
        // depends on the session's time zone.
        Recordset tz;
        QVERIFY(tz.Open(QStringLiteral("SELECT tz FROM ado_recordset.fechas"), cn_));
        QCOMPARE(tz.Fields(0).typeId(), QMetaType::QDateTime);
    }

    // Reading a table's rows asks the server nothing but the statement itself: no catalogue
    // query to describe the columns, whose cost would come with every new connection.
    void noCatalogueQueries() {
        // The log is looked for beside the password file: with PGPASSFILE at /x/pgpass the path is
        // /x/log/postgresql.log. Where it can't be opened the test is skipped and does not fail.
        const QString log =
            QFileInfo(qEnvironmentVariable("PGPASSFILE")).absolutePath() + QStringLiteral("/log/postgresql.log");
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            QSKIP("the server log of the private cluster is not readable here");
        // An account of its own makes its log lines recognisable by user name, apart from those of
        // the other sessions.
        const QString cuenta = QStringLiteral("ado_rs_log");
        QString error;
        // A role setting takes effect when a session starts, so log_statement has to be in place
        // before cn opens below.
        QVERIFY2(CrearCuentaCon(cuenta, kClave, QStringLiteral(R"(ALTER ROLE :"usuario" SET log_statement = 'all';
GRANT USAGE ON SCHEMA ado_recordset TO :"usuario";
GRANT SELECT ON ado_recordset.fechas, ado_recordset.numeros TO :"usuario";)"),
                                &error),
                 qPrintable(error));
        // Remembers the end of the log at this point, so that what was written before the
        // connection opens is not searched.
        const qint64 from = f.size();
        {
            // The inner block matters: leaving it destroys cn, and the ROLLBACK of that session is
            // what the wait below looks for.
            Connection cn;
            QVERIFY2(cn.Open(CadenaOdbc(cuenta, kClave)), qPrintable(Volcado(cn.errors())));
            const QList<QPair<QString, QVariant>> consultas = {
                {QStringLiteral("SELECT * FROM ado_recordset.fechas WHERE d <> ?"), QDate(1900, 1, 1)},
                {QStringLiteral("SELECT * FROM ado_recordset.numeros WHERE 1 = ?"), 1}};
            for (const auto &[sql, valor] : consultas) {
                Recordset rs;
                QVERIFY2(rs.Open(sql, cn, {valor}), qPrintable(Volcado(cn.errors())));
                // Reads every column, so that a description fetched no sooner than on first access
                // would also show up in the log.
                for (int c = 0; c < rs.FieldCount(); ++c)
                    (void)rs.Fields(c);
            }
        }
        QStringList seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The server writes its log on its own schedule, so the block is tried again for
                // up to ten seconds. Each try reads from the same offset, and without the clear()
                // the lines of earlier tries would be counted twice.
                f.seek(from);
                seen.clear();
                // The filter relies on a log prefix that contains user@database. A server set up
                // with another prefix would give no matches, and the wait would run out.
                const QByteArray tag = cuenta.toUtf8() + "@velto";
                while (!f.atEnd()) {
                    const QByteArray line = f.readLine();
                    // Statements sent directly are logged with "statement:", prepared ones with
                    // "execute", so both forms have to be accepted.
                    if (line.contains(tag) && (line.contains("statement:") || line.contains("execute")))
                        seen << QString::fromUtf8(line).trimmed();
                }
                // A ROLLBACK as the last line shows that the session has ended its work and its
                // earlier statements are already in the log. Checking sooner could miss a
                // catalogue query that was still to be written.
                return !seen.isEmpty() && seen.back().contains(QLatin1String("ROLLBACK"));
            }(),
            10000);
        // Exactly one line for each of the two queries: a second execution, or another statement
        // naming these tables, would raise the count.
        QCOMPARE(seen.filter(QStringLiteral("ado_recordset.")).size(), 2);
        QVERIFY2(seen.filter(QStringLiteral("pg_attribute")).isEmpty(), qPrintable(seen.join(u'\n')));
        QVERIFY2(seen.filter(QStringLiteral("pg_class")).isEmpty(), qPrintable(seen.join(u'\n')));
    }

    void rowsAndMoves() {
        Recordset rs;
        // PostgreSQL folds the unquoted Numero to lower case and keeps the quoted "Texto" as it
        // is. The loop asks for "numero" and "TEXTO", and both must be found.
        QVERIFY(rs.Open(QStringLiteral("SELECT n AS Numero, 'fila ' || n AS \"Texto\" FROM generate_series(1, 5) n "
                                       "ORDER BY n"),
                        cn_));
        QCOMPARE(rs.RecordCount(), 5L);
        QCOMPARE(rs.FieldCount(), 2);
        QCOMPARE(rs.Source(),
                 QStringLiteral("SELECT n AS Numero, 'fila ' || n AS \"Texto\" FROM generate_series(1, 5) n "
                                "ORDER BY n"));
        QList<qlonglong> seen;
        while (!rs.Eof()) {
            seen << rs.Fields(QStringLiteral("numero")).toLongLong();
            QCOMPARE(rs.Fields(QStringLiteral("TEXTO")).toString(), QStringLiteral("fila %1").arg(seen.back()));
            rs.MoveNext();
        }
        QCOMPARE(seen, (QList<qlonglong>{1, 2, 3, 4, 5}));
        // After the loop there is no current row, so reading a field or moving on throws.
        // MoveFirst goes back to row 1 without running the query again.
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.Fields(0));
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.MoveNext());
        rs.MoveFirst();
        QCOMPARE(rs.Fields(0).toLongLong(), 1LL);
        // With two fields the valid positions are 0 and 1, so 2 is the first one past the end.
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.Fields(2));
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.Fields(-1));
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.Fields(QStringLiteral("no_hay")));
    }

    void emptyResult() {
        Recordset rs;
        QVERIFY(rs.Open(QStringLiteral("SELECT 1 AS x FROM ado_recordset.numeros WHERE 1 = 0"), cn_));
        // No rows is still a result: the recordset is open, with a count of 0 and Eof true from
        // the start. MoveFirst is allowed and leaves it at Eof.
        QVERIFY(rs.IsOpen());
        QCOMPARE(rs.RecordCount(), 0L);
        QVERIFY(rs.Eof());
        rs.MoveFirst();
        QVERIFY(rs.Eof());
        // Column x exists, but there is no row to read it from, so access by position and by name
        // both throw.
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.Fields(0));
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.Fields(QStringLiteral("x")));
    }

    void unopenedRecordsetRefusesEverything() {
        Recordset never;
        QVERIFY(!never.IsOpen());
        QVERIFY_THROWS_EXCEPTION(ClientError, never.RecordCount());
        QVERIFY_THROWS_EXCEPTION(ClientError, never.Eof());
        QVERIFY_THROWS_EXCEPTION(ClientError, never.MoveFirst());
        QVERIFY_THROWS_EXCEPTION(ClientError, never.Fields(0));

        // A failed open leaves it unopened, also after an earlier open succeeded.
        Recordset rs;
        QVERIFY(rs.Open(QStringLiteral("SELECT 1"), cn_));
        // Reusing an open recordset gives up its old result even if the new statement fails, so
        // the row of the first SELECT can't be read by mistake.
        QVERIFY(!rs.Open(QStringLiteral("SELECT * FROM ado_recordset.no_hay"), cn_));
        QVERIFY(!rs.IsOpen());
        QVERIFY_THROWS_EXCEPTION(ClientError, rs.RecordCount());
        QCOMPARE(cn_.errors().Item(0).NativeError, 942);
        cn_.errors().Clear();

        // On a closed connection: the client's own error in that connection's list.
        Connection closed;
        // No server is involved here, so the entry has a Number of its own, different from the one
        // that the statements refused by the server get.
        QVERIFY(!rs.Open(QStringLiteral("SELECT 1"), closed));
        QCOMPARE(closed.errors().Count(), 1);
        QCOMPARE(closed.errors().Item(0).Number, -2146824579);

        // A statement without rows runs, and there is no result to read.
        Recordset none;
        // A true result from Open means that the statement ran, not that there are rows to read.
        // Callers have to ask IsOpen before they touch the fields.
        QVERIFY(none.Open(QStringLiteral("DELETE FROM ado_recordset.textos WHERE id = -1"), cn_));
        QVERIFY(!none.IsOpen());
    }

    // Each value through a marker whose type the statement fixes: PostgreSQL, unlike Oracle,
    // gives a bare "SELECT ?" no type of its own.
    void boundValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("expected");
        // The quote would end a literal if values were pasted into the statement. Sent as a bound
        // value, the text must come back character by character.
        const QString hostile = QStringLiteral("x'); DROP TABLE ado_recordset.textos; --");
        QTest::newRow("text") << QVariant(QStringLiteral("DEMO")) << "varchar" << QVariant(QStringLiteral("DEMO"));
        QTest::newRow("text, non-ASCII") << QVariant(QStringLiteral("Contraseña ñÑáü")) << "varchar"
                                         << QVariant(QStringLiteral("Contraseña ñÑáü"));
        QTest::newRow("text that looks like SQL") << QVariant(hostile) << "text" << QVariant(hostile);
        // Question marks and $1 inside a value are plain text and must not be counted as further
        // markers.
        QTest::newRow("text with markers")
            << QVariant(QStringLiteral("¿? $1 :x")) << "text" << QVariant(QStringLiteral("¿? $1 :x"));
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "text" << QVariant(QStringLiteral(""));
        // The type that comes back follows the column and not the value bound: an int goes in and
        // a qlonglong comes out. The same holds for the 7 cast to numeric, which is whole and so
        // arrives as an integer.
        QTest::newRow("int") << QVariant(1234) << "integer" << QVariant(qlonglong(1234));
        QTest::newRow("64-bit") << QVariant(qlonglong(-9000000000LL)) << "bigint" << QVariant(qlonglong(-9000000000LL));
        QTest::newRow("int into a number") << QVariant(7) << "numeric" << QVariant(qlonglong(7));
        QTest::newRow("double") << QVariant(2.75) << "double precision" << QVariant(2.75);
        QTest::newRow("bool") << QVariant(true) << "boolean" << QVariant(true);
        QTest::newRow("date") << QVariant(QDate(1999, 12, 31)) << "date" << QVariant(QDate(1999, 12, 31));
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 600))) << "timestamp(3)"
                                   << QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 600)));
        // An invalid QVariant is bound as NULL, whatever type the marker is cast to.
        QTest::newRow("NULL text") << QVariant() << "text" << QVariant();
        QTest::newRow("NULL number") << QVariant() << "integer" << QVariant();
    }

    void boundValues() {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QVariant, expected);
        Recordset rs;
        // arg() fills in both places of %1, so the value is bound twice to the same type. The
        // second column lets the server itself say whether it received NULL, which would reveal an
        // empty text sent as NULL.
        const QString sql = QStringLiteral("SELECT CAST(? AS %1) AS valor, CAST(? AS %1) IS NULL AS nulo").arg(type);
        QVERIFY2(rs.Open(sql, cn_, {value, value}), qPrintable(Volcado(cn_.errors())));
        QCOMPARE(rs.RecordCount(), 1L);
        QCOMPARE(rs.Fields(1).toBool(), expected.isNull());
        QCOMPARE(rs.Fields(0).isNull(), expected.isNull());
        if (!expected.isNull()) {
            QCOMPARE(rs.Fields(0).typeId(), expected.typeId());
            QCOMPARE(rs.Fields(0), expected);
        }
    }

    void boundValuesInStatements() {
        // Texts stored and read back whole: non-ASCII, beyond the plane of 16-bit characters,
        // and longer than one piece of a read.
        const QString corto = QStringLiteral("Ñoño, pingüino, acción 😀");
        // Each round adds three characters: ñ, the emoji and a digit. 3000 rounds make the 9000
        // that length(t) must report, although the QString holds 12000 units, because the emoji
        // takes two of them.
        QString largo;
        for (int i = 0; i < 3000; ++i)
            largo += QStringLiteral("ñ😀%1").arg(i % 10);
        QVERIFY(cn_.Execute(QStringLiteral("INSERT INTO ado_recordset.textos (id, t, v) VALUES (?, ?, ?)"),
                            {1, largo, corto}));
        // The second row sets NULL beside an empty text in one statement; on reading, t must be
        // null and v an empty string.
        QVERIFY(cn_.Execute(QStringLiteral("INSERT INTO ado_recordset.textos (id, t, v) VALUES (?, ?, ?)"),
                            {2, QVariant(), QStringLiteral("")}));
        Recordset rs;
        QVERIFY2(rs.Open(QStringLiteral("SELECT t, v, length(t) FROM ado_recordset.textos WHERE id = ? OR id = ? "
                                        "ORDER BY id"),
                         cn_, {1, 2}),
                 qPrintable(Volcado(cn_.errors())));
        QCOMPARE(rs.RecordCount(), 2L);
        QCOMPARE(rs.Fields(0).toString(), largo);
        QCOMPARE(rs.Fields(1).toString(), corto);
        QCOMPARE(rs.Fields(2).toLongLong(), 9000LL);
        rs.MoveNext();
        QVERIFY(rs.Fields(QStringLiteral("t")).isNull());
        QCOMPARE(rs.Fields(QStringLiteral("v")), QVariant(QStringLiteral("")));

        // The caller's variables may change at once: the layer kept its own copies.
        QVERIFY(cn_.RollbackTrans());
        Recordset after;
        QVERIFY(after.Open(QStringLiteral("SELECT count(*) FROM ado_recordset.textos"), cn_));
        QCOMPARE(after.Fields(0).toLongLong(), 0LL);
    }

    void closingDiscardsWork() {
        {
            Connection cn;
            QVERIFY2(cn.Open(CadenaOdbc(kUsuario, kClave)), qPrintable(Volcado(cn.errors())));
            QVERIFY(cn.Execute(QStringLiteral("INSERT INTO ado_recordset.textos (id) VALUES (?)"), {7}));
        } // released without a rollback of its own
        // Counts from a separate session, which sees committed rows alone. A 0 means that
        // destroying the connection discarded the insert.
        const Salida s = Admin(QStringLiteral("SELECT count(*) FROM ado_recordset.textos WHERE id = 7;"));
        QVERIFY2(s.ok, qPrintable(s.error));
        QCOMPARE(s.texto, QStringLiteral("0"));
    }

private:
    Connection cn_;
};

QTEST_GUILESS_MAIN(TstAdoRecordset)
#include "tst_AdoRecordset.moc"
