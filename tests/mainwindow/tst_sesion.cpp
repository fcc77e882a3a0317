// The main window against the private server: the permissions read at the first activation
// after a login and the tiles they give, the end of the session's main connection, the user
// without modules, and the exit message read from the catalogue.
//
// Most cases run under a scratch owner, MW_PRUEBA, whose USUARIO_MENU, permission function and
// catalogue the test controls: the function records every call and answers from a table, and
// raises for one system of one user. The demo user DEMO runs under the real owner.

#include "VentanaPrueba.h"

#include "db/Conexion.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"
#include "support/ServidorPrueba.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace vprueba;

namespace {

const QString kCuenta = QStringLiteral("MW_VENTANA");

const char *const kEsquema = R"SQL(
DROP SCHEMA IF EXISTS mw_prueba CASCADE;
CREATE SCHEMA mw_prueba;
CREATE TABLE mw_prueba.usuario_menu (usuario varchar(30), sistema varchar(40), menu varchar(60));
CREATE TABLE mw_prueba.respuestas (usuario varchar(30), sistema varchar(40), respuesta varchar(5));
CREATE TABLE mw_prueba.llamadas (orden serial, usuario text, sistema text);
CREATE TABLE mw_prueba.errores_vb AS SELECT * FROM owner_velto.errores_vb;
CREATE FUNCTION mw_prueba.usuariotienetareasvalidas(usuario text, sistema text) RETURNS varchar
    LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO mw_prueba.llamadas (usuario, sistema) VALUES ($1, $2);
    IF $1 = 'MW_FALLA' AND $2 = 'Contabilidad' THEN
        RAISE EXCEPTION 'tareas ilegibles';
    END IF;
    RETURN (SELECT r.respuesta FROM mw_prueba.respuestas r WHERE r.usuario = $1 AND r.sistema = $2);
END $$;
GRANT USAGE ON SCHEMA mw_prueba TO PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA mw_prueba TO PUBLIC;
GRANT INSERT ON mw_prueba.llamadas TO PUBLIC;
GRANT USAGE ON SEQUENCE mw_prueba.llamadas_orden_seq TO PUBLIC;

-- (user, system, menu entries, answer); NULL answer: no row for the function to find.
INSERT INTO mw_prueba.usuario_menu (usuario, sistema, menu)
SELECT u, s, 'menu ' || n FROM (VALUES
    ('MW_MIXTO', 'Presupuesto', 1), ('MW_MIXTO', 'Tesorería', 1), ('MW_MIXTO', 'CAS', 1),
    ('MW_MIXTO', 'Crédito Público', 1), ('MW_MIXTO', 'Personal', 1), ('MW_MIXTO', 'Contrataciones', 1),
    ('MW_MIXTO', 'Estadística', 1), ('MW_MIXTO', 'presupuesto', 1), ('MW_MIXTO', 'Credito Público', 1),
    ('MW_MIXTO', 'Inversión Pública', 1), ('MW_MIXTO', 'Inversión Pública', 2), ('MW_MIXTO', 'Inversión Pública', 3),
    ('MW_FALLA', 'Presupuesto', 1), ('MW_FALLA', 'Contabilidad', 1), ('MW_FALLA', 'Tesorería', 1),
    ('MW_VENTANA', 'Presupuesto', 1), ('MW_VENTANA', 'Crédito Público', 1)
) AS m(u, s, n);
INSERT INTO mw_prueba.respuestas (usuario, sistema, respuesta) VALUES
    ('MW_MIXTO', 'Presupuesto', 'S'), ('MW_MIXTO', 'Tesorería', 'S'), ('MW_MIXTO', 'CAS', 'S'),
    ('MW_MIXTO', 'Crédito Público', 'N'), ('MW_MIXTO', 'Contrataciones', 's'), ('MW_MIXTO', 'Estadística', 'S '),
    ('MW_MIXTO', 'presupuesto', 'S'), ('MW_MIXTO', 'Credito Público', 'S'), ('MW_MIXTO', 'Inversión Pública', 'S'),
    ('MW_FALLA', 'Presupuesto', 'S'), ('MW_FALLA', 'Contabilidad', 'S'), ('MW_FALLA', 'Tesorería', 'N'),
    ('MW_VENTANA', 'Presupuesto', 'S'), ('MW_VENTANA', 'Crédito Público', 'N');
)SQL";

