// From the second launch on, the stored credentials are checked with one fresh connection
// before the module starts; when they no longer open one, the login window is shown.
#include "EntornoLanzamiento.h"

#include "db/Conexion.h"
#include "launch/EjecutarPrograma.h"
#include "launch/Lanzamiento.h"
#include "login/frmLogin.h"
#include "mainwindow/FrmInicio.h"
#include "messages/frmMsgBox.h"
#include "platform/ado/Connection.h"
#include "session/TerminarPrograma.h"
#include "support/ServidorPrueba.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The server logs each connection it authorises while log_connections is on: the lines of the
// test's own account count the connections the launcher opened.
int Conexiones(const QString &usuario)
{
    // The log is looked for beside the PGHOST directory, because path() drops the last component:
    // with PGHOST at /tmp/pg/socket the file read is /tmp/pg/log/postgresql.log.
    const QString log = QFileInfo(qEnvironmentVariable("PGHOST")).path() + "/log/postgresql.log";
    int n = 0;
    // The closing space ends the name, so LANZ_12 does not also count the lines of LANZ_123.
    const QByteArray marca = "connection authorized: user=" + usuario.toUtf8() + " ";
    for (const QByteArray &linea : EntornoLanzamiento::Leer(log).split('\n')) {
        if (linea.contains(marca)) {
            ++n;
        }
    }
    return n;
}

// Changes the server-wide setting, then polls until it reads back as expected. False means that
// the SQL failed or that the value did not arrive within 10 seconds. After the reset the wait
// expects "off", so the server's own configuration must leave the setting off.
bool RegistrarConexiones(bool si)
{
    const auto r = prueba::EjecutarSqlAdmin(si ? "ALTER SYSTEM SET log_connections = on; SELECT pg_reload_conf();"
                                               : "ALTER SYSTEM RESET log_connections; SELECT pg_reload_conf();");
    if (!r.ok) {
        qWarning("%s", qPrintable(r.error));
        return false;
    }
    // New sessions take the setting once the server has read its files again.
    const QString esperado = si ? "on" : "off";
    return QTest::qWaitFor(
        [&] { return prueba::EjecutarSqlAdmin("SHOW log_connections").salida.trimmed() == esperado; }, 10000);
}

} // namespace

// Each test prepares a connected session with Iniciar, clicks the BIE module twice and looks at
// what the second click did. The hooks set in initTestCase feed textos_ and terminaciones_, and
// init empties both before every test and data row.
class TestReverificacion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void primerLanzamientoSinBaseLuegoUnaConexion();
    void claveCambiadaPideUnNuevoLogin_data();
    void claveCambiadaPideUnNuevoLogin();

private:
    void Iniciar(const QString &clave);

    std::unique_ptr<EntornoLanzamiento> entorno_;
    // Carries the process id, so test processes running at the same time on one server use
    // different accounts and count only their own log lines.
    QString usuario_;
    QStringList textos_;
    // Calls to the termination hook since the last init. The test process goes on after each one.
    int terminaciones_ = 0;
};

void TestReverificacion::initTestCase()
{
    entorno_ = std::make_unique<EntornoLanzamiento>();
    frmMsgBox::ResponderEnTests([this](frmMsgBox &caja) { textos_.append(caja.Mensaje); });
    FijarTerminacionEnTests([this] { ++terminaciones_; });
    FrmInicio::Instancia().perBIE = true;
    Glob_PpalGeneral.gfrmPrincipal = &FrmInicio::Instancia(); // as the program's entry sets it
    usuario_ = QStringLiteral("LANZ_%1").arg(QCoreApplication::applicationPid());
    QVERIFY(prueba::CrearUsuario(usuario_, "CLAVE1"));
    QVERIFY(RegistrarConexiones(true));
}

void TestReverificacion::cleanupTestCase()
{
    // The data row with a new login leaves its connection open, so it is released here before the
    // account is deleted.
    Glob_PpalGeneral.gcnConexion.reset();
    RegistrarConexiones(false);
    prueba::BorrarUsuario(usuario_);
    FijarTerminacionEnTests(nullptr);
    frmMsgBox::ResponderEnTests(nullptr);
    entorno_.reset();
}

void TestReverificacion::init()
{
    entorno_->Reiniciar();
    textos_.clear();
    terminaciones_ = 0;
    // Puts a fresh module on the server side for each test. The look-up is dereferenced unchecked,
    // which relies on the table having a BIE row.
    QVERIFY(EntornoLanzamiento::Escribir(entorno_->EjecutableServidor(*BuscarModuloPorCodigo(u"BIE")),
                                         EntornoLanzamiento::Modulo("S"), 0));
}

// The session as the main window's first activation leaves it: connected, connection closed.
void TestReverificacion::Iniciar(const QString &clave)
{
    // The account exists already, so this call sets its password again. It matters after
    // claveCambiadaPideUnNuevoLogin, which leaves the account with NUEVA.
    QVERIFY(prueba::CrearUsuario(usuario_, clave));
    auto &g = Glob_PpalGeneral;
    g.gsUsuario = usuario_;
    g.gsPassword = clave;
    g.gsOrigenDatos = QStringLiteral("2:");
    g.glTipoConexion = 0;
    g.gbConectado = true;
    g.gcnConexion.reset();
    // Comes after the user and password are stored, since the parameter text carries both.
    g.gsParametros = ArmarParametros();
    // Makes the next click count as the first launch of the session. That launch sets the flag,
    // and the click after it is the one that checks the credentials.
    g.gbModuloEjecutado = false;
}

