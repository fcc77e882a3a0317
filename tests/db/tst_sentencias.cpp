// Statements and queries on a real server: every kind of failure that the error reporting maps,
// the silent mode of statements, sorted queries and single values. Scratch tables live in
// schema db_test, readable and writable by the test account only.

#include "BaseDePrueba.h"
#include "db/Consultas.h"
#include "db/CuentaVerificador.h"
#include "db/Plantillas.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ui/Ui.h"

#include <QRegularExpression>
#include <QtTest>
#include <climits>
#include <memory>

using dbprueba::Cuenta;
using dbprueba::MensajeDeCatalogo;

namespace {

// Serves as the account to create, the login of each test and the variable u of the script below.
const QString kUsuario = QStringLiteral("DB_SENTENCIAS");
const QString kClave = QStringLiteral("sentencias");
// Stands for "no expected error given". It can't be -1, which one row passes as a real value.
constexpr int kSinEsperado = INT_MIN;
// Marks the rows where no catalogue message is expected; the catalogue codes used in this test are
// all above 0.
constexpr int kTextoDelCliente = 0;

// The leading DROP removes what an interrupted run left behind. The sizes of nombre and monto, the
// row of hija and the NULL in row 2 are each needed by a test below. The form :"u" quotes the
// account as an identifier, which keeps its capitals; unquoted, PostgreSQL would fold the name to
// lower case.
const char *kObjetos = R"sql(
DROP SCHEMA IF EXISTS db_test CASCADE;
CREATE SCHEMA db_test;
CREATE TABLE db_test.claves (id integer PRIMARY KEY, nombre varchar(5) NOT NULL, monto numeric(5,2));
INSERT INTO db_test.claves VALUES (1, 'uno', 1.5), (2, 'dos', NULL);
CREATE TABLE db_test.padre (id integer PRIMARY KEY);
CREATE TABLE db_test.hija (padre integer NOT NULL REFERENCES db_test.padre);
INSERT INTO db_test.padre VALUES (1);
INSERT INTO db_test.hija VALUES (1);
CREATE TABLE db_test.bloqueada (id integer);
-- Stored code reports the suite's own errors as Oracle does: "ORA-<number>: <text>".
CREATE FUNCTION db_test.falla(numero integer) RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'ORA-%: error del procedimiento de prueba', numero;
END
$$;
GRANT USAGE ON SCHEMA db_test TO :"u";
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA db_test TO :"u";
GRANT EXECUTE ON FUNCTION db_test.falla(integer) TO :"u";
)sql";

// The fallback of the error reporting: the client's description and its code.
bool EsTextoDelCliente(const MensajeVisto &m)
{
    // The text has to end right after the number, so a message with a closing line such as
    // "Contáctese con el Administrador" does not match.
    static const QRegularExpression patron(QStringLiteral("^.+\r Number: -?[0-9]+$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return m.titulo == QLatin1String("ERROR") && patron.match(m.texto).hasMatch();
}

} // namespace

// The account and the schema are made once and shared; each test gets its own connection from
// init. Tests that add rows use ids 10 and 11, away from the seeded 1 and 2 on which others rely.
class TestSentencias : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void errorMapeado_data();
    void errorMapeado();
    void dosFallasSeguidas();
    void exitoPoneCeroYLaTransaccionSigue();
    void fallidaConValoresLaTransaccionSigue();
    void sinMostrar_data();
    void sinMostrar();
    void punteroRestaurado();
    void sinConexion();

    void abrirConsulta();
    void abrirConsultaFallida_data();
    void abrirConsultaFallida();
    void abrirConsultaOrdenada_data();
    void abrirConsultaOrdenada();
    void abrirConsultaOrdenadaEnOtraConexion();

    void valorConsulta();
    void valorConsultaFallida();

private:
    // Held by pointer so that the account can be created in initTestCase and dropped at a chosen
    // moment in cleanupTestCase.
    std::unique_ptr<Cuenta> cuenta_;
};

void TestSentencias::initTestCase()
{
    // The account comes before the script, whose GRANT statements fail if the role does not exist.
    cuenta_ = std::make_unique<Cuenta>(kUsuario, kClave);
    QVERIFY(cuenta_->ok());
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(kObjetos, {{"u", kUsuario}});
    QVERIFY2(r.ok, qPrintable(r.error));
}