QString Admin(const QString &sql, const prueba::VariablesSql &variables = {}) {
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(sql, variables);
    if (!r.ok)
        qWarning().noquote() << "admin SQL failed:" << r.error;
    return r.salida.trimmed();
}

QString FechaDelServidor() {
    return Admin(QStringLiteral("SELECT to_char(localtimestamp, 'DD/MM/YYYY');"));
}

QString TextoCatalogo(int codigo) {
    return Admin(QStringLiteral("SELECT mensaje FROM owner_velto.errores_vb WHERE codigo_error = CAST(:'c' AS int);"),
                 {{QStringLiteral("c"), QString::number(codigo)}});
}

// The systems the permission function was asked about in the open transaction, in call order.
QStringList Llamadas(const QString &usuario) {
    ado::Recordset rs;
    QStringList sistemas;
    if (!rs.Open(QStringLiteral("SELECT sistema FROM mw_prueba.llamadas WHERE usuario = ? ORDER BY orden"),
                 *Glob_PpalGeneral.gcnConexion, {QVariant(usuario)}))
        return {QStringLiteral("<no se pudo leer>")};
    for (; !rs.Eof(); rs.MoveNext())
        sistemas.append(rs.Fields(0).toString());
    return sistemas;
}

struct MensajeSalir {
    QString texto;
    int boton, tipo, botonDefault;
    QString titulo, ayuda;
};

MensajeSalir MensajeSalirActual() {
    const EstadoSesion &g = Glob_PpalGeneral;
    return {g.gsMsgSalirTexto,        g.giMsgSalirBoton,  g.giMsgSalirTipoVentana,
            g.giMsgSalirBotonDefault, g.gsMsgSalirTitulo, g.gsMsgSalirHelp};
}

} // namespace

Q_DECLARE_METATYPE(EstadoModulo)

class TestSesion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void modulosDelUsuario_data();
    void modulosDelUsuario();
    void elOrdenDeLosSistemasNoCambiaNada();
    void unaConsultaQueFallaDejaLasDemas();
    void usuarioDeDemostracion();

    void primeraActivacion();
    void primeraActivacionConFechaDeLaSesion();
    void usuarioSinModulosTerminaElPrograma();
    void lecturaFallidaDejaLaVentanaSinModulos();

    void mensajeDeSalida_data();
    void mensajeDeSalida();
    void mensajeDeSalidaIlegibleTerminaElPrograma();

private:
    bool Conectar(const QString &usuario = kCuenta);

    std::unique_ptr<Cajas> cajas_;
    int terminaciones_ = 0;
};

void TestSesion::initTestCase() {
    const prueba::ResultadoSql esquema = prueba::EjecutarSqlAdmin(QString::fromUtf8(kEsquema));
    QVERIFY2(esquema.ok, qPrintable(esquema.error));
    QVERIFY(prueba::CrearUsuario(kCuenta, kCuenta));
    FijarTerminacionEnTests([this] { ++terminaciones_; });
    cajas_ = std::make_unique<Cajas>();
    QVERIFY(EscribirValoresDelUsuario());
    Ventana().Mostrar();
    QVERIFY(QTest::qWaitForWindowExposed(&Ventana()));
}

void TestSesion::init() {
    cajas_->Limpiar();
    cajas_->respuesta = ui::IDNO;
    terminaciones_ = 0;
    EstadoSesion &g = Glob_PpalGeneral;
    g.gbPrimeraVez = false;
    g.gsOwner = QStringLiteral("MW_PRUEBA");
    PrepararVentana();
}

void TestSesion::cleanupTestCase() {
    Glob_PpalGeneral.gcnConexion.reset();
    cajas_.reset();
    FijarTerminacionEnTests(nullptr);
    prueba::BorrarUsuario(kCuenta);
    Admin(QStringLiteral("DROP SCHEMA IF EXISTS mw_prueba CASCADE;"));
}

