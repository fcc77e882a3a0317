// The session opened by a good login: its owner, municipality and server folder, the main
// window dressed, the web-link parameters; and the end of the program when it cannot open.

#include "EntornoLogin.h"
#include "session/FechaRegional.h"
#include "platform/ado/Recordset.h"
#include "platform/os/RegionalProfile.h"

#include <QDate>
#include <QStatusBar>

#include <memory>

using loginprueba::AjustesDePrueba;
using loginprueba::Catalogo;
using loginprueba::Entorno;
using loginprueba::Visto;

namespace {

// The value of a one-column query on the session's own connection (which sees its own rows).
QString LeerEnSesion(const QString &sql)
{
    ado::Recordset rs;
    // The connection is tested before it is dereferenced. No connection, a failed query and an
    // empty result all give the same marker text, which then shows up in the failed comparison.
    if (!Glob_PpalGeneral.gcnConexion || !rs.Open(sql, *Glob_PpalGeneral.gcnConexion) || rs.RecordCount() < 1)
        return QStringLiteral("<none>");
    rs.MoveFirst();
    return rs.Fields(0).toString();
}

// The short date picture of the user's regional profile, put back at the end.
class FechaCortaDePrueba {
public:
    // The current picture is saved in the initializer list, before the body overwrites it; the
    // other way round the destructor would put back the test's own.
    explicit FechaCortaDePrueba(const QString &patron)
        : anterior_(QString::fromStdString(os::LocaleValue(os::kLocaleShortDate)))
    {
        ok_ = os::SetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleShortDate, patron.toUtf8().constData());
    }
    // Being a destructor, this also runs when a failed check leaves the test function early.
    ~FechaCortaDePrueba()
    {
        os::SetLocaleInfoA(os::kLocaleUserDefault, os::kLocaleShortDate, anterior_.toUtf8().constData());
    }
    bool ok() const { return ok_; }

private:
    QString anterior_;
    bool ok_ = false;
};

// A schema of its own with an OwnerDeUsuario that answers OWNER_VELTO only when it is given the
// user and the owner read from CONFIG.
constexpr const char *kOtroOwner = R"(
CREATE SCHEMA otro_owner;
CREATE FUNCTION otro_owner.ownerdeusuario(usuario text, owner text) RETURNS varchar LANGUAGE sql AS $$
    SELECT CASE WHEN usuario = 'DEMO' AND owner = 'OTRO_OWNER' THEN 'OWNER_VELTO' ELSE 'ARGUMENTOS_MAL' END::varchar
$$;
GRANT USAGE ON SCHEMA otro_owner TO velto_usuarios;
GRANT EXECUTE ON FUNCTION otro_owner.ownerdeusuario(text, text) TO velto_usuarios;
)";

} // namespace

// Cases that open a session drive the real login window with the DEMO account, then look at what
// the login left in Glob_PpalGeneral, the main window and the recorded messages. Entorno resets
// the global state when built and again when destroyed, so it must live until the last check.
// Server rows, settings and the regional date are changed before MostrarLogin, because the login
// reads them while it runs. The two windows are single instances shared by all cases, so what one
// case leaves in them reaches the next.
class TstAbrirSesion : public QObject {
    Q_OBJECT

private slots:
    void init();
    void sesionAbierta_data();
    void sesionAbierta();
    void sesionQueNoAbre_data();
    void sesionQueNoAbre();
    void ownerDelUsuario();
    void enlacesWeb_data();
    void enlacesWeb();
    void formatoFecha_data();
    void formatoFecha();
};

// Qt Test calls this before every data row, not once per function. Each row of sesionQueNoAbre
// counts on it, as it expects exactly one exit box.
void TstAbrirSesion::init()
{
    // Earlier cases may have left the main window without the load's exit confirmation.
    FrmInicio::Instancia().mostrar_salir = true;
}

