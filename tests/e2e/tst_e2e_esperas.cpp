// The real launcher while the server does not answer: the login window's Enter with a server
// stopped as a process is (its link passes nothing) ends with the connection message "ERROR"
// at the connection bound; during the wait the windows repaint what is uncovered and the
// pointer is the hourglass; keys typed meanwhile start nothing; once the server answers again a
// login opens the session as always. The close box meanwhile is ignored.

#include "e2e/CuentaE2E.h"
#include "e2e/EsperasE2E.h"
#include "e2e/VeltoReal.h"
#include "support/Intermediario.h"
#include "support/ServidorPrueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

using namespace e2e;

namespace {

constexpr int kPlazo = 3; // seconds: connection_timeout and command_timeout of this run
constexpr auto kClave = "prueba";

// A region of the screen as the X server holds it now.
QImage Pixeles(const QRect &r)
{
    Display *d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return {};
    XImage *x = XGetImage(d, DefaultRootWindow(d), r.x(), r.y(), static_cast<unsigned>(r.width()),
                          static_cast<unsigned>(r.height()), AllPlanes, ZPixmap);
    QImage img;
    if (x != nullptr) {
        img = QImage(r.size(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y)
            for (int xx = 0; xx < r.width(); ++xx)
                img.setPixel(xx, y, static_cast<QRgb>(XGetPixel(x, xx, y)) | 0xff000000u);
        XDestroyImage(x);
    }
    XCloseDisplay(d);
    return img;
}

// Another program's window laid over r for a moment, then taken away: what was under it must
// be painted again by its owner.
bool CubrirYDescubrir(const QRect &r)
{
    Display *d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0xff00ff; // magenta
    const Window w = XCreateWindow(d, DefaultRootWindow(d), r.x(), r.y(), static_cast<unsigned>(r.width()),
                                   static_cast<unsigned>(r.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    QThread::msleep(300);
    XDestroyWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

int Diferentes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

class TstE2eEsperas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginConElServidorDetenido();
    void loginCuandoVuelveElServidor();

private:
    void BorrarCuenta();
    bool Corriendo() const { return velto_ && velto_->Corriendo(); }

    QString usuario_;
    bool cuentaCreada_ = false;
    QTemporaryDir dir_;
    std::unique_ptr<prueba::Intermediario> intermediario_;
    std::unique_ptr<Velto> velto_;
};

void TstE2eEsperas::initTestCase()
{
    usuario_ = UsuarioSistema().toUpper();
    QVERIFY(!usuario_.isEmpty());
    if (QStringList{"DEMO", "COMPLETO", "SINMODULOS", "INVITADO"}.contains(usuario_))
        QSKIP("the OS user shares its name with a demo user");
    QVERIFY(dir_.isValid());
    BorrarCuenta();
    QVERIFY(prueba::CrearUsuario(usuario_, QString::fromLatin1(kClave).toUpper()));
    cuentaCreada_ = true;
    const prueba::ResultadoSql r = DarModulosDeDemo(usuario_);
    QVERIFY2(r.ok, qPrintable(r.error));

    // The data source "Oracle" reaches the server through the stand-in; short bounds.
    const QString carpeta = dir_.filePath(QStringLiteral("enlace"));
    QVERIFY(QDir().mkpath(carpeta));
    intermediario_ = std::make_unique<prueba::Intermediario>(
        carpeta, QFile::encodeName(qEnvironmentVariable("PGHOST") + QStringLiteral("/.s.PGSQL.5432")));
    QVERIFY(intermediario_->Listo());
    QFile odbc(qEnvironmentVariable("ODBCINI"));
    QVERIFY(odbc.open(QIODevice::ReadOnly));
    QByteArray ini = odbc.readAll();
    const qsizetype i = ini.indexOf("Servername = ");
    QVERIFY(i >= 0);
    ini.replace(i, ini.indexOf('\n', i) - i, "Servername = " + QFile::encodeName(carpeta));
    QFile propio(dir_.filePath(QStringLiteral("odbc.ini")));
    QVERIFY(propio.open(QIODevice::WriteOnly) && propio.write(ini) == ini.size());
    propio.close();
    QFile ajustes(qEnvironmentVariable("VELTO_CONFIG"));
    QVERIFY(ajustes.open(QIODevice::ReadOnly));
    QByteArray velto = ajustes.readAll();
    velto.replace("[database]\n",
                  QStringLiteral("[database]\nconnection_timeout = %1\ncommand_timeout = %1\n").arg(kPlazo).toUtf8());
    QFile veltoPropio(dir_.filePath(QStringLiteral("velto.ini")));
    QVERIFY(veltoPropio.open(QIODevice::WriteOnly) && veltoPropio.write(velto) == velto.size());
    veltoPropio.close();

    velto_ = std::make_unique<Velto>();
    QVERIFY(velto_->Iniciar({}, {QStringLiteral("ODBCINI=") + propio.fileName(),
                                 QStringLiteral("VELTO_CONFIG=") + veltoPropio.fileName()}));
}

void TstE2eEsperas::cleanupTestCase()
{
    if (velto_ && velto_->Corriendo())
        qWarning().noquote() << "launcher still running; stderr:" << velto_->SalidaErrores();
    velto_.reset();
    intermediario_.reset();
    if (cuentaCreada_)
        BorrarCuenta();
}

void TstE2eEsperas::BorrarCuenta()
{
    BorrarCuentaE2E(usuario_);
}

void TstE2eEsperas::loginConElServidorDetenido()
{
    if (!Corriendo())
        QSKIP("the launcher is not running");
    QVERIFY2(velto_->Esperar([](const Estado &e) { return LoginListo(e) && e.foco == QLatin1String("textPassword"); }),
             qPrintable(Resumen(velto_->ultimo())));
    const Ventana login = *velto_->ultimo().Buscar(QStringLiteral("frmLogin"));
    QVERIFY(Enfocar(login));
    QVERIFY(Escribir(QString::fromLatin1(kClave)));
    QVERIFY(velto_->Esperar([](const Estado &e) {
        return TextoControl(e.Buscar(QStringLiteral("frmLogin")), QStringLiteral("textPassword")) ==
               QStringLiteral("******");
    }));
    // The window's top band, away from the boxes that change: as it is before the wait.
    const QRect banda(login.rect.x(), login.rect.y(), login.rect.width(), std::min(40, login.rect.height()));
    const QImage antes = Pixeles(banda);
    QVERIFY(!antes.isNull());
    const int intentosAntes = velto_->ultimo().intentosConexion;

    intermediario_->FijarModo(prueba::Intermediario::Modo::Detenido);
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(Tecla(QStringLiteral("Return")));
    // Inside the wait: the hourglass, and a covered band painted again once uncovered.
    QVERIFY(velto_->Esperar([&](const Estado &e) { return e.intentosConexion > intentosAntes || reloj.elapsed() > 800; },
                            2000));
    QTest::qWait(300);
    QCOMPARE(velto_->Leer().puntero, int(Qt::WaitCursor));
    QVERIFY(CubrirYDescubrir(banda));
    // Keys typed meanwhile (Enter held down) start nothing, then or later; the close box is
    // ignored (closed, the login window would end the program).
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY(PedirCierre(login));
    QTest::qWait(400);
    QVERIFY2(reloj.elapsed() < kPlazo * 1000 - 200, "the wait ended before the band could be checked");
    const QImage durante = Pixeles(banda);
    QCOMPARE(Diferentes(antes, durante), 0);
    QCOMPARE(velto_->Leer().puntero, int(Qt::WaitCursor));

    // The bound: the connection message, at the connection time-out.
    QVERIFY2(velto_->Esperar([](const Estado &e) { return CajaVisible(e, QStringLiteral("ERROR")) != nullptr; },
                             (kPlazo + 5) * 1000),
             qPrintable(Resumen(velto_->ultimo())));
    QVERIFY2(reloj.elapsed() >= kPlazo * 1000 - 300 && reloj.elapsed() <= kPlazo * 1000 + 2000,
             qPrintable(QString::number(reloj.elapsed())));
    const Ventana caja = *CajaVisible(velto_->ultimo(), QStringLiteral("ERROR"));
    const QString texto = TextoCaja(caja);
    QVERIFY2(texto.contains(QLatin1String(" Number: ")) &&
                 texto.endsWith(QStringLiteral("Contáctese con el Administrador del Sistema")),
             qPrintable(texto));
    const int intentosTras = velto_->ultimo().intentosConexion;
    QVERIFY(Enfocar(caja));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY2(velto_->Esperar([](const Estado &e) { return LoginListo(e); }), qPrintable(Resumen(velto_->ultimo())));
    // The Enters typed during the wait were dropped: no second attempt followed the first.
    QTest::qWait(500);
    QCOMPARE(velto_->Leer().intentosConexion, intentosTras);
    QVERIFY(velto_->Corriendo());
    QVERIFY(velto_->Leer().Buscar(QStringLiteral("frmLogin")) != nullptr);
    QVERIFY(!HayCaja(velto_->Leer()));
}

void TstE2eEsperas::loginCuandoVuelveElServidor()
{
    if (!Corriendo())
        QSKIP("the launcher is not running");
    intermediario_->FijarModo(prueba::Intermediario::Modo::Pasa);
    QVERIFY2(velto_->Esperar([](const Estado &e) { return LoginListo(e) && e.foco == QLatin1String("textPassword"); }),
             qPrintable(Resumen(velto_->ultimo())));
    QVERIFY(Enfocar(*velto_->ultimo().Buscar(QStringLiteral("frmLogin"))));
    QVERIFY(Escribir(QString::fromLatin1(kClave)));
    QVERIFY(velto_->Esperar([](const Estado &e) {
        return TextoControl(e.Buscar(QStringLiteral("frmLogin")), QStringLiteral("textPassword")) ==
               QStringLiteral("******");
    }));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY2(velto_->Esperar(PrincipalListo, 30000), qPrintable(Resumen(velto_->ultimo())));
    QCOMPARE(velto_->ultimo().puntero == int(Qt::WaitCursor), false);
}

QTEST_MAIN(TstE2eEsperas)
#include "tst_e2e_esperas.moc"
