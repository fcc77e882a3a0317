// A whole session with the real launcher, as a user lives it: the login window pre-filled with
// the account named like the OS user, a wrong password, a user the applications refuse, the
// good login with the main window dressed and its tiles ready, then the exit question answered
// No and Yes, the regional settings coming back to the user's own.
//
// The steps run in order on one launcher; each needs the one before.

#include "e2e/CuentaE2E.h"
#include "e2e/EsperasE2E.h"
#include "e2e/RegionalPropio.h"
#include "e2e/VeltoReal.h"
#include "platform/os/RegionalProfile.h"
#include "support/ServidorPrueba.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <array>
#include <memory>

using namespace e2e;

namespace {

constexpr auto kClaveTipeada = "prueba";

QString Regional(int item) {
    return QString::fromStdString(os::LocaleValue(item));
}

// The tiles of the demo user's modules, which the test account copies.
const QStringList kPermitidos{"PRE", "ING", "CTA", "PER", "CAS", "TES"};
const QStringList kGrises{"CRE"};
const QStringList kSinAsignar{"BIE", "EST", "INV", "CTR"};

} // namespace

class TstE2eSesion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ventanaDeIngreso();
    void claveEquivocada();
    void usuarioRechazado();
    void ingresoValido();
    void preguntaDeSalida();

private:
    // A step needs the launcher left running by the one before. QSKIP only leaves the function
    // it is in, so each step skips itself on this.
    bool LanzadorCorriendo() const { return velto_ && velto_->Corriendo(); }
    // The login window as last read, or null; valid until the next read.
    const Ventana *Login() const { return velto_->ultimo().Buscar(QStringLiteral("frmLogin")); }
    // Gives the login window the keyboard focus; false when it is not on screen.
    bool EnfocarLogin() const {
        const Ventana *login = Login();
        return login != nullptr && Enfocar(*login);
    }
    // Answers the program's message box with this title and text by Enter (its default button),
    // then waits for the login window to be active again with the password box empty and focused.
    // A failure only leaves this function: the caller checks QTest::currentTestFailed().
    void AceptarYVolverAlLogin(const QString &titulo, const QString &texto);
    void BorrarCuenta();

    QString usuario_; // the OS user upper-cased: the test account
    bool cuentaCreada_ = false;
    std::unique_ptr<Velto> velto_;
    QString capturaLogin_;
    QString capturaPrincipal_;
};

void TstE2eSesion::initTestCase() {
    usuario_ = UsuarioSistema().toUpper();
    QVERIFY(!usuario_.isEmpty());
    if (QStringList{"DEMO", "COMPLETO", "SINMODULOS", "INVITADO"}.contains(usuario_))
        QSKIP("the OS user shares its name with a demo user");
    // An account named like the OS user, with the modules of the demo user; one left behind by
    // a run that was cut short goes first.
    BorrarCuenta();
    QVERIFY(prueba::CrearUsuario(usuario_, QString::fromLatin1(kClaveTipeada).toUpper()));
    cuentaCreada_ = true;
    const prueba::ResultadoSql r = DarModulosDeDemo(usuario_);
    QVERIFY2(r.ok, qPrintable(r.error));

    for (const ItemRegional &i : kRegional)
        QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, i.item, i.propio));

    capturaLogin_ = QStringLiteral(E2E_CARPETA_BINARIA "/login.png");
    capturaPrincipal_ = QStringLiteral(E2E_CARPETA_BINARIA "/main.png");
    QFile::remove(capturaLogin_);
    QFile::remove(capturaPrincipal_);

    velto_ = std::make_unique<Velto>();
    QVERIFY(velto_->Iniciar());
}

void TstE2eSesion::cleanupTestCase() {
    if (velto_ && velto_->Corriendo())
        qWarning().noquote() << "launcher still running; stderr:" << velto_->SalidaErrores();
    velto_.reset();
    if (cuentaCreada_)
        BorrarCuenta();
}

void TstE2eSesion::BorrarCuenta() {
    BorrarCuentaE2E(usuario_);
}

#define REQUIERE_LANZADOR()                                                                                            \
    do {                                                                                                               \
        if (!LanzadorCorriendo())                                                                                      \
            QSKIP("the launcher is not running: an earlier step failed");                                              \
    } while (false)

