// Configuration parameters in CONFIG and the server's date, on a real server. Rows the program
// adds live only in its own never-committed transaction; rows the tests store are put back.

#include "BaseDePrueba.h"
#include "db/Consultas.h"
#include "db/ParametrosConfig.h"
#include "db/Plantillas.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

using dbprueba::Cuenta;
using dbprueba::MensajeDeCatalogo;
using prueba::GuardaParametro;

namespace {

// Checks how configuration parameters are found, added and read, and how the server's date is
// returned, over a live connection. The account is prepared once, while init resets the globals
// and connects again before each test. Rows are looked at from two sides: FilasVistas uses the
// main connection and so sees its uncommitted rows, and the prueba helpers work outside it and see
// what is committed. GuardaParametro brackets the rows a test stores or deletes, and
// MensajesVistos records what the user would have been shown.
const QString kUsuario = QStringLiteral("DB_PARAMETROS");
const QString kClave = QStringLiteral("parametros");

// Rows of CONFIG that the main connection sees for the parameter, in any letter case.
int FilasVistas(const QString &sistema, const QString &nombre)
{
    // The text needs a variable of its own because ValorConsulta takes it by reference and can
    // rewrite it. The two values are bound in the order of the question marks.
    QString sql = QStringLiteral("SELECT count(*) FROM owner_velto.config WHERE upper(sistema) = upper(?)"
                                 " AND upper(nombre_parametro) = upper(?)");
    return ValorConsulta(sql, 0, nullptr, {sistema, nombre}).toInt();
}

bool EsTextoDelCliente(const MensajeVisto &m)
{
    // The number must close the text: "x\r Number: -5" matches, but the same text followed by
    // another sentence does not.
    static const QRegularExpression patron(QStringLiteral("^.+\r Number: -?[0-9]+$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return m.titulo == QLatin1String("ERROR") && patron.match(m.texto).hasMatch();
}

} // namespace

class TestParametros : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after the last cleanup, so the globals, and the connection with them, are reset before
    // the account is released.
    void cleanupTestCase() { cuenta_.reset(); }
    void init();
    void cleanup() { Glob_PpalGeneral.Reiniciar(); }

    void creaElQueFaltaYLoDescartaElRollback();
    void encuentraEnOtraMayuscula();
    void dosFilasQueDifierenEnMayusculas();
    void sinDescripcionNuncaEscribe();
    void valoresConComillas();
    void altaFallidaDevuelveElDefecto();
    void nombreVacio();
    void contenidoNulo();
    void lecturaFallidaPasaAlLlamador();

    void leerParametroCAS_data();
    void leerParametroCAS();
    void leerParametroCASFallida();

    void fechaServidor();
    void fechaServidorAntesDeMedianoche();

private:
    std::unique_ptr<Cuenta> cuenta_;
};

void TestParametros::initTestCase()
{
    cuenta_ = std::make_unique<Cuenta>(kUsuario, kClave);
    QVERIFY(cuenta_->ok());
}

void TestParametros::init()
{
    // Data left by the previous test is dropped before connecting. The owner is set afterwards
    // because the parameter lookup depends on it, as lecturaFallidaPasaAlLlamador shows.
    Glob_PpalGeneral.Reiniciar();
    QVERIFY(dbprueba::Conectar(kUsuario, kClave));
    Glob_PpalGeneral.gsOwner = QStringLiteral("OWNER_VELTO");
}

void TestParametros::creaElQueFaltaYLoDescartaElRollback()
{
    GuardaParametro guarda("CAS", "PRUEBA_DB_ALTA");
    QVERIFY(guarda.ok());
    // The row must really be missing, or the call below would read it instead of adding it.
    QVERIFY(prueba::BorrarParametro("CAS", "PRUEBA_DB_ALTA"));
    MensajesVistos mensajes;

    QCOMPARE(ObtenerParametro("CAS", "PRUEBA_DB_ALTA", "www.prueba.com.ar", "URL de prueba", "N"),
             QString("www.prueba.com.ar"));
    std::unique_ptr<ado::Recordset> rs;
    // Read through the main connection, which can see its own uncommitted row. The call passes the
    // default before the description, while the columns come the other way round, so this also
    // catches the two being swapped.
    QVERIFY(AbrirConsulta("SELECT sistema, nombre_parametro, descripcion, contenido, modificable"
                          " FROM owner_velto.config WHERE nombre_parametro = 'PRUEBA_DB_ALTA'",
                          rs, true));
    QCOMPARE(rs->RecordCount(), 1L);
    rs->MoveFirst();
    const QStringList fila{rs->Fields(0).toString(), rs->Fields(1).toString(), rs->Fields(2).toString(),
                           rs->Fields(3).toString(), rs->Fields(4).toString()};
    QCOMPARE(fila, (QStringList{"CAS", "PRUEBA_DB_ALTA", "URL de prueba", "www.prueba.com.ar", "N"}));

    // Once there, it is read and not added again, whatever default comes.
    QCOMPARE(ObtenerParametro("CAS", "prueba_db_alta", "otro", "otra", "S"), QString("www.prueba.com.ar"));
    // The second call used the name in lower case. A lookup that minded the case would have missed
    // the row and added another, giving 2.
    QCOMPARE(FilasVistas("CAS", "PRUEBA_DB_ALTA"), 1);
    QCOMPARE(mensajes.vistos.size(), 0);

    // Nobody else ever sees it, and the rollback takes it away.
    QVERIFY(!prueba::LeerParametro("CAS", "PRUEBA_DB_ALTA").has_value());
    QVERIFY(Glob_PpalGeneral.gcnConexion->RollbackTrans());
    // The last checks run on a new session, so they also show that closing the old one committed
    // nothing.
    Glob_PpalGeneral.gcnConexion->Close();
    QVERIFY(dbprueba::Conectar(kUsuario, kClave));
    QCOMPARE(FilasVistas("CAS", "PRUEBA_DB_ALTA"), 0);
    QVERIFY(!prueba::LeerParametro("CAS", "PRUEBA_DB_ALTA").has_value());
}

void TestParametros::encuentraEnOtraMayuscula()
{
    // Both the system and the name are stored in lower case and asked for in upper case, so each
    // comparison has to ignore case.
    GuardaParametro guarda("cas", "prueba_db_caso");
    QVERIFY(prueba::FijarParametro("cas", "prueba_db_caso", "guardado"));
    MensajesVistos mensajes;
    QCOMPARE(ObtenerParametro("CAS", "PRUEBA_DB_CASO", "defecto", "descripcion", "N"), QString("guardado"));
    QCOMPARE(FilasVistas("CAS", "PRUEBA_DB_CASO"), 1);
    QCOMPARE(mensajes.vistos.size(), 0);
}

void TestParametros::dosFilasQueDifierenEnMayusculas()
{
    GuardaParametro mayuscula("CAS", "PRUEBA_DB_DOS");
    GuardaParametro minuscula("CAS", "prueba_db_dos");
    QVERIFY(prueba::FijarParametro("CAS", "PRUEBA_DB_DOS", "a"));
    QVERIFY(prueba::FijarParametro("CAS", "prueba_db_dos", "b"));
    MensajesVistos mensajes;
    const QString valor = ObtenerParametro("CAS", "Prueba_DB_Dos", "c", "descripcion", "N");
    // Both rows match the name and neither has precedence, so either value will do. What matters
    // is that the default "c" is not returned and no third row appears.
    QVERIFY2(valor == "a" || valor == "b", qPrintable(valor));
    QCOMPARE(FilasVistas("CAS", "PRUEBA_DB_DOS"), 2);
    QCOMPARE(mensajes.vistos.size(), 0);
}

void TestParametros::sinDescripcionNuncaEscribe()
{
    GuardaParametro guarda("CAS", "PRUEBA_DB_NADA");
    QVERIFY(prueba::BorrarParametro("CAS", "PRUEBA_DB_NADA"));
    // The empty description is what stops the row from being added: the default is returned and
    // the table stays as it was.
    QCOMPARE(ObtenerParametro("CAS", "PRUEBA_DB_NADA", "defecto", "", "N"), QString("defecto"));
    QCOMPARE(FilasVistas("CAS", "PRUEBA_DB_NADA"), 0);
}

// Values of a new row come from the settings file: quotes in them are data.
void TestParametros::valoresConComillas()
{
    GuardaParametro guarda("CAS", "PRUEBA_DB_COMILLA");
    QVERIFY(prueba::BorrarParametro("CAS", "PRUEBA_DB_COMILLA"));
    MensajesVistos mensajes;
    const QString defecto = "www.o'brien.com.ar/?a='1'";
    QCOMPARE(ObtenerParametro("CAS", "PRUEBA_DB_COMILLA", defecto, "El sitio d'Artagnan", "N"), defecto);
    // The returned value alone could be the default of a failed insert. Reading the description
    // back proves that the row was stored, quotes included.
    QString sql = "SELECT descripcion FROM owner_velto.config WHERE nombre_parametro = 'PRUEBA_DB_COMILLA'";
    QCOMPARE(ValorConsulta(sql, QString()).toString(), QString("El sitio d'Artagnan"));
    QCOMPARE(mensajes.vistos.size(), 0);
}

void TestParametros::altaFallidaDevuelveElDefecto()
{
    GuardaParametro guarda("CAS", "PRUEBA_DB_LARGO");
    QVERIFY(prueba::BorrarParametro("CAS", "PRUEBA_DB_LARGO"));
    MensajesVistos mensajes;
    // Too long for the content column, so the insert fails on the server. The caller still gets
    // all 300 characters back, and the user sees the client's text.
    const QString largo(300, QLatin1Char('x'));
    QCOMPARE(ObtenerParametro("CAS", "PRUEBA_DB_LARGO", largo, "descripcion", "N"), largo);
    QCOMPARE(mensajes.vistos.size(), 1);
    QVERIFY2(EsTextoDelCliente(mensajes.vistos.at(0)), qPrintable(mensajes.vistos.at(0).texto));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 12899);
    // Also shows that the connection can still run queries after the failed insert.
    QCOMPARE(FilasVistas("CAS", "PRUEBA_DB_LARGO"), 0);
}

