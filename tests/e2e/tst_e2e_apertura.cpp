// How the real launcher ends when no session comes of a login: a session that cannot be opened
// (a CONFIG parameter missing), a user without modules, a catalogue without the exit question,
// and the ways out of the login window itself. Each case is one run of the program, typed into
// and answered as a user would, to the end of the process.

#include "e2e/EsperasE2E.h"
#include "e2e/VeltoReal.h"
#include "platform/os/RegionalProfile.h"
#include "support/ServidorPrueba.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <array>
#include <memory>

using namespace e2e;

namespace {

struct CajaEsperada {
    int codigo;      // catalogue row, 0 for the exit box without its row
    int botones = 1; // buttons shown
};
using Cajas = QList<CajaEsperada>;

// A user's own regional values, so that a restore can be told from none.
constexpr std::array<std::pair<int, const char *>, 3> kPropios{{
    {os::kLocaleShortDate, "yyyy-MM-dd"},
    {os::kLocaleDecimal, ","},
    {os::kLocaleCurrency, "EUR"},
}};
constexpr std::array<std::pair<int, const char *>, 3> kDelPrograma{{
    {os::kLocaleShortDate, "dd/MM/yyyy"},
    {os::kLocaleDecimal, "."},
    {os::kLocaleCurrency, "$"},
}};

bool RegionalEs(const std::array<std::pair<int, const char *>, 3> &valores) {
    for (const auto &[item, valor] : valores)
        if (os::LocaleValue(item) != valor)
            return false;
    return true;
}

QString Lineas(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

// Title and text of a catalogue row.
std::pair<QString, QString> Catalogo(int codigo) {
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(
        QStringLiteral("SELECT json_build_array(titulo, mensaje) FROM owner_velto.errores_vb WHERE codigo_error = "
                       ":'c'::int;"),
        {{QStringLiteral("c"), QString::number(codigo)}});
    const QJsonArray fila = QJsonDocument::fromJson(r.salida.toUtf8()).array();
    return {fila.at(0).toString(), fila.at(1).toString()};
}

// Keeps the exit question's catalogue row and puts it back when done.
class GuardaMensaje {
public:
    explicit GuardaMensaje(int codigo) : codigo_(codigo) {
        const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(
            QStringLiteral("SELECT row_to_json(e) FROM owner_velto.errores_vb e WHERE codigo_error = :'c'::int;"),
            {{QStringLiteral("c"), QString::number(codigo_)}});
        fila_ = r.ok ? r.salida.trimmed() : QString();
    }
    ~GuardaMensaje() {
        if (fila_.isEmpty())
            return;
        prueba::EjecutarSqlAdmin(QStringLiteral(R"SQL(
DELETE FROM owner_velto.errores_vb WHERE codigo_error = :'c'::int;
INSERT INTO owner_velto.errores_vb SELECT * FROM json_populate_record(NULL::owner_velto.errores_vb, :'f'::json);
)SQL"),
                                 {{QStringLiteral("c"), QString::number(codigo_)}, {QStringLiteral("f"), fila_}});
    }
    bool ok() const { return !fila_.isEmpty(); }
    GuardaMensaje(const GuardaMensaje &) = delete;
    GuardaMensaje &operator=(const GuardaMensaje &) = delete;

private:
    int codigo_;
    QString fila_;
};

} // namespace

class TstE2eApertura : public QObject {
    Q_OBJECT

private slots:
    void init();
    void sinSesion_data();
    void sinSesion();
    void salidaDelLogin_data();
    void salidaDelLogin();
    void tituloDeLaAplicacion();

private:
    // Types user and password into the login window of a fresh launcher.
    bool Ingresar(Velto &velto, const QString &usuario, const QString &clave);
};

void TstE2eApertura::init() {
    for (const auto &[item, valor] : kPropios)
        QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, item, valor));
}

bool TstE2eApertura::Ingresar(Velto &velto, const QString &usuario, const QString &clave) {
    if (!velto.Esperar(LoginListo))
        return false;
    const Ventana login = *velto.ultimo().Buscar(QStringLiteral("frmLogin"));
    // The OS user has no account here: the user box starts empty and holds the focus.
    return TextoControl(&login, QStringLiteral("textLoginName")).isEmpty() && Enfocar(login) &&
           velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textLoginName"); }) &&
           Escribir(usuario) && Tecla(QStringLiteral("Return")) &&
           // The user's look-up runs first: keys typed while it waits are dropped, as a user sees.
           velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textPassword"); }) && Escribir(clave) &&
           Tecla(QStringLiteral("Return"));
}