bool TestSesion::Conectar(const QString &usuario) {
    EstadoSesion &g = Glob_PpalGeneral;
    g.glTipoConexion = 0;
    // A failure reported by an earlier case leaves its number behind, which would refuse the
    // connection; each case starts from a clean session.
    g.glErrorNativo = 0;
    ConectarBase(usuario, usuario, QStringLiteral("2:"));
    return g.gbConectado && g.gcnConexion;
}

// A user of the scratch owner with tiles in every state. Names are compared exactly: a name that
// differs in case or accents is still asked about but prepares no tile.
void TestSesion::modulosDelUsuario_data() {
    QTest::addColumn<EstadoModulo>("estado");
    QTest::newRow("BIE") << SinAsignar();
    QTest::newRow("PRE") << Permitido("PRE");
    QTest::newRow("ING") << SinAsignar();
    QTest::newRow("CRE") << Gris("CRE"); // 'N'; "Credito Público" (no accent) prepares nothing
    QTest::newRow("CTA") << SinAsignar();
    QTest::newRow("PER") << Gris("PER");      // NULL
    QTest::newRow("EST") << Gris("EST");      // 'S ' is not "S"
    QTest::newRow("INV") << Permitido("INV"); // three menu entries, one question
    QTest::newRow("CTR") << Gris("CTR");      // 's' is not "S"
    QTest::newRow("CAS") << Permitido("CAS");
    QTest::newRow("TES") << Permitido("TES");
}

void TestSesion::modulosDelUsuario() {
    QFETCH(EstadoModulo, estado);
    QVERIFY(Conectar());
    Glob_PpalGeneral.gsUsuario = QStringLiteral("MW_MIXTO");

    QVERIFY(Ventana().CargarSistemasUsuario());

    const FilaModulo &m = *BuscarModuloPorCodigo(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(Estado(m), estado);
    QVERIFY(cajas_->propias.isEmpty());
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);

    QStringList preguntados = Llamadas(QStringLiteral("MW_MIXTO"));
    preguntados.sort();
    QStringList esperados = {"CAS",         "Contrataciones",    "Credito Público", "Crédito Público",
                             "Estadística", "Inversión Pública", "Personal",        "Presupuesto",
                             "Tesorería",   "presupuesto"};
    esperados.sort();
    QCOMPARE(preguntados, esperados);
}

// The tiles depend only on the answers, not on the order the server lists the systems in.
void TestSesion::elOrdenDeLosSistemasNoCambiaNada() {
    QVERIFY(Conectar());
    Glob_PpalGeneral.gsUsuario = QStringLiteral("MW_MIXTO");
    QVERIFY(Ventana().CargarSistemasUsuario());
    QList<EstadoModulo> primero;
    for (const FilaModulo &m : TablaModulos())
        primero.append(Estado(m));
    const QStringList orden = Llamadas(QStringLiteral("MW_MIXTO"));
    QCOMPARE(orden.size(), 10);

    ReiniciarModulos();
    for (auto it = orden.crbegin(); it != orden.crend(); ++it)
        Ventana().HabilitarSistema(QStringLiteral("MW_MIXTO"), *it);
    QList<EstadoModulo> alReves;
    for (const FilaModulo &m : TablaModulos())
        alReves.append(Estado(m));
    QCOMPARE(alReves, primero);
}

// The question for Contabilidad fails on the server: it is reported, its tile stays not
// permitted (greyed, as for any answer but "S"), and the other systems are still asked.
void TestSesion::unaConsultaQueFallaDejaLasDemas() {
    QVERIFY(Conectar());
    Glob_PpalGeneral.gsUsuario = QStringLiteral("MW_FALLA");

    QVERIFY(Ventana().CargarSistemasUsuario());

    QCOMPARE(cajas_->propias.size(), 1); // the database error's report
    QVERIFY(cajas_->propias[0] != TextoCatalogo(125));
    QCOMPARE(Estado(*BuscarModuloPorCodigo(u"CTA")), Gris("CTA"));
    QCOMPARE(Estado(*BuscarModuloPorCodigo(u"PRE")), Permitido("PRE"));
    QCOMPARE(Estado(*BuscarModuloPorCodigo(u"TES")), Gris("TES"));
    QCOMPARE(Llamadas(QStringLiteral("MW_FALLA")).size(), 2); // the failed call's row went with it
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
}

