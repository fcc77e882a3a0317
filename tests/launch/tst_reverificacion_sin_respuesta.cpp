// The credential re-check of a later launch while the server does not answer (its link stopped
// as a process is): the attempt ends at the connection bound with the connection message, the
// login window follows as for any failed re-check, the windows kept painting meanwhile with the
// hourglass; once the server answers again a login there goes on with the launch.
#include "EntornoLanzamiento.h"

#include "db/Conexion.h"
#include "launch/EjecutarPrograma.h"
#include "launch/Lanzamiento.h"
#include "login/frmLogin.h"
#include "mainwindow/FrmInicio.h"
#include "messages/frmMsgBox.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Espera.h"
#include "session/TerminarPrograma.h"
#include "support/Intermediario.h"
#include "support/ServidorPrueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

namespace {

constexpr int kPlazo = 2; // seconds, connection_timeout of this test

} // namespace

class TestReverificacionSinRespuesta : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void servidorDetenido_data();
    void servidorDetenido();

private:
    // Under /tmp: a socket path must stay short (sun_path), the test's own folder is deep.
    QTemporaryDir dir_{QStringLiteral("/tmp/velto-enlace-XXXXXX")};
    std::unique_ptr<prueba::Intermediario> intermediario_;
    std::unique_ptr<EntornoLanzamiento> entorno_;
    QString usuario_;
    QStringList textos_;
    QList<qint64> momentos_; // of each message, on reloj_
    QElapsedTimer reloj_;
    int terminaciones_ = 0;
};

void TestReverificacionSinRespuesta::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The data source reaches the server through the stand-in; a short connection bound.
    const QString carpeta = dir_.filePath(QStringLiteral("enlace"));
    QVERIFY(QDir().mkpath(carpeta));
    intermediario_ = std::make_unique<prueba::Intermediario>(
        carpeta, QFile::encodeName(qEnvironmentVariable("PGHOST") + QStringLiteral("/.s.PGSQL.5432")));
    QVERIFY(intermediario_->Listo());
    QByteArray odbc = EntornoLanzamiento::Leer(qEnvironmentVariable("ODBCINI"));
    const qsizetype i = odbc.indexOf("Servername = ");
    QVERIFY(i >= 0);
    odbc.replace(i, odbc.indexOf('\n', i) - i, "Servername = " + QFile::encodeName(carpeta));
    QVERIFY(EntornoLanzamiento::Escribir(dir_.filePath(QStringLiteral("odbc.ini")), odbc, 0));
    qputenv("ODBCINI", QFile::encodeName(dir_.filePath(QStringLiteral("odbc.ini"))));
    QByteArray ajustes = EntornoLanzamiento::Leer(qEnvironmentVariable("VELTO_CONFIG"));
    ajustes.replace("[database]\n", QStringLiteral("[database]\nconnection_timeout = %1\n").arg(kPlazo).toUtf8());
    QVERIFY(EntornoLanzamiento::Escribir(dir_.filePath(QStringLiteral("velto.ini")), ajustes, 0));
    qputenv("VELTO_CONFIG", QFile::encodeName(dir_.filePath(QStringLiteral("velto.ini"))));

    ui::InstalarEsperaPintando(); // as the program's entry does
    entorno_ = std::make_unique<EntornoLanzamiento>();
    frmMsgBox::ResponderEnTests([this](frmMsgBox &caja) {
        textos_.append(caja.Mensaje);
        momentos_.append(reloj_.isValid() ? reloj_.elapsed() : -1);
    });
    FijarTerminacionEnTests([this] { ++terminaciones_; });
    FrmInicio::Instancia().perBIE = true;
    Glob_PpalGeneral.gfrmPrincipal = &FrmInicio::Instancia(); // as the program's entry sets it
    usuario_ = QStringLiteral("LANZ_SR_%1").arg(QCoreApplication::applicationPid());
    QVERIFY(prueba::CrearUsuario(usuario_, "CLAVE1"));
}

