// Opening the main and the verifier connections against the private server: credentials with
// any characters, the derived password, and what a failed open shows.

#include "BaseDePrueba.h"
#include "db/CuentaVerificador.h"
#include "db/Plantillas.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Ui.h"

#include <QtTest>

using dbprueba::Conectar;
using dbprueba::Cuenta;

namespace {

// Expected at the end of what MostrarErrorConexion shows; the message for a wrong password comes
// without it.
const QString kContactese = QStringLiteral("\r\rContáctese con el Administrador del Sistema");

// Asks the server who is logged in, so the answer does not depend on what the client believes it
// sent.
QString UsuarioActual(ado::Connection *cn)
{
    QString sql = QStringLiteral("SELECT current_user");
    return ValorConsulta(sql, QString(), cn).toString();
}

} // namespace

// The tests share the global session. Qt Test runs init and cleanup around each test function, and
// around each row of those with a _data slot, so no connection, flag or native error passes from
// one to the next.
class TestConexion : public QObject {
    Q_OBJECT

private slots:
    void init() { Glob_PpalGeneral.Reiniciar(); }
    void cleanup() { Glob_PpalGeneral.Reiniciar(); }

    void credencialesConSignos_data();
    void credencialesConSignos();
    void claveVaciaEsLaLetraSola();
    void claveIncorrecta_data();
    void claveIncorrecta();
    void cadaIntentoReemplazaLaConexion();
    void errorNativoPrevioNoImpideConectar();
    void verificador();
    void verificadorConClaveIncorrecta();
    void proveedorDesconocido();
    void falloSinEntradaEnLaLista();
};

void TestConexion::credencialesConSignos_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("tipeada");
    QTest::addColumn<int>("tipo");
    // Separators, quotes, braces and percent signs that mean something in a connection string.
    // Pasted in unquoted, "x;UID=velto_admin;PWD=y" would end at its first semicolon and the rest
    // would be read as further keywords.
    const QList<QPair<QString, QString>> cuentas{
        {"DB_CNX_SIMPLE", "clave"},
        {"DB_CNX;PUNTO", "a;b"},
        {"DB_CNX=IGUAL", "x=y"},
        {"DB_CNX{LLAVE}", "}{"},
        {"DB_CNX'SIMPLE", "it's"},
        {"DB_CNX\"DOBLE", "di \"hola\""},
        {"DB_CNX'\"AMBAS", "a'\"b"},
        {"DB_CNX%41", "100%41"},
        {" DB_CNX BLANCOS ", " con blancos "},
        {"DB_CNX_INYECTA", "x;UID=velto_admin;PWD=y"},
        {"DB_CNX}};UID={velto_admin", "p}};PWD={q"},
        {"DB_CNX\";Data Source=\"z", "q';Password='r"},
        {"DB_CNX_ÑANDÚ", "contraseña"},
        // White space other than blanks at the ends: the derived password then ends with it too.
        {"DB_CNX_NBSP", QString::fromUtf16(u"\u00A0clave")},
        {QString::fromUtf16(u"\u3000DB_CNX_IDEOGRAFICO\u2009"), QString::fromUtf16(u"clave\u2003")},
        {"\nDB_CNX_LINEA\n", "\nclave\r"},
    };
    // Type 0 goes through ODBC and type 1 through OLE DB, which quote values by different rules,
    // so each account is tried with both: 16 accounts give 32 rows.
    for (int tipo : {0, 1})
        for (const auto &[usuario, tipeada] : cuentas) {
            QString nombre = usuario; // row names stay on one line
            for (QChar &c : nombre)
                if (c.isSpace())
                    c = u'_';
            // The name goes in as an argument, not as part of the format, so the percent sign of
            // "DB_CNX%41" is printed as it is.
            QTest::addRow("%s %s", tipo == 0 ? "ODBC" : "OLE DB", qPrintable(nombre)) << usuario << tipeada << tipo;
        }
}