void TestSentencias::cleanupTestCase()
{
    // The schema goes first: PostgreSQL refuses to drop a role that still holds privileges on
    // objects, and these tables grant some to the account.
    prueba::EjecutarSqlAdmin("DROP SCHEMA IF EXISTS db_test CASCADE;");
    cuenta_.reset();
}

void TestSentencias::init()
{
    Glob_PpalGeneral.Reiniciar();
    QVERIFY(dbprueba::Conectar(kUsuario, kClave));
    Glob_PpalGeneral.gsOwner = QStringLiteral("OWNER_VELTO");
}

void TestSentencias::cleanup()
{
    Glob_PpalGeneral.Reiniciar();
    // The pointer belongs to the whole application, and punteroRestaurado ends with the hourglass
    // set; the next test must not start with it.
    ui::FijarPuntero(ui::Puntero::Default);
}

// In each row nativo is the Oracle number expected in glErrorNativo and codigo the catalogue
// message shown for it. The two differ in general: a missing value gives 1400 and message 2, an
// unknown column 904 and message 5.
void TestSentencias::errorMapeado_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("bloquear");
    QTest::addColumn<int>("nativo");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("parametro");
    const QString sinParametro;
    QTest::newRow("clave unica") << "INSERT INTO db_test.claves VALUES (1, 'otro', 1)" << false << 1 << 1
                                 << sinParametro;
    QTest::newRow("nulo") << "INSERT INTO db_test.claves (id) VALUES (3)" << false << 1400 << 2 << sinParametro;
    QTest::newRow("columna desconocida") << "UPDATE db_test.claves SET noexiste = 1" << false << 904 << 5
                                         << sinParametro;
    // 'seis..' has six characters and nombre takes five. The number 12899 is recognised, but the
    // user sees the client's words.
    QTest::newRow("valor demasiado largo") << "INSERT INTO db_test.claves VALUES (4, 'seis..', 1)" << false << 12899
                                           << kTextoDelCliente << sinParametro;
    // numeric(5,2) leaves three digits before the decimal point, and 12345 needs five.
    QTest::newRow("desborde numerico") << "INSERT INTO db_test.claves VALUES (5, 'a', 12345)" << false << 1438 << 403
                                       << sinParametro;
    // The only row of padre is referenced by hija, so the foreign key stops the delete.
    QTest::newRow("registro hijo") << "DELETE FROM db_test.padre" << false << 2292 << 3 << sinParametro;
    // NOWAIT makes the statement fail at once. Without it the test would hang, waiting for a lock
    // that its own second connection holds until the test ends.
    QTest::newRow("bloqueo NOWAIT") << "LOCK TABLE db_test.bloqueada IN EXCLUSIVE MODE NOWAIT" << true << 54 << 59
                                    << sinParametro;
    QTest::newRow("tabla desconocida") << "DELETE FROM db_test.noexiste" << false << 942 << kTextoDelCliente
                                       << sinParametro;
    // PostgreSQL gives every plain RAISE EXCEPTION the same SQLSTATE, so 20101 can be found only
    // in the text "ORA-20101: ...".
    QTest::newRow("procedimiento 20101") << "SELECT db_test.falla(20101)" << false << 20101 << 6 << sinParametro;
    // This message has a placeholder: the expected text is catalogue entry 169 with "Módulo
    // Horario" put into it. The next row does the same with "21" in entry 377.
    QTest::newRow("procedimiento 20113") << "SELECT db_test.falla(20113)" << false << 20113 << 169
                                         << "Módulo Horario";
    QTest::newRow("procedimiento 20121") << "SELECT db_test.falla(20121)" << false << 20121 << 377 << "21";
    // A number in the same range as the rows above but shown in the client's words: falling in the
    // range does not by itself lead to a catalogue message.
    QTest::newRow("procedimiento 20102") << "SELECT db_test.falla(20102)" << false << 20102 << kTextoDelCliente
                                         << sinParametro;
}