void TestReverificacionSinRespuesta::cleanupTestCase()
{
    Glob_PpalGeneral.gcnConexion.reset();
    prueba::BorrarUsuario(usuario_);
    FijarTerminacionEnTests(nullptr);
    frmMsgBox::ResponderEnTests(nullptr);
    entorno_.reset();
    intermediario_.reset();
}

void TestReverificacionSinRespuesta::servidorDetenido_data()
{
    QTest::addColumn<bool>("nuevoLogin");
    QTest::newRow("the login window closed: the program ends") << false;
    QTest::newRow("the server back, a new login: the module starts") << true;
}

void TestReverificacionSinRespuesta::servidorDetenido()
{
    QFETCH(bool, nuevoLogin);
    entorno_->Reiniciar();
    textos_.clear();
    momentos_.clear();
    reloj_.invalidate();
    terminaciones_ = 0;
    QVERIFY(EntornoLanzamiento::Escribir(entorno_->EjecutableServidor(*BuscarModuloPorCodigo(u"BIE")),
                                         EntornoLanzamiento::Modulo("S"), 0));
    auto &g = Glob_PpalGeneral;
    g.gsUsuario = usuario_;
    g.gsPassword = QStringLiteral("CLAVE1");
    g.gsOrigenDatos = QStringLiteral("2:");
    g.glTipoConexion = 0;
    g.gbConectado = true;
    g.gcnConexion.reset();
    g.gsParametros = ArmarParametros();
    g.gbModuloEjecutado = false;
    intermediario_->FijarModo(prueba::Intermediario::Modo::Pasa);
    ClickEnModulo("BIE"); // the first launch: no re-check
    ArranqueModulo primero;
    QVERIFY(entorno_->EsperarArranque(primero));
    QFile::remove(entorno_->Salida());

    intermediario_->FijarModo(prueba::Intermediario::Modo::Detenido);
    frmLogin &login = frmLogin::Instancia();
    bool enEspera = false;
    Qt::CursorShape puntero = Qt::ArrowCursor;
    QTimer::singleShot(kPlazo * 500, this, [&] { // inside the re-check's wait
        enEspera = ui::EnEspera();
        if (const QCursor *c = QGuiApplication::overrideCursor())
            puntero = c->shape();
    });
    QTimer espera;
    espera.setInterval(10);
    connect(&espera, &QTimer::timeout, this, [&] {
        if (!login.isVisible())
            return;
        espera.stop();
        if (nuevoLogin) {
            intermediario_->FijarModo(prueba::Intermediario::Modo::Pasa);
            ConectarBase(usuario_, "CLAVE1", Glob_PpalGeneral.gsOrigenDatos);
        }
        login.close();
    });
    espera.start();
    reloj_.start();
    ClickEnModulo("BIE");
    espera.stop();

    // The re-check's message at the bound; the login window's own verifier connection, opened
    // as it loads, waits its bound too and says so the same way.
    QVERIFY2(!textos_.isEmpty() && textos_.first().contains(QLatin1String(" Number: ")) &&
                 textos_.first().endsWith(QStringLiteral("Contáctese con el Administrador del Sistema")),
             qPrintable(textos_.join(QLatin1String(" | "))));
    const qint64 alPlazo = momentos_.first();
    QVERIFY2(alPlazo >= kPlazo * 1000 - 300 && alPlazo <= kPlazo * 1000 + 2000, qPrintable(QString::number(alPlazo)));
    QVERIFY(enEspera);
    QCOMPARE(puntero, Qt::WaitCursor);
    if (nuevoLogin) {
        ArranqueModulo segundo;
        QVERIFY(entorno_->EsperarArranque(segundo));
        QCOMPARE(terminaciones_, 0);
        QVERIFY(g.gcnConexion && g.gcnConexion->IsOpen());
    } else {
        QCOMPARE(terminaciones_, 1);
        QVERIFY(!entorno_->HuboArranque());
    }
}

QTEST_MAIN(TestReverificacionSinRespuesta)
#include "tst_reverificacion_sin_respuesta.moc"