// Each value reaches the server as itself: the account logs in with its own name and the
// derived password, whatever characters either holds.
void TestConexion::credencialesConSignos()
{
    QFETCH(QString, usuario);
    QFETCH(QString, tipeada);
    QFETCH(int, tipo);
    Cuenta cuenta(usuario, tipeada);
    QVERIFY(cuenta.ok());

    // Created before connecting, so that a box raised by a failure is recorded and answered
    // instead of waiting for a user.
    MensajesVistos mensajes;
    QVERIFY(Conectar(usuario, tipeada, tipo));
    QCOMPARE(mensajes.vistos.size(), 0);
    QCOMPARE(Glob_PpalGeneral.gsUsuario, usuario);
    QCOMPARE(Glob_PpalGeneral.gsPassword, tipeada);
    QVERIFY(Glob_PpalGeneral.gcnConexion && Glob_PpalGeneral.gcnConexion->IsOpen());
    // An open connection is not proof enough: a value that spilled into another keyword could have
    // logged in as a different account.
    QCOMPARE(UsuarioActual(Glob_PpalGeneral.gcnConexion.get()), usuario);
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
}

// An empty typed password still derives to one letter, so the account opens with "V" and the
// connection string ends right after it.
void TestConexion::claveVaciaEsLaLetraSola()
{
    Cuenta cuenta("DB_CNX_VACIA", "");
    QVERIFY(cuenta.ok());
    MensajesVistos mensajes;
    QVERIFY(Conectar(cuenta.usuario(), ""));
    QCOMPARE(mensajes.vistos.size(), 0);
    QVERIFY(Glob_PpalGeneral.gsCadenaConexion.endsWith(";PWD=V"));
}

// Each row expects the same message, so a user who does not exist looks just like a wrong
// password. "nugeS" is the right password backwards, and the row after it types a longer text
// built from it; neither may open the account.
void TestConexion::claveIncorrecta_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("tipeada");
    QTest::addColumn<int>("tipo");
    QTest::newRow("ODBC, otra clave") << "DB_CNX_MAL" << "otra" << 0;
    QTest::newRow("OLE DB, otra clave") << "DB_CNX_MAL" << "otra" << 1;
    QTest::newRow("clave tipeada invertida") << "DB_CNX_MAL" << "nugeS" << 0;
    QTest::newRow("sin la letra: clave de la base tal cual") << "DB_CNX_MAL" << "VSeguunugeS" << 0;
    QTest::newRow("usuario que no existe") << "DB_CNX_NADIE" << "Segun" << 0;
}

// One message, the user's own words; the list is empty after it and nothing else changed.
void TestConexion::claveIncorrecta()
{
    QFETCH(QString, usuario);
    QFETCH(QString, tipeada);
    QFETCH(int, tipo);
    // The same account is created for each row. In the last one "Segun" is its right password, but
    // the user name typed is another.
    Cuenta cuenta("DB_CNX_MAL", "Segun");
    QVERIFY(cuenta.ok());
    Glob_PpalGeneral.glErrorNativo = 0;

    MensajesVistos mensajes;
    QVERIFY(!Conectar(usuario, tipeada, tipo));
    QCOMPARE(mensajes.vistos.size(), 1);
    QCOMPARE(mensajes.vistos.at(0),
             (MensajeVisto{"El Nombre/Contraseña son Incorrectos", "Error al Conectarse a la Base"}));
    // The object of the failed attempt stays in the session, closed and with its errors already
    // cleared, so code that finds a connection there must still ask whether it is open.
    QVERIFY(Glob_PpalGeneral.gcnConexion);
    QVERIFY(!Glob_PpalGeneral.gcnConexion->IsOpen());
    QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Count(), 0);
    QCOMPARE(Glob_PpalGeneral.gsUsuario, usuario);
    QCOMPARE(Glob_PpalGeneral.gsPassword, tipeada);
    // The refused login must not leave its native number in the session.
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 0);
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
}

// A failed attempt after a good one leaves the failed, unopened object in place: the user is
// not connected any longer.
void TestConexion::cadaIntentoReemplazaLaConexion()
{
    Cuenta cuenta("DB_CNX_DOS", "dos");
    QVERIFY(cuenta.ok());
    MensajesVistos mensajes;
    QVERIFY(Conectar(cuenta.usuario(), "dos"));
    QVERIFY(!Conectar(cuenta.usuario(), "tres"));
    QCOMPARE(mensajes.vistos.size(), 1);
    QVERIFY(!Glob_PpalGeneral.gcnConexion->IsOpen());
    // A failed attempt does not block the next one. The message count stays at one, which shows
    // that this login raised no box.
    QVERIFY(Conectar(cuenta.usuario(), "dos"));
    QCOMPARE(mensajes.vistos.size(), 1);
}