void TstE2eSesion::ventanaDeIngreso() {
    REQUIERE_LANZADOR();
    // The account exists, so the user box starts with its name and the focus in the password box.
    const bool listo =
        velto_->Esperar([&](const Estado &e) { return LoginListo(e) && e.foco == QLatin1String("textPassword"); });
    QVERIFY2(listo, qPrintable(Resumen(velto_->ultimo())));
    QVERIFY(Login() != nullptr);
    const Ventana login = *Login();
    QCOMPARE(TextoControl(&login, QStringLiteral("textLoginName")), usuario_);
    QCOMPARE(TextoControl(&login, QStringLiteral("textPassword")), QString());

    // The X server shows the caption with its leading blank, and finds the window by it.
    QCOMPARE(NombreVentanaX(login.xid), QStringLiteral(" Inicio de sesión a VELTO"));
    QVERIFY(BuscarVentanasX(QStringLiteral("^ Inicio de sesión a VELTO$")).contains(login.xid));
    // The main window lies below it, still with its first caption.
    const Ventana *principal = velto_->ultimo().Buscar(QStringLiteral("FrmInicio"));
    QVERIFY(principal != nullptr);
    QCOMPARE(NombreVentanaX(principal->xid), QStringLiteral("SOFTWARE VELTO"));

    QVERIFY(Captura(capturaLogin_));
}

void TstE2eSesion::AceptarYVolverAlLogin(const QString &titulo, const QString &texto) {
    QVERIFY2(velto_->Esperar([&](const Estado &e) { return CajaVisible(e, titulo) != nullptr; }),
             qPrintable(Resumen(velto_->ultimo())));
    const Ventana caja = *CajaVisible(velto_->ultimo(), titulo);
    QCOMPARE(caja.nombre, QStringLiteral("frmMsgBox"));
    QCOMPARE(TextoCaja(caja), texto);
    QVERIFY(Enfocar(caja));
    QVERIFY(Tecla(QStringLiteral("Return")));
    const bool vuelto = velto_->Esperar([](const Estado &e) {
        const Ventana *login = e.Buscar(QStringLiteral("frmLogin"));
        return LoginListo(e) && e.foco == QLatin1String("textPassword") &&
               TextoControl(login, QStringLiteral("textPassword")).isEmpty();
    });
    QVERIFY2(vuelto, qPrintable(Resumen(velto_->ultimo())));
}