// Real failures run through EjecutarSentencia: one message each, the mapped catalogue text or
// the client's own words, glErrorNativo set and the list empty afterwards.
void TestSentencias::errorMapeado()
{
    QFETCH(QString, sql);
    QFETCH(bool, bloquear);
    QFETCH(int, nativo);
    QFETCH(int, codigo);
    QFETCH(QString, parametro);

    // A second session is needed because a session's own locks do not conflict with each other. It
    // lives until the end of the function, so the lock is still held while the statement runs.
    ado::Connection otra;
    if (bloquear) {
        QVERIFY(otra.Open(CadenaConexion(0, kUsuario, ClaveBase(kClave), QString())));
        // PostgreSQL accepts LOCK TABLE only inside a transaction and keeps the lock until that
        // transaction ends.
        QVERIFY(otra.BeginTrans());
        QVERIFY(otra.Execute("LOCK TABLE db_test.bloqueada IN EXCLUSIVE MODE"));
    }

    MensajesVistos mensajes;
    QVERIFY(!EjecutarSentencia(sql));
    QCOMPARE(mensajes.vistos.size(), 1);
    // The client's words depend on the driver, so their shape is checked; a catalogue message is
    // compared whole, title included.
    if (codigo == kTextoDelCliente)
        QVERIFY2(EsTextoDelCliente(mensajes.vistos.at(0)), qPrintable(mensajes.vistos.at(0).texto));
    else
        QCOMPARE(mensajes.vistos.at(0), MensajeDeCatalogo(codigo, parametro));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, nativo);
    QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Count(), 0);
}

void TestSentencias::dosFallasSeguidas()
{
    // Two different failures in a row: the second must be reported as message 2 with 1400, with
    // nothing left over from the first, which gave message 1.
    MensajesVistos mensajes;
    QVERIFY(!EjecutarSentencia("INSERT INTO db_test.claves VALUES (1, 'otro', 1)"));
    QVERIFY(!EjecutarSentencia("INSERT INTO db_test.claves (id) VALUES (3)"));
    QCOMPARE(mensajes.vistos.size(), 2);
    QCOMPARE(mensajes.vistos.at(0), MensajeDeCatalogo(1));
    QCOMPARE(mensajes.vistos.at(1), MensajeDeCatalogo(2));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 1400);
}

// A failed statement takes only itself back: what ran before it in the transaction stays.
void TestSentencias::exitoPoneCeroYLaTransaccionSigue()
{
    MensajesVistos mensajes;
    QVERIFY(EjecutarSentencia("INSERT INTO db_test.claves VALUES (10, 'diez', 1)"));
    QVERIFY(!EjecutarSentencia("INSERT INTO db_test.claves VALUES (10, 'diez', 1)"));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 1);
    // This update needs the row inserted before the failure. Had the failure undone the whole
    // transaction, no row 10 would be left and the 2.25 read below would be missing.
    QVERIFY(EjecutarSentencia("UPDATE db_test.claves SET monto = ? WHERE id = ?", true, std::nullopt, nullptr,
                              {QVariant(2.25), QVariant(10)}));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 0);
    QCOMPARE(mensajes.vistos.size(), 1);
    // A named variable and not a literal, because ValorConsulta writes the text it really ran back
    // into it.
    QString sql = "SELECT monto FROM db_test.claves WHERE id = 10";
    QCOMPARE(ValorConsulta(sql, QVariant()).toDouble(), 2.25);
}

// The same with bound values on both sides of the failure: the driver's savepoint travels with
// each statement, and the values (quotes and backslashes among them) arrive as typed.
void TestSentencias::fallidaConValoresLaTransaccionSigue()
{
    MensajesVistos mensajes;
    // Exactly five characters, the most that nombre takes, so one added escape character would
    // make the first insert fail.
    const QString nombre = QStringLiteral("a'\\'b"); // a, quote, backslash, quote, b
    // The same values serve both inserts: the first succeeds and the second collides on id 11.
    const ado::Parametros fila{QVariant(11), QVariant(nombre), QVariant(1)};
    QVERIFY(EjecutarSentencia("INSERT INTO db_test.claves VALUES (?, ?, ?)", true, std::nullopt, nullptr, fila));
    QVERIFY(!EjecutarSentencia("INSERT INTO db_test.claves VALUES (?, ?, ?)", true, std::nullopt, nullptr, fila));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 1);
    QCOMPARE(mensajes.vistos.size(), 1);
    // The name is compared on the server, so a count of 1 means that the stored text equals the
    // bound one, quotes and backslash included.
    QString sql = "SELECT count(*) FROM db_test.claves WHERE id = ? AND nombre = ?";
    QCOMPARE(ValorConsulta(sql, QVariant(), nullptr, {QVariant(11), QVariant(nombre)}).toInt(), 1);
    QCOMPARE(mensajes.vistos.size(), 1);
}