// upper(Nombre_parametro)=NULL matches nothing: the default, whatever the insert did.
void TestParametros::nombreVacio()
{
    // Messages are captured but not counted, since an insert tried with an empty name may report
    // one.
    MensajesVistos mensajes;
    QCOMPARE(ObtenerParametro("CAS", "", "defecto", "descripcion", "N"), QString("defecto"));
    QCOMPARE(ObtenerParametro("CAS", "", "defecto", "", "N"), QString("defecto"));
}

void TestParametros::contenidoNulo()
{
    GuardaParametro guarda("CAS", "PRUEBA_DB_NULO");
    QVERIFY(prueba::FijarParametro("CAS", "PRUEBA_DB_NULO", "x"));
    // The row is stored with a text first and then set to NULL by direct SQL.
    QVERIFY(prueba::EjecutarSqlAdmin("UPDATE owner_velto.config SET contenido = NULL"
                                     " WHERE sistema = 'CAS' AND nombre_parametro = 'PRUEBA_DB_NULO';")
                .ok);
    MensajesVistos mensajes;
    // A row whose content is NULL counts as found, so the default is not used: the call throws,
    // and without a message.
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, ObtenerParametro("CAS", "PRUEBA_DB_NULO", "d", "descripcion", "N"));
    QCOMPARE(mensajes.vistos.size(), 0);
}