void TstE2eSesion::claveEquivocada() {
    REQUIERE_LANZADOR();
    QVERIFY(velto_->Esperar(LoginListo));
    QVERIFY(EnfocarLogin());
    QVERIFY(Escribir(QStringLiteral("equivocada")));
    // What is typed shows as one asterisk per character.
    const auto tipeada = [](const Estado &e) {
        return TextoControl(e.Buscar(QStringLiteral("frmLogin")), QStringLiteral("textPassword")) ==
               QStringLiteral("**********");
    };
    QVERIFY(velto_->Esperar(tipeada));

    // The user looks at another application's window and comes back: the login window is as
    // it was left, what was typed still there and the focus in the password box.
    QProcess otra;
    otra.start(QStringLiteral("xmessage"),
               {QStringLiteral("-title"), QStringLiteral("otra aplicacion"), QStringLiteral("-geometry"),
                QStringLiteral("+0+0"), QStringLiteral("otra aplicacion")});
    QVERIFY(otra.waitForStarted());
    const auto cerrarOtra = qScopeGuard([&] {
        otra.kill();
        otra.waitForFinished(5000);
    });
    QList<unsigned long> ids;
    QTRY_VERIFY_WITH_TIMEOUT(!(ids = BuscarVentanasX(QStringLiteral("^otra aplicacion$"))).isEmpty(), 10000);
    Ventana ventanaOtra;
    ventanaOtra.xid = ids.constFirst();
    QVERIFY(Enfocar(ventanaOtra));
    QVERIFY(velto_->Esperar([](const Estado &e) {
        const Ventana *login = e.Buscar(QStringLiteral("frmLogin"));
        return login != nullptr && !login->activa;
    }));
    QVERIFY(EnfocarLogin());
    QVERIFY(velto_->Esperar(LoginListo));
    // Activation work would have emptied the box by now (its timer runs 1 ms after it).
    QTest::qWait(300);
    QVERIFY2(velto_->Esperar([&](const Estado &e) { return tipeada(e) && e.foco == QLatin1String("textPassword"); },
                             2000),
             qPrintable(Resumen(velto_->ultimo()) + QStringLiteral("; password box \"%1\"")
                                                       .arg(TextoControl(Login(), QStringLiteral("textPassword")))));

    QVERIFY(Tecla(QStringLiteral("Return")));
    AceptarYVolverAlLogin(QStringLiteral("Error al Conectarse a la Base"),
                          QStringLiteral("El Nombre/Contraseña son Incorrectos"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(TextoControl(Login(), QStringLiteral("textLoginName")), usuario_);
}

void TstE2eSesion::usuarioRechazado() {
    REQUIERE_LANZADOR();
    QVERIFY(EnfocarLogin());
    // Back to the user box, whose text is selected on entry and so replaced by what is typed.
    QVERIFY(Tecla(QStringLiteral("shift+Tab")));
    QVERIFY(velto_->Esperar([](const Estado &e) { return e.foco == QLatin1String("textLoginName"); }));
    QVERIFY(Escribir(QStringLiteral("invitado")));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY(velto_->Esperar([](const Estado &e) { return e.foco == QLatin1String("textPassword"); }));
    QCOMPARE(TextoControl(Login(), QStringLiteral("textLoginName")), QStringLiteral("INVITADO"));
    QVERIFY(Escribir(QStringLiteral("invitado")));
    QVERIFY(Tecla(QStringLiteral("Return")));
    AceptarYVolverAlLogin(QStringLiteral("Error"), QStringLiteral("No es un usuario válido para usar aplicaciones"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(TextoControl(Login(), QStringLiteral("textLoginName")), QStringLiteral("INVITADO"));
}

void TstE2eSesion::ingresoValido() {
    REQUIERE_LANZADOR();
    const int conexionesAntes = velto_->Leer().conexiones;
    QVERIFY(EnfocarLogin());
    QVERIFY(Tecla(QStringLiteral("shift+Tab")));
    QVERIFY(velto_->Esperar([](const Estado &e) { return e.foco == QLatin1String("textLoginName"); }));
    QVERIFY(Escribir(usuario_.toLower()));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY(velto_->Esperar([](const Estado &e) { return e.foco == QLatin1String("textPassword"); }));
    QVERIFY(Escribir(QString::fromLatin1(kClaveTipeada)));
    QVERIFY(Tecla(QStringLiteral("Return")));

    QVERIFY2(velto_->Esperar(PrincipalListo), qPrintable(Resumen(velto_->ultimo())));
    const Estado estado = velto_->ultimo();
    const Ventana principal = *estado.Buscar(QStringLiteral("FrmInicio"));

    const std::optional<QString> municipio =
        prueba::LeerParametro(QStringLiteral("CAS"), QStringLiteral("MUNICIPALIDAD"));
    QVERIFY(municipio.has_value());
    QCOMPARE(*municipio, QStringLiteral("Municipalidad de San Telmo del Valle"));
    QCOMPARE(NombreVentanaX(principal.xid), *municipio);

    const prueba::ResultadoSql hoy =
        prueba::EjecutarSqlAdmin(QStringLiteral("SELECT to_char(localtimestamp, 'DD/MM/YYYY');"));
    QVERIFY2(hoy.ok, qPrintable(hoy.error));
    QCOMPARE(TextoControl(&principal, QStringLiteral("Panel1")), QStringLiteral("Seleccione el sistema a usar"));
    QCOMPARE(TextoControl(&principal, QStringLiteral("Panel2")), QStringLiteral("V.7.0.1"));
    QCOMPARE(TextoControl(&principal, QStringLiteral("Panel3")), usuario_);
    QCOMPARE(TextoControl(&principal, QStringLiteral("Panel4")), hoy.Filas().value(0));

    // Greyed tiles are shown at once; permitted ones wait, highlighted, for the mouse.
    for (const QString &codigo : kPermitidos) {
        const Control *img = principal.Buscar(QStringLiteral("Img") + codigo);
        QVERIFY2(img != nullptr, qPrintable(codigo));
        QVERIFY2(!img->visible, qPrintable(codigo));
        QCOMPARE(img->recurso, QStringLiteral(":/velto/modulos/%1.svg").arg(codigo));
    }
    for (const QString &codigo : kGrises) {
        const Control *img = principal.Buscar(QStringLiteral("Img") + codigo);
        QVERIFY2(img != nullptr && img->visible, qPrintable(codigo));
        QCOMPARE(img->recurso, QStringLiteral(":/velto/modulos/%1_gris.svg").arg(codigo));
    }
    for (const QString &codigo : kSinAsignar) {
        const Control *img = principal.Buscar(QStringLiteral("Img") + codigo);
        QVERIFY2(img != nullptr && !img->visible && img->recurso.isEmpty(), qPrintable(codigo));
    }

    // One connection for the attempt; it is closed once the tiles are ready.
    QCOMPARE(estado.conexiones, conexionesAntes + 1);
    const auto sesionesAbiertas = [this] {
        const prueba::ResultadoSql r =
            prueba::EjecutarSqlAdmin(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = :'u';"),
                                     {{QStringLiteral("u"), usuario_}});
        return r.ok ? r.Filas().value(0).toInt() : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sesionesAbiertas(), 0, 10000);

    // The program's regional values are in force while it runs.
    for (const ItemRegional &i : kRegional)
        QCOMPARE(Regional(i.item), QString::fromUtf8(i.delPrograma));

    QVERIFY(Captura(capturaPrincipal_));
    // On screen: the greyed tile drawn over the background, an unassigned tile left as drawn in
    // it (the login window covers neither row).
    const QImage antes(capturaLogin_), despues(capturaPrincipal_);
    QVERIFY(!antes.isNull() && !despues.isNull());
    const Control *cre = principal.Buscar(QStringLiteral("ImgCRE"));
    const Control *bie = principal.Buscar(QStringLiteral("ImgBIE"));
    QVERIFY(antes.copy(cre->rect) != despues.copy(cre->rect));
    QVERIFY(antes.copy(bie->rect) == despues.copy(bie->rect));
}

void TstE2eSesion::preguntaDeSalida() {
    REQUIERE_LANZADOR();
    const prueba::ResultadoSql fila = prueba::EjecutarSqlAdmin(
        QStringLiteral("SELECT titulo || '|' || mensaje FROM owner_velto.errores_vb WHERE codigo_error = 58;"));
    QVERIFY2(fila.ok, qPrintable(fila.error));
    const QString titulo = fila.Filas().value(0).section(QLatin1Char('|'), 0, 0);
    const QString pregunta = fila.Filas().value(0).section(QLatin1Char('|'), 1);
    QVERIFY(!titulo.isEmpty());

    // A close request that arrives while the previous box's modal loop is still unwinding is
    // dropped (the window is still blocked), as a user's click would be: ask again until the
    // box shows.
    const auto preguntar = [&]() -> std::optional<Ventana> {
        for (int intento = 0; intento < 10; ++intento) {
            const Estado estado = velto_->Leer(); // the window below lives in it
            const Ventana *principal = estado.Buscar(QStringLiteral("FrmInicio"));
            if (principal == nullptr || !PedirCierre(*principal))
                return std::nullopt;
            if (!velto_->Esperar([&](const Estado &e) { return CajaVisible(e, titulo) != nullptr; }, 2000))
                continue;
            // A window manager may still move the box into its frame: click where it stays.
            QRect antes;
            QElapsedTimer quieta;
            const bool asentada = velto_->Esperar([&](const Estado &e) {
                const Ventana *caja = CajaVisible(e, titulo);
                if (caja == nullptr)
                    return false;
                if (caja->rect != antes || !quieta.isValid())
                    quieta.start();
                antes = caja->rect;
                return quieta.elapsed() >= 300; // several of the probe's updates
            });
            if (asentada)
                return *CajaVisible(velto_->ultimo(), titulo);
        }
        return std::nullopt;
    };

    // No: the window stays as it was, and so do the program's regional values.
    std::optional<Ventana> caja = preguntar();
    QVERIFY2(caja.has_value(), qPrintable(Resumen(velto_->ultimo())));
    QCOMPARE(caja->clase, QStringLiteral("QMessageBox"));
    QCOMPARE(TextoCaja(*caja), pregunta);
    QList<Control> botones = caja->Botones();
    QCOMPARE(botones.size(), 2); // Yes, No
    // The standard buttons speak the program's language, whatever the session's locale (the
    // test runs the program without one: Qt's own would be English).
    QCOMPARE(botones.at(0).texto, QStringLiteral("&Sí"));
    QCOMPARE(botones.at(1).texto, QStringLiteral("&No"));
    QVERIFY(Clic(botones.at(1).Centro()));
    QVERIFY(velto_->Esperar([](const Estado &e) { return !HayCaja(e) && e.Buscar(QStringLiteral("FrmInicio")); }));
    QVERIFY(velto_->Corriendo());
    QCOMPARE(TextoControl(velto_->ultimo().Buscar(QStringLiteral("FrmInicio")), QStringLiteral("Panel3")), usuario_);
    for (const ItemRegional &i : kRegional)
        QCOMPARE(Regional(i.item), QString::fromUtf8(i.delPrograma));

    // Yes: the user's own values come back and the program ends.
    caja = preguntar();
    QVERIFY2(caja.has_value(), qPrintable(Resumen(velto_->ultimo())));
    botones = caja->Botones();
    QCOMPARE(botones.size(), 2);
    QVERIFY(Clic(botones.at(0).Centro()));
    const std::optional<int> fin = velto_->EsperarFin();
    QVERIFY2(fin.has_value(), qPrintable(Resumen(velto_->ultimo())));
    QCOMPARE(*fin, 0);
    for (const ItemRegional &i : kRegional)
        QCOMPARE(Regional(i.item), QString::fromUtf8(i.propio));
}

QTEST_GUILESS_MAIN(TstE2eSesion)
#include "tst_e2e_sesion.moc"