void TstE2eApertura::sinSesion_data() {
    QTest::addColumn<QString>("parametroFaltante"); // CONFIG parameter of CAS removed for the run
    QTest::addColumn<bool>("sinMensajeSalida");     // catalogue row 58 removed for the run
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("cerrarPrincipal"); // the user closes the main window once it is ready
    QTest::addColumn<Cajas>("cajas");          // the boxes, in order, each answered with its one button
    // At the end the regional values are the user's again; false: not checked, the program
    // may restore them or not when the window closes without the exit question.
    QTest::addColumn<bool>("restaura");

    // The exit box of a session never opened has no text, no title and OK alone.
    QTest::newRow("no OWNER_DB") << "OWNER_DB" << false << "demo" << false << Cajas{{47}, {37}, {0}} << true;
    QTest::newRow("no MUNICIPALIDAD") << "MUNICIPALIDAD" << false << "demo" << false << Cajas{{48}, {37}, {0}} << true;
    QTest::newRow("no VELTO_HOME") << "VELTO_HOME" << false << "demo" << false << Cajas{{83}, {37}, {0}} << true;
    // No exit question: the window closes on its own.
    QTest::newRow("user without modules") << "" << false << "sinmodulos" << false << Cajas{{125}} << false;
    QTest::newRow("no exit question row") << "" << true << "demo" << true << Cajas{{0}} << true;
}

void TstE2eApertura::sinSesion() {
    QFETCH(QString, parametroFaltante);
    QFETCH(bool, sinMensajeSalida);
    QFETCH(QString, usuario);
    QFETCH(bool, cerrarPrincipal);
    QFETCH(Cajas, cajas);
    QFETCH(bool, restaura);

    std::optional<prueba::GuardaParametro> guardaParametro;
    if (!parametroFaltante.isEmpty()) {
        guardaParametro.emplace(QStringLiteral("CAS"), parametroFaltante);
        QVERIFY(guardaParametro->ok());
        QVERIFY(prueba::BorrarParametro(QStringLiteral("CAS"), parametroFaltante));
    }
    std::optional<GuardaMensaje> guardaMensaje;
    if (sinMensajeSalida) {
        guardaMensaje.emplace(58);
        QVERIFY(guardaMensaje->ok());
        QVERIFY(
            prueba::EjecutarSqlAdmin(QStringLiteral("DELETE FROM owner_velto.errores_vb WHERE codigo_error = 58;")).ok);
    }

    Velto velto;
    QVERIFY(velto.Iniciar());
    QVERIFY2(Ingresar(velto, usuario, usuario), qPrintable(Resumen(velto.ultimo())));
    if (parametroFaltante.isEmpty()) {
    }
    if (cerrarPrincipal) {
        QVERIFY2(velto.Esperar(PrincipalListo), qPrintable(Resumen(velto.ultimo())));
        QVERIFY(PedirCierre(*velto.ultimo().Buscar(QStringLiteral("FrmInicio"))));
    }

    for (const CajaEsperada &esperada : cajas) {
        const auto [titulo, texto] = esperada.codigo != 0 ? Catalogo(esperada.codigo) : std::pair<QString, QString>{};
        if (esperada.codigo != 0)
            QVERIFY2(!texto.isEmpty(), qPrintable(QString::number(esperada.codigo)));
        const bool vista = velto.Esperar([&, t = titulo, x = texto](const Estado &e) {
            const Ventana *caja = CajaVisible(e, t);
            return caja != nullptr && Lineas(TextoCaja(*caja)) == Lineas(x);
        });
        QVERIFY2(vista,
                 qPrintable(QStringLiteral("box %1 not shown: %2").arg(esperada.codigo).arg(Resumen(velto.ultimo()))));
        const Ventana caja = *CajaVisible(velto.ultimo(), titulo);
        // The catalogue's boxes are the program's own; the exit box is the system's.
        QCOMPARE(caja.clase, esperada.codigo != 0 ? QStringLiteral("frmMsgBox") : QStringLiteral("QMessageBox"));
        const QList<Control> botones = caja.Botones();
        QCOMPARE(botones.size(), esperada.botones);
        QVERIFY(Clic(botones.first().Centro()));
    }

    const std::optional<int> fin = velto.EsperarFin();
    QVERIFY2(fin.has_value(), qPrintable(Resumen(velto.ultimo())));
    QCOMPARE(*fin, 0);
    if (restaura)
        QVERIFY(RegionalEs(kPropios));
}