// The demo user under the real owner, as the demo shows it.
void TestSesion::usuarioDeDemostracion() {
    QVERIFY(Conectar(QStringLiteral("DEMO")));
    Glob_PpalGeneral.gsOwner = QStringLiteral("OWNER_VELTO");

    QVERIFY(Ventana().CargarSistemasUsuario());

    QMap<QString, EstadoModulo> esperado;
    for (const FilaModulo &m : TablaModulos())
        esperado.insert(m.codigo.toString(), SinAsignar());
    for (const char *c : {"PRE", "CTA", "TES", "ING", "PER", "CAS"})
        esperado[QString::fromLatin1(c)] = Permitido(QString::fromLatin1(c));
    esperado[QStringLiteral("CRE")] = Gris(QStringLiteral("CRE"));
    for (const FilaModulo &m : TablaModulos())
        QCOMPARE(Estado(m), esperado.value(m.codigo.toString()));
    QVERIFY(cajas_->propias.isEmpty());
}

// The first activation after the login: the server's date, the tiles, the main connection rolled
// back and released, the modules' command line. Later activations do nothing.
void TestSesion::primeraActivacion() {
    EstadoSesion &g = Glob_PpalGeneral;
    QVERIFY(Conectar());
    g.gsVeltoHome = QStringLiteral("/srv/velto/servidor/");
    g.gbPrimeraVez = true;
    // A row written in the session's transaction, as the session opening writes missing
    // parameters: it must go with the rollback.
    QVERIFY(
        g.gcnConexion->Execute(QStringLiteral("INSERT INTO config (sistema, nombre_parametro, descripcion, "
                                              "contenido, modificable) VALUES ('MWT', 'DESCARTADO', 'x', 'x', 'N')")));
    Ventana().EscribirPanel(4, QStringLiteral("fecha de la sesión"));
    ui::FijarPuntero(ui::Puntero::Mano);

    QVERIFY(Reactivar());

    QCOMPARE(Ventana().TextoPanel(4), FechaDelServidor());
    QCOMPARE(Estado(*BuscarModuloPorCodigo(u"PRE")), Permitido("PRE"));
    QCOMPARE(Estado(*BuscarModuloPorCodigo(u"CRE")), Gris("CRE"));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgCRE"});
    QVERIFY(!g.gcnConexion);
    QVERIFY(g.gbConectado);
    QVERIFY(!g.gbPrimeraVez);
    QCOMPARE(g.gsParametros, QStringLiteral("MW_VENTANA MW_VENTANA /srv/velto/servidor/ V.7.0.1"));
    QCOMPARE(Admin(QStringLiteral("SELECT count(*) FROM owner_velto.config WHERE sistema = 'MWT';")),
             QStringLiteral("0"));
    QVERIFY(cajas_->propias.isEmpty());
    QVERIFY(cajas_->sistema.isEmpty());
    QVERIFY(Ventana().isVisible());
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
    QCOMPARE(terminaciones_, 0);

    // Coming back from another window changes nothing.
    Ventana().EscribirPanel(4, QStringLiteral("después"));
    g.gsParametros = QStringLiteral("después");
    QVERIFY(Reactivar());
    QCOMPARE(Ventana().TextoPanel(4), QStringLiteral("después"));
    QCOMPARE(g.gsParametros, QStringLiteral("después"));
}