// Both columns are equal here because these pictures mean the same in the regional notation and in
// Qt's; formatoFecha_data has the ones that differ.
void TstAbrirSesion::sesionAbierta_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QString>("formato");
    QTest::newRow("day first") << "dd/MM/yyyy" << "dd/MM/yyyy";
    QTest::newRow("year first") << "yyyy-MM-dd" << "yyyy-MM-dd";
    QTest::newRow("short year, no zeros") << "d.M.yy" << "d.M.yy";
}

void TstAbrirSesion::sesionAbierta()
{
    QFETCH(QString, patron);
    QFETCH(QString, formato);
    FechaCortaDePrueba fecha(patron);
    QVERIFY(fecha.ok());
    // The date comes from the server, since the panel is expected to show the server's day and not
    // this machine's.
    const prueba::ResultadoSql hoy = prueba::EjecutarSqlAdmin(QStringLiteral("SELECT to_char(localtimestamp, 'YYYY-MM-DD');"));
    QVERIFY(hoy.ok);

    Entorno e;
    FrmInicio &principal = FrmInicio::Instancia();
    Glob_PpalGeneral.gfrmPrincipal = &principal;
    // The credentials are typed in lower case and still open the session, while panel 3 must show
    // DEMO. MostrarLogin returns once the window has gone, so the checks below see the finished
    // login.
    e.MostrarLogin([&](frmLogin &l) { Entorno::Ingresar(l, QStringLiteral("demo"), QStringLiteral("demo")); });

    const EstadoSesion &g = Glob_PpalGeneral;
    QVERIFY(e.mensajes.isEmpty());
    QCOMPARE(e.terminaciones, 0);
    QVERIFY(g.gbConectado);
    // The verifier connection serves only until the session is open; it must have been released by
    // now.
    QVERIFY(!g.gcnVerificador);
    QCOMPARE(g.gsOwner, QStringLiteral("OWNER_VELTO"));
    QCOMPARE(g.gsMunicipalidad, QStringLiteral("Municipalidad de San Telmo del Valle"));
    QCOMPARE(g.gsVeltoHome, prueba::LeerParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME")).value());
    QCOMPARE(principal.windowTitle(), QStringLiteral("Municipalidad de San Telmo del Valle"));
    QCOMPARE(principal.TextoPanel(1), QStringLiteral("Seleccione el sistema a usar"));
    QCOMPARE(principal.TextoPanel(3), QStringLiteral("DEMO"));
    const QDate servidor = QDate::fromString(hoy.salida.trimmed(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(servidor.isValid());
    // The server's date is written in the expected format: 7 March 2009 under "d.M.yy" would read
    // 7.3.09.
    QCOMPARE(principal.TextoPanel(4), servidor.toString(formato));
    // The exit message is loaded during the login and kept in the globals; both its parts must
    // match the catalogue.
    const Visto salida = Catalogo(58);
    QCOMPARE(g.gsMsgSalirTexto, salida.texto);
    QCOMPARE(g.gsMsgSalirTitulo, salida.titulo);
}

// Each row spoils one CAS parameter. The message depends on the parameter, not on how it was
// spoiled: missing, empty and NULL values are treated alike.
void TstAbrirSesion::sesionQueNoAbre_data()
{
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QString>("sql"); // what is done to its row (empty: it is deleted)
    QTest::addColumn<int>("codigo");  // the message before 37 (0: the database error)
    QTest::newRow("no OWNER_DB") << "OWNER_DB" << QString() << 47;
    QTest::newRow("OWNER_DB empty") << "OWNER_DB" << "UPDATE owner_velto.config SET contenido = ''" << 47;
    QTest::newRow("no MUNICIPALIDAD") << "MUNICIPALIDAD" << QString() << 48;
    QTest::newRow("MUNICIPALIDAD NULL") << "MUNICIPALIDAD" << "UPDATE owner_velto.config SET contenido = NULL" << 48;
    QTest::newRow("no VELTO_HOME") << "VELTO_HOME" << QString() << 83;
    // The row exists with its value, but its name is in another case and must not be found. The
    // web-link parameters behave differently, see enlacesWeb_data.
    QTest::newRow("VELTO_HOME only in other case")
        << "VELTO_HOME" << "UPDATE owner_velto.config SET nombre_parametro = 'Velto_Home'" << 83;
    // Here the value is present and it is the database that fails, so no catalogue number can be
    // expected for the first message.
    QTest::newRow("OWNER_DB names no schema")
        << "OWNER_DB" << "UPDATE owner_velto.config SET contenido = 'SIN_ESQUEMA'" << 0;
}

// The missing value's message, then 37; the main window closes through its confirmation (the
// exit message is not loaded yet: an OK box with no text); the program ends.
void TstAbrirSesion::sesionQueNoAbre()
{
    QFETCH(QString, parametro);
    QFETCH(QString, sql);
    QFETCH(int, codigo);
    prueba::GuardaParametro guarda(QStringLiteral("CAS"), parametro);
    // One data row renames VELTO_HOME to this spelling, so a guard on the original name alone
    // would not cover what it leaves behind.
    prueba::GuardaParametro otraForma(QStringLiteral("CAS"), QStringLiteral("Velto_Home"));
    QVERIFY(guarda.ok() && otraForma.ok());
    const prueba::VariablesSql fila{{QStringLiteral("n"), parametro}};
    // The UPDATE texts of the data table have no condition of their own. Without this ending they
    // would change every row of CONFIG.
    const QString donde = QStringLiteral(" WHERE sistema = 'CAS' AND nombre_parametro = :'n';");
    QVERIFY(prueba::EjecutarSqlAdmin(sql.isEmpty() ? QStringLiteral("DELETE FROM owner_velto.config") + donde
                                                   : sql + donde,
                                     fila)
                .ok);

    Entorno e;
    FrmInicio &principal = FrmInicio::Instancia();
    Glob_PpalGeneral.gfrmPrincipal = &principal;
    // The main window has to be on screen first, otherwise the final check that it was closed
    // would prove nothing.
    principal.Mostrar();
    QVERIFY(principal.isVisible());
    e.MostrarLogin([&](frmLogin &l) {
        Entorno::Ingresar(l, QStringLiteral("DEMO"), QStringLiteral("DEMO"));
        // Inside the lambda a failed check leaves only the lambda; the failure is recorded and the
        // checks below still run.
        QVERIFY(!l.isVisible());
    });

    QCOMPARE(e.terminaciones, 1);
    // The count also covers the row with code 0, whose first message is not compared by text.
    QCOMPARE(e.mensajes.size(), 2);
    if (codigo != 0)
        QCOMPARE(e.mensajes.at(0), Catalogo(codigo));
    QCOMPARE(e.mensajes.at(1), Catalogo(37));
    QCOMPARE(e.cajasSistema.size(), 1);
    QCOMPARE(e.cajasSistema.at(0).texto, QString());
    // The style is checked by itself because comparing two Visto values looks only at text and
    // title.
    QCOMPARE(e.cajasSistema.at(0).estilo, 0);
    QVERIFY(!principal.isVisible());
}

// The owner in CONFIG is only the starting point: the function of that schema decides the final
// one. Had it been called with other arguments, gsOwner would hold ARGUMENTOS_MAL.
void TstAbrirSesion::ownerDelUsuario()
{
    prueba::GuardaParametro guarda(QStringLiteral("CAS"), QStringLiteral("OWNER_DB"));
    QVERIFY(guarda.ok());
    // An interrupted run may have left the schema, and creating it again would fail. CASCADE takes
    // its function along.
    prueba::EjecutarSqlAdmin(QStringLiteral("DROP SCHEMA IF EXISTS otro_owner CASCADE;"));
    QVERIFY(prueba::EjecutarSqlAdmin(QString::fromLatin1(kOtroOwner)).ok);
    QVERIFY(prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("OWNER_DB"), QStringLiteral("OTRO_OWNER")));

    Entorno e;
    e.MostrarLogin([&](frmLogin &l) { Entorno::Ingresar(l, QStringLiteral("DEMO"), QStringLiteral("DEMO")); });
    // Dropped before the checks, because a failed one returns at once and would leave the schema
    // on the server.
    prueba::EjecutarSqlAdmin(QStringLiteral("DROP SCHEMA IF EXISTS otro_owner CASCADE;"));

    QVERIFY(e.mensajes.isEmpty());
    QCOMPARE(e.terminaciones, 0);
    QCOMPARE(Glob_PpalGeneral.gsOwner, QStringLiteral("OWNER_VELTO"));
    // The later owner-qualified names use it: the web-link rows went into its CONFIG, and the
    // exit message came from its catalogue.
    QCOMPARE(LeerEnSesion(QStringLiteral("SELECT contenido FROM owner_velto.config WHERE sistema = 'CAS'"
                                         " AND nombre_parametro = 'URL_VELTO'")),
             frmLogin::Instancia().sURL_VELTO);
    QCOMPARE(Glob_PpalGeneral.gsMsgSalirTexto, Catalogo(58).texto);
}

// An empty filaVelto means that no row is prepared. A nullopt removes the key from the settings
// copy, whereas the empty map of the last row leaves the installation's settings as they are.
void TstAbrirSesion::enlacesWeb_data()
{
    using Cambios = QMap<QString, std::optional<QString>>;
    QTest::addColumn<Cambios>("ajustes");
    QTest::addColumn<QString>("filaVelto"); // contenido of a row 'cas'/'url_velto' (empty: none)
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("missing, hosts of the settings")
        << Cambios{{QStringLiteral("url_velto"), QStringLiteral("sitio.velto.test")},
                   {QStringLiteral("url_zurpa"), QStringLiteral("zurpa.test")},
                   {QStringLiteral("url_nolfe_web"), QStringLiteral("sitio.velto.test/nolfe")}}
        << QString() << QStringList{"sitio.velto.test", "zurpa.test", "sitio.velto.test/nolfe"};
    QTest::newRow("missing, no hosts in the settings")
        << Cambios{{QStringLiteral("url_velto"), std::nullopt},
                   {QStringLiteral("url_zurpa"), std::nullopt},
                   {QStringLiteral("url_nolfe_web"), std::nullopt}}
        << QString() << QStringList{"www.velto.com.ar", "www.zurpa.com.ar", "www.velto.com.ar/suitevelto"};
    // The lower-case row must be found and its value used; the other two parameters are still
    // missing and get the usual hosts.
    QTest::newRow("present in other letter case")
        << Cambios{} << "propio.ejemplo/x"
        << QStringList{"propio.ejemplo/x", "www.zurpa.com.ar", "www.velto.com.ar/suitevelto"};
}

// Missing web-link parameters are created with their descriptions on the session's connection
// only (never committed), and the properties keep their values after the window has closed.
void TstAbrirSesion::enlacesWeb()
{
    using Cambios = QMap<QString, std::optional<QString>>;
    // The alias is needed because QFETCH is a macro: the commas inside the QMap type would split
    // its arguments.
    QFETCH(Cambios, ajustes);
    QFETCH(QString, filaVelto);
    QFETCH(QStringList, esperado);
    // Must come before the login and outlive it, since VELTO_CONFIG names the changed copy only
    // while this object exists.
    AjustesDePrueba configuracion(ajustes);
    QVERIFY(configuracion.ok());
    prueba::GuardaParametro guarda(QStringLiteral("cas"), QStringLiteral("url_velto"));
    QVERIFY(guarda.ok());
    if (!filaVelto.isEmpty())
        QVERIFY(prueba::FijarParametro(QStringLiteral("cas"), QStringLiteral("url_velto"), filaVelto));

    Entorno e;
    frmLogin &login = frmLogin::Instancia();
    e.MostrarLogin([&](frmLogin &l) { Entorno::Ingresar(l, QStringLiteral("DEMO"), QStringLiteral("DEMO")); });
    QVERIFY(e.mensajes.isEmpty());
    QVERIFY(!login.isVisible());
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    QCOMPARE((QStringList{login.sURL_VELTO, login.sURL_ZURPA, login.sURL_NOLFE_WEB}), esperado);

    // URL_VELTO is left out because in the last data row it already exists and is not created.
    const struct {
        const char *nombre, *descripcion;
    } creados[] = {{"URL_ZURPA", "URL para acceder al Sitio Oficial de ZURPA"},
                   {"URL_NOLFE_WEB", "URL para acceder al Sitio Oficial de NOLFE WEB"}};
    for (const auto &c : creados) {
        // The three columns are joined into one text, as description|content|N. A NULL in any of
        // them makes the whole text NULL, so the comparison fails then too.
        QCOMPARE(LeerEnSesion(QStringLiteral("SELECT descripcion || '|' || contenido || '|' || modificable"
                                             " FROM owner_velto.config WHERE sistema = 'CAS' AND nombre_parametro = '") +
                              QLatin1String(c.nombre) + QLatin1Char('\'')),
                 QString::fromUtf8(c.descripcion) + QLatin1Char('|') +
                     (QLatin1String(c.nombre) == QLatin1String("URL_ZURPA") ? esperado.at(1) : esperado.at(2)) +
                     QStringLiteral("|N"));
        // The administrator reads through another connection, which cannot see uncommitted rows.
        // Together with the check above this shows that the row exists in the session alone.
        QVERIFY(!prueba::LeerParametro(QStringLiteral("CAS"), QString::fromLatin1(c.nombre))); // not committed
    }
}

// The date has a one-digit day and month and a year ending in 09, so a lost or added zero shows in
// the result.
void TstAbrirSesion::formatoFecha_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QString>("visto"); // 7 March 2009, a Saturday, in the C locale's names
    QTest::newRow("the program's own") << "dd/MM/yyyy" << "07/03/2009";
    QTest::newRow("without zeros") << "d/M/yy" << "7/3/09";
    // Qt has no field of a single y, so the year has to be widened to two digits: 2009 gives 09,
    // not 9.
    QTest::newRow("one y: the year in its century") << "d/M/y" << "7/3/09";
    // Qt takes four y as the year and would print a fifth as a letter, so the surplus must go.
    QTest::newRow("five y: the whole year") << "yyyyy-MM-dd" << "2009-03-07";
    QTest::newRow("names") << "dddd, MMMM d" << "Saturday, March 7";
    QTest::newRow("short names") << "ddd d MMM" << "Sat 7 Mar";
    QTest::newRow("quoted text") << "d' de 'MMMM' de 'yyyy" << "7 de March de 2009";
    QTest::newRow("quoted letters of fields") << "'day' d" << "day 7";
    QTest::newRow("two quotes for one") << "dd''MM" << "07'03";
    // A date has no hours, so hh has to come out as the two letters.
    QTest::newRow("other letters are text") << "dd/MM/yyyy hh" << "07/03/2009 hh";
    // Only the era letters go; the blank after them stays, hence the leading blank in the expected
    // text.
    QTest::newRow("era dropped") << "gg yyyy/MM/dd" << " 2009/03/07";
}

// Short date pictures of the regional settings shown through the Qt format made from them.
void TstAbrirSesion::formatoFecha()
{
    QFETCH(QString, patron);
    QFETCH(QString, visto);
    // The C locale fixes the day and month names in English, whatever the regional settings of the
    // machine.
    QCOMPARE(QLocale::c().toString(QDate(2009, 3, 7), FormatoFechaQt(patron)), visto);
}

QTEST_MAIN(TstAbrirSesion)
#include "tst_abrir_sesion.moc"