void TstE2eApertura::salidaDelLogin_data() {
    QTest::addColumn<QString>("caja");  // the box that has the focus
    QTest::addColumn<QString>("tecla"); // "" for the window's close box
    QTest::newRow("Esc in the password box") << "textPassword"
                                             << "Escape";
    QTest::newRow("Esc in the user box") << "textLoginName"
                                         << "Escape";
    QTest::newRow("close box") << "textLoginName"
                               << "";
}

// Before any login the program ends at once, and the program's regional values stay in place.
void TstE2eApertura::salidaDelLogin() {
    QFETCH(QString, caja);
    QFETCH(QString, tecla);

    Velto velto;
    QVERIFY(velto.Iniciar());
    QVERIFY2(velto.Esperar(LoginListo), qPrintable(Resumen(velto.ultimo())));
    const Ventana login = *velto.ultimo().Buscar(QStringLiteral("frmLogin"));
    QVERIFY(Enfocar(login));
    QVERIFY(velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textLoginName"); }));
    if (caja == QLatin1String("textPassword")) {
        QVERIFY(Escribir(QStringLiteral("demo")));
        QVERIFY(Tecla(QStringLiteral("Return")));
        QVERIFY(velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textPassword"); }));
        QVERIFY(Escribir(QStringLiteral("dem")));
    }
    QVERIFY(RegionalEs(kDelPrograma));
    if (tecla.isEmpty())
        QVERIFY(PedirCierre(login));
    else
        QVERIFY(Tecla(tecla));

    const std::optional<int> fin = velto.EsperarFin();
    QVERIFY2(fin.has_value(), qPrintable(Resumen(velto.ultimo())));
    QCOMPARE(*fin, 0);
    QVERIFY(RegionalEs(kDelPrograma));
}

// The message box window's own error about a faulty catalogue row carries the application's
// title, the product's name as the local-copy refresh notice shows it; the title is the
// program's own, not one a test gives it. Row 125 (a user without modules) gets a default
// button beyond its one button for the run.
void TstE2eApertura::tituloDeLaAplicacion() {
    GuardaMensaje guarda(125);
    QVERIFY(guarda.ok());
    QVERIFY(prueba::EjecutarSqlAdmin(
                QStringLiteral("UPDATE owner_velto.errores_vb SET boton = 0, boton_default = 512 WHERE codigo_error = 125;"))
                .ok);
    const QString errorDefault = QStringLiteral("Error en el default de Boton para este Error de tabla ERROR_VB");

    Velto velto;
    QVERIFY(velto.Iniciar());
    QVERIFY2(Ingresar(velto, QStringLiteral("sinmodulos"), QStringLiteral("sinmodulos")),
             qPrintable(Resumen(velto.ultimo())));
    const bool vista = velto.Esperar([&](const Estado &e) {
        for (const Ventana &v : e.ventanas)
            if (v.clase == QLatin1String("QMessageBox") && TextoCaja(v) == errorDefault)
                return true;
        return false;
    });
    QVERIFY2(vista, qPrintable(Resumen(velto.ultimo())));
    Ventana caja;
    for (const Ventana &v : velto.ultimo().ventanas)
        if (v.clase == QLatin1String("QMessageBox"))
            caja = v;
    QCOMPARE(caja.titulo, QStringLiteral("SOFTWARE VELTO"));
    QCOMPARE(NombreVentanaX(caja.xid), QStringLiteral("SOFTWARE VELTO"));
    QCOMPARE(caja.Botones().size(), 1);
    QCOMPARE(caja.Botones().first().texto, QStringLiteral("Aceptar"));
    QVERIFY(Clic(caja.Botones().first().Centro()));

    // Then the row itself, and the program ends as for any user without modules.
    const QString titulo125 = Catalogo(125).first;
    QVERIFY2(velto.Esperar([&](const Estado &e) { return CajaVisible(e, titulo125) != nullptr; }),
             qPrintable(Resumen(velto.ultimo())));
    const Ventana mensaje = *CajaVisible(velto.ultimo(), titulo125);
    QCOMPARE(mensaje.nombre, QStringLiteral("frmMsgBox"));
    QVERIFY(Clic(mensaje.Botones().first().Centro()));
    const std::optional<int> fin = velto.EsperarFin();
    QVERIFY2(fin.has_value(), qPrintable(Resumen(velto.ultimo())));
    QCOMPARE(*fin, 0);
}

QTEST_GUILESS_MAIN(TstE2eApertura)
#include "tst_e2e_apertura.moc"