// The date the session opening has just read is the one shown, without asking the server
// again; the next login's first activation asks it unless its session opening read one.
void TestSesion::primeraActivacionConFechaDeLaSesion() {
    EstadoSesion &g = Glob_PpalGeneral;
    QVERIFY(Conectar());
    g.gbPrimeraVez = true;
    g.gdFechaServidor = QDate(2001, 2, 3);

    QVERIFY(Reactivar());

    QCOMPARE(Ventana().TextoPanel(4), QStringLiteral("03/02/2001"));
    QVERIFY(!g.gdFechaServidor);
    QVERIFY(!g.gbPrimeraVez);
    QVERIFY(cajas_->propias.isEmpty());
}

// No system at all: message 125, the window closes without the exit question, the user's
// regional settings come back, and the program ends once the activation is over. The message
// box's own activation of the window does not start the activation again.
void TestSesion::usuarioSinModulosTerminaElPrograma() {
    EstadoSesion &g = Glob_PpalGeneral;
    QVERIFY(Conectar());
    g.gsUsuario = QStringLiteral("MW_VACIO");
    g.gsVeltoHome = QStringLiteral("/srv/velto/servidor/");
    g.gbPrimeraVez = true;
    int terminacionesDuranteElMensaje = -1;
    cajas_->alMostrarPropia = [&] {
        terminacionesDuranteElMensaje = terminaciones_;
        QEvent activacion(QEvent::WindowActivate);
        QApplication::sendEvent(&Ventana(), &activacion);
    };

    QVERIFY(Reactivar());

    QCOMPARE(cajas_->propias, QStringList{TextoCatalogo(125)});
    QVERIFY(cajas_->sistema.isEmpty());
    QVERIFY(!Ventana().isVisible());
    QCOMPARE(ValoresRegionales(), ValoresDelUsuario());
    QCOMPARE(terminacionesDuranteElMensaje, 0);
    QCOMPARE(terminaciones_, 1);
    QVERIFY(!g.gcnConexion);
    QVERIFY(!g.gbPrimeraVez);
    QCOMPARE(g.gsParametros, QStringLiteral("MW_VACIO MW_VENTANA /srv/velto/servidor/ V.7.0.1"));
}

// The systems cannot be read (the owner has no USUARIO_MENU): the failure is reported, the window
// stays without tiles, and the session goes on without its main connection.
void TestSesion::lecturaFallidaDejaLaVentanaSinModulos() {
    EstadoSesion &g = Glob_PpalGeneral;
    QVERIFY(Conectar());
    g.gsOwner = QStringLiteral("MW_NO_EXISTE");
    g.gbPrimeraVez = true;

    QVERIFY(Reactivar());

    QCOMPARE(cajas_->propias.size(), 1);
    QVERIFY(cajas_->propias[0] != TextoCatalogo(125));
    QVERIFY(Ventana().isVisible());
    QCOMPARE(SuperpuestasVisibles(), QStringList{});
    for (const FilaModulo &m : TablaModulos())
        QCOMPARE(Estado(m), SinAsignar());
    QVERIFY(!g.gcnConexion);
    QVERIFY(!g.gbPrimeraVez);
    QCOMPARE(terminaciones_, 0);
}

// The exit message as the catalogue row 58 holds it; the close then asks with it.
void TestSesion::mensajeDeSalida_data() {
    QTest::addColumn<QString>("cambio"); // SQL on mw_prueba.errores_vb's row 58
    QTest::addColumn<bool>("comoCatalogo");
    QTest::addColumn<QString>("texto"); // when not as the catalogue
    QTest::addColumn<int>("boton");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("botonDefault");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("ayuda");

    QTest::newRow("catálogo") << "" << true << "" << 4 << 32 << 0 << ""
                              << "";
    QTest::newRow("con ayuda") << "UPDATE mw_prueba.errores_vb SET help = 'C:\\velto\\ayuda.hlp', boton_default = 256"
                               << true << "" << 4 << 32 << 256 << ""
                               << "C:\\velto\\ayuda.hlp";
    QTest::newRow("ayuda vacía") << "UPDATE mw_prueba.errores_vb SET help = ''" << true << "" << 4 << 32 << 0 << ""
                                 << "";
    QTest::newRow("nulos") << "UPDATE mw_prueba.errores_vb SET mensaje = NULL, boton = NULL, tipo_ventana = NULL, "
                              "boton_default = NULL, titulo = NULL, help = NULL"
                           << false << "" << 0 << 0 << 0 << ""
                           << "";
    QTest::newRow("código de más de 16 bits")
        << "UPDATE mw_prueba.errores_vb SET boton = 70000" << true << "" << 0 << 32 << 0 << ""
        << "";
    // No row: the message keeps its start values, and the close shows OK alone.
    QTest::newRow("sin fila") << "DELETE FROM mw_prueba.errores_vb" << false << "" << 0 << 0 << 0 << ""
                              << "";
}