void TestParametros::lecturaFallidaPasaAlLlamador()
{
    MensajesVistos mensajes;
    // A schema that does not exist makes the read itself fail, which is not the same as finding no
    // row.
    Glob_PpalGeneral.gsOwner = "NO_EXISTE";
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, ObtenerParametro("CAS", "URL_VELTO", "d", "descripcion", "N"));
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, ObtenerParametro("CAS", "URL_VELTO", "d", "", "N"));
    // One message for each call, so the failure is reported and also thrown, with or without a
    // description.
    QCOMPARE(mensajes.vistos.size(), 2);
    QVERIFY(EsTextoDelCliente(mensajes.vistos.at(0)));
    QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Count(), 0);
}

void TestParametros::leerParametroCAS_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("encontrado");
    QTest::newRow("existe") << "PRUEBA_DB_LEER" << true;
    // Unlike ObtenerParametro, this lookup minds the case of the name.
    QTest::newRow("otra mayuscula no es el mismo") << "prueba_db_leer" << false;
    QTest::newRow("no existe") << "PRUEBA_DB_NO_ESTA" << false;
    // The quote has to arrive as data: the expected result is a plain "not found", not an SQL
    // error.
    QTest::newRow("con comilla") << "PRUEBA_DB_'LEER" << false;
}

