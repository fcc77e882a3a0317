// Failed statements on the private server: every entry of the error list, Oracle's number for
// each failure the program tells apart, and a failure that leaves the transaction going.
#include "AdminAdo.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QTest>

using namespace ado;
using namespace adoprueba;

namespace {

const QString kUsuario = QStringLiteral("ado_errores");
const QString kClave = QStringLiteral("Errores-2");

// Runs a query for a single number. A failed Open gives -1, which no count(*) can return, so a
// broken query can't pass for an empty table in the comparisons below.
long Contar(Connection &cn, const QString &sql) {
    Recordset rs;
    if (!rs.Open(sql, cn))
        return -1;
    return static_cast<long>(rs.Fields(0).toLongLong());
}

} // namespace

// The tests share one schema and the session cn_, so they must leave unico with its one row and
// trabajo empty. The inserts that do succeed run on a connection local to the test and are
// discarded there.
class TstAdoErrores : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        // The leading DROP lets a run start over whatever an interrupted one left behind. secreto
        // is missing from the GRANT on purpose: reading it has to fail for lack of privilege. The
        // functions need no grant, since PostgreSQL lets PUBLIC execute new functions by default.
        // The rows put in unico, padre and hijo are the ones that the duplicate key and foreign
        // key cases collide with.
        QVERIFY2(CrearCuentaCon(kUsuario, kClave, QStringLiteral(R"(
DROP SCHEMA IF EXISTS ado_errores CASCADE;
CREATE SCHEMA ado_errores;
CREATE TABLE ado_errores.unico (id integer PRIMARY KEY);
INSERT INTO ado_errores.unico VALUES (1);
CREATE TABLE ado_errores.padre (id integer PRIMARY KEY);
CREATE TABLE ado_errores.hijo (id integer, padre_id integer REFERENCES ado_errores.padre);
INSERT INTO ado_errores.padre VALUES (1);
INSERT INTO ado_errores.hijo VALUES (1, 1);
CREATE TABLE ado_errores.columnas (n numeric(3, 0), t varchar(3), nn integer NOT NULL);
CREATE TABLE ado_errores.bloqueo (id integer);
INSERT INTO ado_errores.bloqueo VALUES (1);
CREATE TABLE ado_errores.trabajo (x integer);
CREATE TABLE ado_errores.secreto (id integer);
CREATE FUNCTION ado_errores.falla() RETURNS integer LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION 'ORA-20113: Módulo Horario fuera de servicio'; END $$;
CREATE FUNCTION ado_errores.falla_propia() RETURNS integer LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = 'ORA-20121: vence en pocos días', ERRCODE = 'VE121'; END $$;
CREATE FUNCTION ado_errores.sin_numero() RETURNS integer LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION 'algo salió mal (ORA-20101 no va al principio)'; END $$;
GRANT USAGE ON SCHEMA ado_errores TO :"usuario";
GRANT SELECT, INSERT, UPDATE, DELETE ON ado_errores.unico, ado_errores.padre, ado_errores.hijo,
    ado_errores.columnas, ado_errores.bloqueo, ado_errores.trabajo TO :"usuario";
)"),
                                &error),
                 qPrintable(error));

        QVERIFY2(cn_.Open(CadenaOdbc(kUsuario, kClave)), qPrintable(Volcado(cn_.errors())));
        // A second session holds the row lock that a NOWAIT request then meets.
        QVERIFY2(bloqueador_.Open(CadenaOdbc(kUsuario, kClave)), qPrintable(Volcado(bloqueador_.errors())));
        // The lock belongs to the transaction of bloqueador_ and not to this recordset, so it
        // outlives the end of this method. It lasts as long as that session neither rolls back nor
        // closes.
        Recordset rs;
        QVERIFY2(rs.Open(QStringLiteral("SELECT id FROM ado_errores.bloqueo FOR UPDATE"), bloqueador_),
                 qPrintable(Volcado(bloqueador_.errors())));
    }

    void cleanupTestCase() {
        // Both sessions must close before the DROP. Their open transactions hold locks on tables
        // of the schema, and the DROP would wait for them.
        bloqueador_.Close();
        cn_.Close();
        Admin(QStringLiteral("DROP SCHEMA IF EXISTS ado_errores CASCADE;"));
    }

    void oracleNumbers_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("asQuery"); // through a recordset rather than Execute
        QTest::addColumn<int>("native");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("words");

        QTest::newRow("unique key") << "INSERT INTO ado_errores.unico VALUES (1)" << false << 1 << "23505"
                                    << "duplicate key";
        // bloqueador_ already holds this row. With NOWAIT the server refuses at once; a plain FOR
        // UPDATE would wait for a lock that is not released until cleanup.
        QTest::newRow("row locked, NOWAIT")
            << "SELECT id FROM ado_errores.bloqueo FOR UPDATE NOWAIT" << true << 54 << "55P03"
            << "could not obtain lock";
        QTest::newRow("unknown column") << "SELECT columna_que_no_hay FROM ado_errores.unico" << true << 904 << "42703"
                                        << "columna_que_no_hay";
        QTest::newRow("unknown function") << "SELECT ado_errores.no_hay(1)" << true << 904 << "42883"
                                          << "does not exist";
        QTest::newRow("NULL into NOT NULL")
            << "INSERT INTO ado_errores.columnas VALUES (1, 'a', NULL)" << false << 1400 << "23502"
            << "null value";
        // numeric(3, 0) goes up to 999, so 1000 is the first whole number that doesn't fit.
        QTest::newRow("number beyond precision")
            << "INSERT INTO ado_errores.columnas VALUES (1000, 'a', 1)" << false << 1438 << "22003"
            << "overflow";
        QTest::newRow("text too long") << "INSERT INTO ado_errores.columnas VALUES (1, 'abcd', 1)" << false << 12899
                                       << "22001"
                                       << "too long";
        // This row and the next share SQLSTATE 23503, so the state alone can't decide between 2292
        // and 2291. Here hijo still refers to padre 1; in the next row padre has no 99.
        QTest::newRow("child rows found") << "DELETE FROM ado_errores.padre WHERE id = 1" << false << 2292 << "23503"
                                          << "foreign key";
        QTest::newRow("parent key not found")
            << "INSERT INTO ado_errores.hijo VALUES (2, 99)" << false << 2291 << "23503"
            << "foreign key";
        QTest::newRow("no such table") << "SELECT * FROM ado_errores.no_hay" << true << 942 << "42P01"
                                       << "does not exist";
        QTest::newRow("syntax") << "SELEC 1 FROM dual" << true << 900 << "42601"
                                << "syntax error";
        QTest::newRow("no privilege") << "SELECT * FROM ado_errores.secreto" << true << 1031 << "42501"
                                      << "permission denied";
        // P0001 is PostgreSQL's state for a plain RAISE EXCEPTION and says nothing about the
        // cause. The number expected here is the one at the head of the message, ORA-20113.
        QTest::newRow("raised by stored code") << "SELECT ado_errores.falla()" << true << 20113 << "P0001"
                                               << "ORA-20113: Módulo Horario fuera de servicio";
        // ERRCODE replaces the default P0001, and the caller must get that state unchanged next to
        // the number 20121.
        QTest::newRow("raised with a code of our own")
            << "SELECT ado_errores.falla_propia()" << true << 20121 << "VE121"
            << "ORA-20121: vence en pocos días";
        QTest::newRow("no such schema") << "SELECT esquema_que_no_hay.funcion(1)" << true << 904 << "3F000"
                                        << "does not exist";
        // Not in the table: never the driver's blanket 1, which would read as a duplicate key.
        QTest::newRow("raised without a number first") << "SELECT ado_errores.sin_numero()" << true << 20000
                                                       << "P0001" << "algo salió mal";
        // Like the row above, this failure falls back to 20000. In that row the message does
        // contain ORA-20101, but not at its start, so it must not be taken as the number.
        QTest::newRow("division by zero") << "SELECT 1 / 0" << true << 20000 << "22012"
                                          << "division by zero";
    }

    void oracleNumbers() {
        QFETCH(QString, sql);
        QFETCH(bool, asQuery);
        QFETCH(int, native);
        QFETCH(QString, sqlState);
        QFETCH(QString, words);
        Recordset rs;
        // Both ways of running a statement have to report a failure alike: false as the result and
        // the details in the connection's list.
        const bool ok = asQuery ? rs.Open(sql, cn_) : cn_.Execute(sql);
        QVERIFY(!ok);
        QVERIFY(!rs.IsOpen());
        // cn_ is shared by all rows, so a count of exactly one also shows that the entry of the
        // previous row is gone.
        QVERIFY2(cn_.errors().Count() == 1, qPrintable(Volcado(cn_.errors())));
        const Error &e = cn_.errors().Item(0);
        QCOMPARE(e.NativeError, native);
        QCOMPARE(e.SQLState, sqlState);
        // Number is the same for all these failures; what tells them apart is NativeError and
        // SQLState.
        QCOMPARE(e.Number, -2147467259);
        // The expected words are a fragment, because the full description may carry more text
        // around them. Several come from the server's English messages, so the server must be set
        // to report in English.
        QVERIFY2(e.Description.contains(words), qPrintable(e.Description));
        // The connection goes on working after every failure.
        QCOMPARE(Contar(cn_, QStringLiteral("SELECT count(*) FROM ado_errores.unico")), 1L);
    }

    void failureRollsBackOnlyItself() {
        // A session of its own, so that cn_ can look at the table from outside the transaction.
        Connection cn;
        QVERIFY2(cn.Open(CadenaOdbc(kUsuario, kClave)), qPrintable(Volcado(cn.errors())));
        QVERIFY(cn.Execute(QStringLiteral("INSERT INTO ado_errores.trabajo VALUES (1)")));
        // In plain PostgreSQL an error aborts the whole transaction, and later statements are
        // refused until a rollback. Here a duplicate key and a text that is no integer fail
        // between two good inserts, yet rows 1 and 2 must both be there at the end.
        QVERIFY(!cn.Execute(QStringLiteral("INSERT INTO ado_errores.unico VALUES (1)")));
        QVERIFY(!cn.Execute(QStringLiteral("INSERT INTO ado_errores.trabajo VALUES ('x')")));
        QVERIFY(cn.Execute(QStringLiteral("INSERT INTO ado_errores.trabajo VALUES (2)")));
        QCOMPARE(Contar(cn, QStringLiteral("SELECT count(*) FROM ado_errores.trabajo")), 2L);

        // Nothing is committed: another session sees none of it, and a rollback discards it.
        QCOMPARE(Contar(cn_, QStringLiteral("SELECT count(*) FROM ado_errores.trabajo")), 0L);
        QVERIFY(cn.RollbackTrans());
        QCOMPARE(Contar(cn, QStringLiteral("SELECT count(*) FROM ado_errores.trabajo")), 0L);

        // After the rollback the statements still run in a transaction that is never committed.
        QVERIFY(cn.Execute(QStringLiteral("INSERT INTO ado_errores.trabajo VALUES (3)")));
        // Closing takes the place of a rollback here: row 3 was never committed, so cn_ must still
        // count 0.
        cn.Close();
        QCOMPARE(Contar(cn_, QStringLiteral("SELECT count(*) FROM ado_errores.trabajo")), 0L);
    }

    void eachFailureReplacesTheList() {
        QVERIFY(!cn_.Execute(QStringLiteral("INSERT INTO ado_errores.unico VALUES (1)")));
        QCOMPARE(cn_.errors().Item(0).NativeError, 1);
        // A success leaves the list as it was, like the Windows client's.
        QVERIFY(cn_.Execute(QStringLiteral("SELECT 1")));
        // Count stays at 1 after the success, so a caller must go by the returned bool and not by
        // the list to know whether the last statement failed.
        QCOMPARE(cn_.errors().Count(), 1);
        QVERIFY(!cn_.Execute(QStringLiteral("SELECT * FROM ado_errores.no_hay")));
        QCOMPARE(cn_.errors().Count(), 1);
        QCOMPARE(cn_.errors().Item(0).NativeError, 942);
        cn_.errors().Clear();
    }

private:
    Connection cn_;
    Connection bloqueador_;
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TstAdoErrores)
#include "tst_AdoErrores.moc"