// A native number left by an earlier failed statement must not refuse a good login.
void TestConexion::errorNativoPrevioNoImpideConectar()
{
    Cuenta cuenta("DB_CNX_PREVIO", "previo");
    QVERIFY(cuenta.ok());
    MensajesVistos mensajes;
    Glob_PpalGeneral.glErrorNativo = 12899;
    QVERIFY(Conectar(cuenta.usuario(), "previo"));
    QCOMPARE(mensajes.vistos.size(), 0);
    QVERIFY(Glob_PpalGeneral.gcnConexion->IsOpen());
    // The old number is neither taken for a failure of this login nor cleared by it.
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 12899);
}

// The verifier connection must leave gbConectado as it found it, so both values are tried; the
// second pass also opens it again over an existing one. The main connection stays null, yet
// gsCadenaConexion is shared and ends up holding the verifier's string.
void TestConexion::verificador()
{
    MensajesVistos mensajes;
    for (bool conectado : {false, true}) {
        Glob_PpalGeneral.gbConectado = conectado;
        Conectarse2(UsuarioVerificador(), ClaveVerificador());
        QCOMPARE(Glob_PpalGeneral.gbConectado, conectado);
        QVERIFY(Glob_PpalGeneral.gcnVerificador && Glob_PpalGeneral.gcnVerificador->IsOpen());
        QCOMPARE(UsuarioActual(Glob_PpalGeneral.gcnVerificador.get()), UsuarioVerificador());
    }
    QCOMPARE(mensajes.vistos.size(), 0);
    QVERIFY(!Glob_PpalGeneral.gcnConexion);
    QVERIFY(Glob_PpalGeneral.gsCadenaConexion.startsWith("Provider=MSDASQL;;DSN=Oracle;UID="));
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
}

// The added letter makes the password wrong. The failure is shown once and leaves a closed object
// with an empty error list; only the box's title is compared.
void TestConexion::verificadorConClaveIncorrecta()
{
    MensajesVistos mensajes;
    Conectarse2(UsuarioVerificador(), ClaveVerificador() + "x");
    QCOMPARE(mensajes.vistos.size(), 1);
    QCOMPARE(mensajes.vistos.at(0).titulo, QString("Error al Conectarse a la Base"));
    QVERIFY(!Glob_PpalGeneral.gcnVerificador->IsOpen());
    QCOMPARE(Glob_PpalGeneral.gcnVerificador->errors().Count(), 0);
    QVERIFY(!Glob_PpalGeneral.gbConectado);
}

// Opening fails on the provider's name, so this needs no account. It checks how
// MostrarErrorConexion builds its text: description, carriage return, number, then the contact
// line.
void TestConexion::proveedorDesconocido()
{
    ado::Connection cn;
    QVERIFY(!cn.Open("Provider=SQLOLEDB;Data Source=servidor;User ID=a;Password=b"));
    QVERIFY(cn.errors().Count() >= 1);
    // Copied before the report, which empties the connection's error list.
    const ado::Error primero = cn.errors().Item(0);
    MensajesVistos mensajes;
    MostrarErrorConexion(cn);
    QCOMPARE(mensajes.vistos.size(), 1);
    const QString texto = primero.Description + QChar(13) + " Number: " + QString::number(primero.Number);
    QCOMPARE(mensajes.vistos.at(0), (MensajeVisto{texto + kContactese, "ERROR"}));
    QCOMPARE(cn.errors().Count(), 0);
}

// A connection that was never opened has no error to describe, so the report falls back to a fixed
// text and still shows one box.
void TestConexion::falloSinEntradaEnLaLista()
{
    ado::Connection cn;
    MensajesVistos mensajes;
    MostrarErrorConexion(cn);
    QCOMPARE(mensajes.vistos.size(), 1);
    QCOMPARE(mensajes.vistos.at(0),
             (MensajeVisto{"Error desconocido del cliente de base de datos" + kContactese, "ERROR"}));
}

// Supplies main with the application object the tests run under. The moc include after it is
// needed because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestConexion)
#include "tst_conexion.moc"