// The rows cross the show flag with the expected error number; glErrorNativo is set in all of
// them, whether or not a message appears.
void TestSentencias::sinMostrar_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("mostrar");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<int>("mensajes");
    QTest::addColumn<int>("nativo");
    const QString duplicada = "INSERT INTO db_test.claves VALUES (1, 'otro', 1)";
    const QString nula = "INSERT INTO db_test.claves (id) VALUES (3)";
    QTest::newRow("esperado, ocurre") << duplicada << false << 1 << 0 << 1;
    // Error 1 is expected but 1400 occurs, so the message is shown although the call asked for
    // silence.
    QTest::newRow("esperado, ocurre otro") << nula << false << 1 << 1 << 1400;
    // With -1 nothing is shown, even though the 1400 that occurs is not the number given.
    QTest::newRow("ninguno se muestra") << nula << false << -1 << 0 << 1400;
    QTest::newRow("sin esperado") << nula << false << kSinEsperado << 0 << 1400;
    // The error that occurs is the expected one, yet it is shown, because the show flag is true.
    QTest::newRow("mostrar gana al esperado") << duplicada << true << 1 << 1 << 1;
}

void TestSentencias::sinMostrar()
{
    QFETCH(QString, sql);
    QFETCH(bool, mostrar);
    QFETCH(int, esperado);
    QFETCH(int, mensajes);
    QFETCH(int, nativo);
    // Turns the table's marker into a missing value; -1 and 1 pass through as real numbers.
    const std::optional<std::int32_t> opcional =
        esperado == kSinEsperado ? std::nullopt : std::optional<std::int32_t>(esperado);

    MensajesVistos vistos;
    QVERIFY(!EjecutarSentencia(sql, mostrar, opcional));
    QCOMPARE(vistos.vistos.size(), mensajes);
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, nativo);
    QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Count(), 0);
}

void TestSentencias::punteroRestaurado()
{
    MensajesVistos mensajes;
    // Three starting pointers, because code that simply set Default at the end would pass with
    // Default and fail with the other two.
    for (ui::Puntero antes : {ui::Puntero::Mano, ui::Puntero::Default, ui::Puntero::RelojArena}) {
        ui::FijarPuntero(antes);
        QVERIFY(EjecutarSentencia("UPDATE db_test.claves SET monto = 1 WHERE id = 1"));
        QCOMPARE(ui::PunteroActual(), antes);
        QVERIFY(!EjecutarSentencia("UPDATE db_test.claves SET noexiste = 1"));
        QCOMPARE(ui::PunteroActual(), antes);
        QVERIFY(!EjecutarSentencia("UPDATE db_test.claves SET noexiste = 1", false));
        QCOMPARE(ui::PunteroActual(), antes);
    }
    // Three rounds with one message each: of the two failures in a round, the second runs
    // silently.
    QCOMPARE(mensajes.vistos.size(), 3);
}

void TestSentencias::sinConexion()
{
    // Removes the connection object itself, not just its open state, so the calls below have
    // nothing to run on.
    Glob_PpalGeneral.gcnConexion.reset();
    MensajesVistos mensajes;
    ui::FijarPuntero(ui::Puntero::Mano);
    QVERIFY(!EjecutarSentencia("UPDATE db_test.claves SET monto = 1"));
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Mano);
    std::unique_ptr<ado::Recordset> rs;
    QVERIFY(!AbrirConsulta("SELECT 1", rs, true));
    // Even on failure the caller gets a recordset, a closed one, and can ask IsOpen without
    // testing for null first.
    QVERIFY(rs && !rs->IsOpen());
    QVERIFY(!AbrirConsultaOrdenada(rs, "SELECT 1"));
    QVERIFY(rs && !rs->IsOpen());
    // Without a connection the calls just return false: no message appears and the error number
    // stays at 0.
    QCOMPARE(mensajes.vistos.size(), 0);
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 0);
}