void TestParametros::leerParametroCAS()
{
    QFETCH(QString, nombre);
    QFETCH(bool, encontrado);
    GuardaParametro guarda("CAS", "PRUEBA_DB_LEER");
    QVERIFY(prueba::FijarParametro("CAS", "PRUEBA_DB_LEER", "contenido leido"));

    MensajesVistos mensajes;
    // A known starting value shows whether the call touched its output; when nothing is found it
    // must stay "antes".
    QVariant valor = QString("antes");
    QCOMPARE(LeerParametroCAS(valor, nombre, 47), encontrado);
    if (encontrado) {
        QCOMPARE(valor.toString(), QString("contenido leido"));
        QCOMPARE(mensajes.vistos.size(), 0);
    } else {
        QCOMPARE(valor.toString(), QString("antes"));
        QCOMPARE(mensajes.vistos.size(), 1);
        QCOMPARE(mensajes.vistos.at(0), MensajeDeCatalogo(47));
    }
}

void TestParametros::leerParametroCASFallida()
{
    MensajesVistos mensajes;
    // With the search path reduced to pg_catalog, a table named without its schema is no longer
    // found, so the query fails.
    QVERIFY(EjecutarSentencia("SET search_path = pg_catalog"));
    QVariant valor;
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, LeerParametroCAS(valor, "OWNER_DB", 47));
    QCOMPARE(mensajes.vistos.size(), 1);
    // The failure shows the client's text and not catalogue message 47, which is kept for a
    // parameter that is not there.
    QVERIFY(EsTextoDelCliente(mensajes.vistos.at(0)));
    QVERIFY(!valor.isValid());
}

void TestParametros::fechaServidor()
{
    const QDateTime conHora = FechaServidor(true);
    const QDateTime sinHora = FechaServidor(false);
    QVERIFY(conHora.isValid());
    QCOMPARE(sinHora.time(), QTime(0, 0));
    // Midnight may pass between the two reads. The date without time is read second, so it can be
    // one day later but not earlier.
    QVERIFY(sinHora.date() == conHora.date() || sinHora.date() == conHora.date().addDays(1));

    // With no connection object the call throws and shows nothing.
    Glob_PpalGeneral.gcnConexion.reset();
    MensajesVistos mensajes;
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, FechaServidor(false));
    QCOMPARE(mensajes.vistos.size(), 0);
}

// The server's clock one second before midnight, through a dual of the account's own schema
// (first on the search path).
void TestParametros::fechaServidorAntesDeMedianoche()
{
    // The helper fills in :"u" as a quoted identifier, so the schema takes the account's name. The
    // view returns a fixed sysdate, which makes the results exact.
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(
        "CREATE SCHEMA :\"u\";\n"
        "CREATE VIEW :\"u\".dual AS SELECT 'X'::varchar(1) AS dummy,"
        " timestamp '2024-02-29 23:59:59' AS sysdate;\n"
        "GRANT USAGE ON SCHEMA :\"u\" TO :\"u\";\n"
        "GRANT SELECT ON :\"u\".dual TO :\"u\";",
        {{"u", kUsuario}});
    QVERIFY2(r.ok, qPrintable(r.error));
    // The view is in use until the connection's transaction ends.
    auto quitar = qScopeGuard([] {
        // The guard is set before the next check, so the schema is dropped even when a QVERIFY
        // returns early.
        Glob_PpalGeneral.gcnConexion.reset();
        prueba::EjecutarSqlAdmin("DROP SCHEMA :\"u\" CASCADE;", {{"u", kUsuario}});
    });
    QVERIFY(dbprueba::Conectar(kUsuario, kClave));

    QCOMPARE(FechaServidor(true), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    // The time is cut off, not rounded: one second before midnight still gives 29 February and not
    // 1 March.
    QCOMPARE(FechaServidor(false), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

QTEST_MAIN(TestParametros)
#include "tst_parametros.moc"