void TestSesion::mensajeDeSalida() {
    QFETCH(QString, cambio);
    QFETCH(bool, comoCatalogo);
    QFETCH(QString, texto);
    QFETCH(int, boton);
    QFETCH(int, tipo);
    QFETCH(int, botonDefault);
    QFETCH(QString, titulo);
    QFETCH(QString, ayuda);
    EstadoSesion &g = Glob_PpalGeneral;
    const QString restaurar = QStringLiteral(
        "DELETE FROM mw_prueba.errores_vb WHERE codigo_error = 58;"
        "INSERT INTO mw_prueba.errores_vb SELECT * FROM owner_velto.errores_vb WHERE codigo_error = 58;");
    Admin(restaurar);
    if (!cambio.isEmpty())
        Admin(cambio + QStringLiteral(" WHERE codigo_error = 58;"));
    if (comoCatalogo) {
        const QJsonObject fila =
            QJsonDocument::fromJson(Admin(QStringLiteral("SELECT json_build_object('m', mensaje, 't', titulo) FROM "
                                                         "owner_velto.errores_vb WHERE codigo_error = 58;"))
                                        .toUtf8())
                .object();
        texto = fila.value(QStringLiteral("m")).toString();
        titulo = fila.value(QStringLiteral("t")).toString();
        QVERIFY(!texto.isEmpty());
    }
    g.gsMsgSalirTexto.clear();
    g.giMsgSalirBoton = g.giMsgSalirTipoVentana = g.giMsgSalirBotonDefault = 0;
    g.gsMsgSalirTitulo.clear();
    g.gsMsgSalirHelp.clear();
    QVERIFY(Conectar());

    Ventana().Get_Mensaje_Salir();
    Admin(restaurar);

    const MensajeSalir m = MensajeSalirActual();
    QCOMPARE(m.texto, texto);
    QCOMPARE(m.boton, boton);
    QCOMPARE(m.tipo, tipo);
    QCOMPARE(m.botonDefault, botonDefault);
    QCOMPARE(m.titulo, titulo);
    QCOMPARE(m.ayuda, ayuda);
    QVERIFY(cajas_->propias.isEmpty());
    QCOMPARE(terminaciones_, 0);

    QVERIFY(!Ventana().close()); // answered No
    QCOMPARE(cajas_->sistema.size(), 1);
    QCOMPARE(cajas_->sistema[0].texto, texto);
    QCOMPARE(cajas_->sistema[0].titulo, titulo);
    QCOMPARE(cajas_->sistema[0].estilo, boton + tipo + botonDefault);
    QCOMPARE(cajas_->sistema[0].helpFile, ayuda);
}

// The catalogue cannot be read: the failure is reported, message 58 is asked for by its code,
// and the program ends.
void TestSesion::mensajeDeSalidaIlegibleTerminaElPrograma() {
    QVERIFY(Conectar());
    Glob_PpalGeneral.gsOwner = QStringLiteral("MW_NO_EXISTE");
    Glob_PpalGeneral.gsMsgSalirTexto = QStringLiteral("sin cambios");

    Ventana().Get_Mensaje_Salir();

    QVERIFY(!cajas_->propias.isEmpty());
    QCOMPARE(terminaciones_, 1);
    QCOMPARE(Glob_PpalGeneral.gsMsgSalirTexto, QStringLiteral("sin cambios"));
}

QTEST_MAIN(TestSesion)
#include "tst_sesion.moc"