void TestSentencias::abrirConsulta()
{
    MensajesVistos mensajes;
    std::unique_ptr<ado::Recordset> rs;
    // No id is negative. An empty result still counts as success: the recordset is open and has 0
    // rows.
    QVERIFY(AbrirConsulta("SELECT id FROM db_test.claves WHERE id < 0", rs, true));
    QVERIFY(rs->IsOpen());
    QCOMPARE(rs->RecordCount(), 0L);

    // A value with quotes and SQL in it is bound, never spliced.
    const QString raro = "O'Brien'; DELETE FROM db_test.claves; --";
    // The CAST gives the parameter a type and sends the value back, so it can be compared with
    // what was bound. Spliced into the text, the quote after the O would have ended the literal.
    QVERIFY(AbrirConsulta("SELECT nombre, CAST(? AS varchar) FROM db_test.claves WHERE id = ?", rs, true,
                          {raro, QVariant(1)}));
    QCOMPARE(rs->RecordCount(), 1L);
    rs->MoveFirst();
    QCOMPARE(rs->Fields(0).toString(), QString("uno"));
    QCOMPARE(rs->Fields(1).toString(), raro);
    QCOMPARE(mensajes.vistos.size(), 0);
}

void TestSentencias::abrirConsultaFallida_data()
{
    QTest::addColumn<bool>("informar");
    QTest::newRow("informando") << true;
    QTest::newRow("sin informar") << false;
}

void TestSentencias::abrirConsultaFallida()
{
    QFETCH(bool, informar);
    MensajesVistos mensajes;
    std::unique_ptr<ado::Recordset> anterior;
    QVERIFY(AbrirConsulta("SELECT 1", anterior, true));
    // The call starts with an open recordset from an earlier query. After the failure rs must hold
    // a closed one, so that old rows can't be taken for the new result.
    std::unique_ptr<ado::Recordset> rs = std::move(anterior);
    QVERIFY(!AbrirConsulta("SELECT noexiste FROM db_test.claves", rs, informar));
    QVERIFY(rs && !rs->IsOpen());
    // Reading from the closed recordset throws instead of giving a count such as 0, which would
    // look like an empty result.
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, rs->RecordCount());
    if (informar) {
        QCOMPARE(mensajes.vistos.size(), 1);
        QCOMPARE(mensajes.vistos.at(0), MensajeDeCatalogo(5));
        QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Count(), 0);
        QCOMPARE(Glob_PpalGeneral.glErrorNativo, 904);
    } else {
        // Without reporting, the errors stay in the connection's list for the caller to read and
        // glErrorNativo is left alone. With reporting it is the reverse: the list is emptied and
        // the number is set.
        QCOMPARE(mensajes.vistos.size(), 0);
        QVERIFY(Glob_PpalGeneral.gcnConexion->errors().Count() >= 1);
        QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Item(0).NativeError, 904);
        QCOMPARE(Glob_PpalGeneral.glErrorNativo, 0);
    }
}

void TestSentencias::abrirConsultaOrdenada_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<int>("descendente");
    QTest::addColumn<QList<int>>("filas");
    // The values come as 2, 3, 1, which is neither order, so a missing sort can't pass by chance.
    const QString valores = "SELECT v FROM (VALUES (2), (3), (1)) AS t(v)";
    // Here "1" is the position of the column in the SELECT list, not a value.
    QTest::newRow("corto ascendente") << valores << "1" << 0 << QList<int>{1, 2, 3};
    QTest::newRow("corto descendente") << valores << "1" << 1 << QList<int>{3, 2, 1};
    // The order brings its own direction, and that one holds although the argument 0 stands for
    // ascending.
    QTest::newRow("con su direccion") << valores << "v desc" << 0 << QList<int>{3, 2, 1};
    // An expression that names no direction takes it from the argument: 1 gives 3, 2, 1.
    QTest::newRow("largo sin direccion") << valores << "(v * 1)" << 1 << QList<int>{3, 2, 1};
    // A query with its own ORDER BY keeps it: descending is asked for, and the rows still come as
    // 1, 2, 3.
    QTest::newRow("ya ordenada") << valores + " ORDER BY v" << "1" << 1 << QList<int>{1, 2, 3};
}

void TestSentencias::abrirConsultaOrdenada()
{
    QFETCH(QString, sql);
    QFETCH(QString, orden);
    QFETCH(int, descendente);
    QFETCH(QList<int>, filas);
    MensajesVistos mensajes;
    std::unique_ptr<ado::Recordset> rs;
    QVERIFY(AbrirConsultaOrdenada(rs, sql, orden, nullptr, descendente));
    // The order is part of the SQL that is sent, so the recordset's source must equal the text
    // that ConsultaOrdenada builds from the same arguments.
    QCOMPARE(rs->Source(), ConsultaOrdenada(sql, orden, descendente));
    QList<int> leidas;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        leidas.append(rs->Fields(0).toInt());
    QCOMPARE(leidas, filas);
    QCOMPARE(mensajes.vistos.size(), 0);
}