void TestReverificacion::primerLanzamientoSinBaseLuegoUnaConexion()
{
    Iniciar("CLAVE1");
    // The log keeps the lines of earlier tests, so only the difference from this count means
    // anything.
    const int antes = Conexiones(usuario_);

    ClickEnModulo("BIE");
    ArranqueModulo primero;
    QVERIFY(entorno_->EsperarArranque(primero));
    QVERIFY(Glob_PpalGeneral.gbModuloEjecutado);

    // Without this, the wait below could be satisfied by what the first start wrote.
    QFile::remove(entorno_->Salida());
    ClickEnModulo("BIE");
    ArranqueModulo segundo;
    QVERIFY(entorno_->EsperarArranque(segundo));
    QCOMPARE(segundo.argumentos, QStringList({usuario_, "CLAVE1", entorno_->Servidor(), "V.7.0.1"}));

    // One connection for the check, closed again; none for the first launch.
    QTRY_COMPARE(Conexiones(usuario_), antes + 1);
    // QTRY_COMPARE stops as soon as the count is right. The pause gives a surplus connection time
    // to be logged: starting from 4, the count must reach 5 and still be 5 afterwards.
    QTest::qWait(300);
    QCOMPARE(Conexiones(usuario_), antes + 1);
    QVERIFY(!Glob_PpalGeneral.gcnConexion);
    QVERIFY(Glob_PpalGeneral.gbConectado);
    QVERIFY(textos_.isEmpty());
    QVERIFY(!frmLogin::Instancia().isVisible());
    QCOMPARE(terminaciones_, 0);
}

void TestReverificacion::claveCambiadaPideUnNuevoLogin_data()
{
    QTest::addColumn<bool>("nuevoLogin");
    QTest::newRow("se cierra la ventana sin conectar: el programa termina") << false;
    QTest::newRow("nuevo login con la clave nueva: el módulo la recibe") << true;
}

void TestReverificacion::claveCambiadaPideUnNuevoLogin()
{
    QFETCH(bool, nuevoLogin);
    Iniciar("CLAVE1");
    ClickEnModulo("BIE");
    ArranqueModulo primero;
    QVERIFY(entorno_->EsperarArranque(primero));
    QFile::remove(entorno_->Salida());

    // Only the server learns the new password. The session still holds CLAVE1, so the check before
    // the second launch fails.
    QVERIFY(prueba::CrearUsuario(usuario_, "NUEVA"));
    frmLogin &login = frmLogin::Instancia();
    // Starts at the opposite of the expected value, so reading false later proves that the launch
    // itself changed it before showing the window.
    login.cerrar_inicio = true;
    bool vista = false;
    QVariant cerrarInicioAlMostrarse;
    // Acts in the login window's modal loop: logs in the way the window does, or just closes it.
    QTimer espera;
    // The second click does not return while the login window is open, so the reply must come from
    // a timer that fires inside that modal loop.
    espera.setInterval(10);
    connect(&espera, &QTimer::timeout, this, [&] {
        if (!login.isVisible()) {
            return;
        }
        // Stopped before anything else, so that the handler acts only once even if events are
        // processed during the login.
        espera.stop();
        vista = true;
        cerrarInicioAlMostrarse = login.cerrar_inicio;
        if (nuevoLogin) {
            ConectarBase(usuario_, "NUEVA", Glob_PpalGeneral.gsOrigenDatos);
        }
        login.close();
    });
    espera.start();
    ClickEnModulo("BIE");
    // Covers the case where the window never appeared: the handler refers to locals of this
    // function and must not fire later.
    espera.stop();

    QVERIFY(vista);
    QCOMPARE(cerrarInicioAlMostrarse, QVariant(false));
    QVERIFY(textos_.contains(QStringLiteral("El Nombre/Contraseña son Incorrectos")));
    const auto &g = Glob_PpalGeneral;
    if (nuevoLogin) {
        ArranqueModulo segundo;
        QVERIFY(entorno_->EsperarArranque(segundo));
        QCOMPARE(segundo.argumentos, QStringList({usuario_, "NUEVA", entorno_->Servidor(), "V.7.0.1"}));
        QCOMPARE(terminaciones_, 0);
        // The connection of the new login stays open.
        QVERIFY(g.gcnConexion && g.gcnConexion->IsOpen());
    } else {
        // Closing the window without logging in asks for termination once and starts no module.
        // The parameter text keeps the old password, as nothing replaced it.
        QCOMPARE(terminaciones_, 1);
        QVERIFY(!entorno_->HuboArranque());
        QCOMPARE(g.gsParametros, usuario_ + " CLAVE1 " + entorno_->Servidor() + " V.7.0.1");
    }
}

// The login window is a widget, so this test needs the full application object, not the core one.
QTEST_MAIN(TestReverificacion)
#include "tst_reverificacion.moc"