// The report reads and clears the list of the connection the query ran on.
void TestSentencias::abrirConsultaOrdenadaEnOtraConexion()
{
    MensajesVistos mensajes;
    Conectarse2(UsuarioVerificador(), ClaveVerificador());
    QVERIFY(Glob_PpalGeneral.gcnVerificador->IsOpen());
    std::unique_ptr<ado::Recordset> rs;
    // A plain pointer for passing on; the session state keeps ownership, so it is valid until
    // gcnVerificador is reset or replaced.
    ado::Connection *verificador = Glob_PpalGeneral.gcnVerificador.get();
    // The verifier account may not read usuarios, which gives 1031. The empty order leaves the
    // sorting out of the test.
    QVERIFY(!AbrirConsultaOrdenada(rs, "SELECT usuario FROM owner_velto.usuarios", "", verificador));
    QVERIFY(!rs->IsOpen());
    QCOMPARE(mensajes.vistos.size(), 1);
    QVERIFY2(EsTextoDelCliente(mensajes.vistos.at(0)), qPrintable(mensajes.vistos.at(0).texto));
    QCOMPARE(Glob_PpalGeneral.gcnVerificador->errors().Count(), 0);
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 1031);

    // The same recordset variable and connection work again after the failure, this time on a
    // table that the account may read.
    QVERIFY(AbrirConsultaOrdenada(rs, "SELECT count(*) FROM owner_velto.config", "", verificador));
    QCOMPARE(rs->RecordCount(), 1L);
}

void TestSentencias::valorConsulta()
{
    MensajesVistos mensajes;
    Glob_PpalGeneral.gsOwner = "db_test";
    // The leading // asks for expansion: it is removed, and {claves} becomes db_test.claves, with
    // the owner taken from gsOwner.
    QString sql = "//SELECT nombre FROM {claves} WHERE id = 1";
    QCOMPARE(ValorConsulta(sql, QString()).toString(), QString("uno"));
    QCOMPARE(sql, QString("SELECT nombre FROM db_test.claves WHERE id = 1"));

    // No row: the default comes back as it was given.
    sql = "SELECT nombre FROM db_test.claves WHERE id < 0";
    // The type is checked as well as the value: a default of 0 must come back as an int, not as
    // text or as a null.
    const QVariant cero = ValorConsulta(sql, 0);
    QCOMPARE(cero.typeId(), QMetaType::Int);
    QCOMPARE(cero.toInt(), 0);
    const QVariant blanco = ValorConsulta(sql, QString(" "));
    QCOMPARE(blanco.typeId(), QMetaType::QString);
    QCOMPARE(blanco.toString(), QString(" "));

    // A NULL first column is a value, not the absence of one.
    sql = "SELECT monto FROM db_test.claves WHERE id = 2";
    // Row 2 exists and its monto is NULL, so the answer is a null variant and not "defecto".
    QVERIFY(ValorConsulta(sql, QString("defecto")).isNull());

    sql = "SELECT count(*) FROM db_test.claves WHERE nombre = ?";
    QCOMPARE(ValorConsulta(sql, 0, nullptr, {QString("dos")}).toInt(), 1);
    QCOMPARE(mensajes.vistos.size(), 0);
}

void TestSentencias::valorConsultaFallida()
{
    MensajesVistos mensajes;
    Glob_PpalGeneral.gsOwner = "db_test";
    QString sql = "//SELECT nombre FROM {noexiste}";
    // The failure is both shown to the user and thrown, so the default "d" does not come back as
    // if the query had found no row.
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, ValorConsulta(sql, QString("d")));
    // The expansion happens before the query runs, so the caller sees the final text even when it
    // fails.
    QCOMPARE(sql, QString("SELECT nombre FROM db_test.noexiste"));
    QCOMPARE(mensajes.vistos.size(), 1);
    QVERIFY(EsTextoDelCliente(mensajes.vistos.at(0)));
    QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Count(), 0);
}

QTEST_MAIN(TestSentencias)
#include "tst_sentencias.moc"
