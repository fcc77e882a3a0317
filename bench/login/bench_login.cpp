// Login time: from Enter in the login window's password box to the main window ready (the
// login attempt, the session opening and the main window's first activation, every statement
// they send), run in this process through the program's own functions, against the same
// statements sent through hand-written ODBC calls, in alternating rounds on a private server.
//
// Usage: bench_login [--rounds N] [--show-statements]
//
// A throwaway cluster is started with scripts/pg_cluster in a folder of /tmp, with
// log_statement = all: the statements of each round are counted, and their texts compared, in
// the server's log. Prints the medians, their ratio and the statement counts.

#include "EntornoBench.h"
#include "LogServidor.h"
#include "SesionBench.h"
#include "mainwindow/FrmInicio.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr auto kUsuario = "DEMO";
constexpr auto kClave = "DEMO"; // typed; the database password is V + DEMO + OMED

double AhoraMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using bench::Enviado;
using bench::LogServidor;

// --- the program ---------------------------------------------------------------------------

using bench::Cajas;

// Loads the login window (verifier connection, employee lookup), then times Enter in the
// password box, the session opening and the main window's first activation.
std::optional<double> RondaPrograma(Cajas &cajas, LogServidor &log, Enviado &enviado) {
    bench::ResetearSesion();
    std::optional<double> ms;
    bench::IngresarEnVentana(QString::fromLatin1(kUsuario), QString::fromLatin1(kClave), [&] {
        log.Marcar();
        const double t0 = AhoraMs();
        bench::EnterYActivacion();
        ms = AhoraMs() - t0;
        enviado = log.Leer();
    });
    const EstadoSesion &g = Glob_PpalGeneral;
    const FrmInicio &principal = FrmInicio::Instancia();
    // Ready: tiles prepared, the main connection closed, the module command line built.
    if (!ms || !cajas.vistas.isEmpty() || cajas.terminaciones != 0 || g.gbPrimeraVez || g.gcnConexion ||
        g.gcnVerificador || !principal.perPRE || principal.perCRE || g.gsParametros.isEmpty())
        return std::nullopt;
    return ms;
}

// --- the floor: the same statements through raw ODBC ---------------------------------------

class Odbc {
public:
    Odbc() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Odbc() { SQLFreeHandle(SQL_HANDLE_ENV, env_); }
    Odbc(const Odbc &) = delete;
    Odbc &operator=(const Odbc &) = delete;

    // Connects to the data source "Oracle" and begins the transaction (autocommit off).
    SQLHDBC Conectar(const QString &usuario, const QString &clave) {
        SQLHDBC dbc = SQL_NULL_HDBC;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc)))
            return SQL_NULL_HDBC;
        std::u16string dsn = u"Oracle", u = usuario.toStdU16String(), c = clave.toStdU16String();
        const SQLRETURN rc =
            SQLConnectW(dbc, W(dsn), SQLSMALLINT(dsn.size()), W(u), SQLSMALLINT(u.size()), W(c), SQLSMALLINT(c.size()));
        if (!SQL_SUCCEEDED(rc) || !SQL_SUCCEEDED(SQLSetConnectAttrW(
                                      dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            return SQL_NULL_HDBC;
        }
        return dbc;
    }

    static void Cerrar(SQLHDBC dbc) {
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }

    // Runs one statement with text parameters and reads every row; the rows' first column.
    static std::optional<QStringList> Ejecutar(SQLHDBC dbc, const QString &sql, const QStringList &parametros = {}) {
        SQLHSTMT st = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)))
            return std::nullopt;
        std::vector<std::u16string> valores;
        std::vector<SQLLEN> largos;
        valores.reserve(parametros.size());
        largos.reserve(parametros.size());
        for (const QString &p : parametros) {
            valores.push_back(p.toStdU16String());
            largos.push_back(SQLLEN(valores.back().size() * sizeof(char16_t)));
            SQLBindParameter(st, SQLUSMALLINT(valores.size()), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                             std::max<SQLULEN>(1, valores.back().size()), 0, W(valores.back()), largos.back(),
                             &largos.back());
        }
        std::u16string texto = sql.toStdU16String();
        const SQLRETURN rc = SQLExecDirectW(st, W(texto), SQLINTEGER(texto.size()));
        std::optional<QStringList> filas;
        if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) {
            filas.emplace();
            SQLSMALLINT columnas = 0;
            SQLNumResultCols(st, &columnas);
            while (columnas > 0 && SQL_SUCCEEDED(SQLFetch(st))) {
                QString fila;
                for (SQLSMALLINT c = 1; c <= columnas; ++c) {
                    char16_t buffer[512] = {};
                    SQLLEN largo = 0;
                    SQLGetData(st, SQLUSMALLINT(c), SQL_C_WCHAR, buffer, sizeof buffer, &largo);
                    if (c == 1 && largo != SQL_NULL_DATA)
                        fila = QString::fromUtf16(buffer);
                }
                filas->append(fila);
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return filas;
    }

private:
    static SQLWCHAR *W(std::u16string &s) { return reinterpret_cast<SQLWCHAR *>(s.data()); }
    SQLHENV env_ = SQL_NULL_HENV;
};

struct Verificador {
    QString usuario, clave;
};

// The statements of the login, in the program's order, each with its bound values. The first
// activation's permission question is asked once per system of the user, in the order the
// server returns them.
bool RondaOdbc(Odbc &odbc, const Verificador &verificador, LogServidor &log, Enviado &enviado, double &ms) {
    // The login window is loaded: its verifier connection is open, the employee number read.
    SQLHDBC ver = odbc.Conectar(verificador.usuario, verificador.clave);
    if (ver == SQL_NULL_HDBC)
        return false;
    Odbc::Ejecutar(ver, QStringLiteral("SELECT legajo FROM OWNER_VELTO.PER_USUARIO WHERE UPPER(usuario) = ?"),
                   {QString::fromLatin1(kUsuario)});

    const QString usuario = QString::fromLatin1(kUsuario);
    const QString claveBase = QStringLiteral("V") + QString::fromLatin1(kClave) + QStringLiteral("OMED");
    log.Marcar();
    const double t0 = AhoraMs();
    SQLHDBC cn = odbc.Conectar(usuario, claveBase);
    if (cn == SQL_NULL_HDBC)
        return false;
    bool ok = true;
    const auto uno = [&](const QString &sql, const QStringList &p = {}) {
        std::optional<QStringList> r = Odbc::Ejecutar(cn, sql, p);
        ok = ok && r.has_value();
        return r.value_or(QStringList{});
    };
    // Session opening: the user check, then the login window closes.
    ok = ok && uno(QStringLiteral("SELECT COUNT(1) FROM owner_velto.USUARIOS WHERE usuario = ?"), {usuario}) ==
                   QStringList{QStringLiteral("1")};
    Odbc::Cerrar(ver);
    const QString owner =
        uno(QStringLiteral("SELECT contenido FROM config WHERE sistema='CAS' AND nombre_parametro = 'OWNER_DB'"))
            .value(0);
    const QString propietario =
        uno(QStringLiteral("SELECT %1.OwnerDeUsuario(?, ?) FROM dual").arg(owner), {usuario, owner}).value(0);
    uno(QStringLiteral("SELECT contenido FROM config WHERE sistema='CAS' AND nombre_parametro='MUNICIPALIDAD'"));
    uno(QStringLiteral("SELECT contenido FROM config WHERE sistema='CAS' AND nombre_parametro='VELTO_HOME'"));
    uno(QStringLiteral("SELECT sysdate FROM dual"));
    // The web-link parameters: counted, created when missing, read.
    for (const auto &[nombre, descripcion, valor] :
         {std::tuple{"URL_VELTO", "URL para acceder al Sitio Oficial de VELTO", "www.velto.com.ar"},
          std::tuple{"URL_ZURPA", "URL para acceder al Sitio Oficial de ZURPA", "www.zurpa.com.ar"},
          std::tuple{"URL_NOLFE_WEB", "URL para acceder al Sitio Oficial de NOLFE WEB",
                     "www.velto.com.ar/suitevelto"}}) {
        const QString donde =
            QStringLiteral("FROM %1.CONFIG WHERE upper(Nombre_parametro)='%2' AND upper(Sistema)='CAS'")
                .arg(propietario, QLatin1String(nombre));
        if (uno(QStringLiteral("SELECT COUNT(1) ") + donde).value(0) == QLatin1String("0"))
            uno(QStringLiteral("INSERT INTO %1.CONFIG (sistema, nombre_parametro, descripcion, contenido, modificable) "
                               "VALUES ('CAS', '%2', '%3', '%4', 'N')")
                    .arg(propietario, QLatin1String(nombre), QString::fromUtf8(descripcion), QLatin1String(valor)));
        uno(QStringLiteral("SELECT CONTENIDO ") + donde);
    }
    uno(QStringLiteral("SELECT mensaje,boton,tipo_ventana,boton_default,titulo,help FROM %1.errores_vb  "
                       "WHERE codigo_error=58")
            .arg(propietario));
    // First activation: the user's systems, one permission question per system (the date is
    // the one the session opening read).
    const QStringList sistemas = uno(
        QStringLiteral("SELECT DISTINCT sistema FROM %1.USUARIO_MENU WHERE usuario = ?").arg(propietario), {usuario});
    for (const QString &sistema : sistemas)
        uno(QStringLiteral("SELECT %1.UsuarioTieneTareasValidas(?, ?) FROM DUAL").arg(propietario), {usuario, sistema});
    Odbc::Cerrar(cn);
    ms = AhoraMs() - t0;
    enviado = log.Leer();
    return ok && !sistemas.isEmpty();
}

} // namespace

int main(int argc, char **argv) {
    int vueltas = 15;
    bool mostrar = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--rounds" && i + 1 < argc)
            vueltas = std::max(1, QByteArray(argv[++i]).toInt());
        else if (a == "--show-statements")
            mostrar = true;
    }

    // Everything the program writes for its user goes into the run's own folders.
    QTemporaryDir dir(QStringLiteral("/tmp/velto-bench-login-XXXXXX"));
    if (!dir.isValid())
        return 1;
    const QString raiz = dir.path();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bench::CarpetasPrivadas(raiz, env);

    const QString servidor = raiz + QStringLiteral("/pg");
    bench::ServidorBench cluster(servidor);
    if (!cluster.Arrancar(env)) {
        std::fprintf(stderr, "bench_login: the database server did not start\n");
        return 1;
    }
    // The program runs in this process: the folders and the server's variables become its own.
    bench::TomarEntorno(env);
    if (!bench::RegistrarSentencias(env)) {
        std::fprintf(stderr, "bench_login: could not turn the statement log on\n");
        return 1;
    }
    Verificador cuentaVerificador;
    {
        QFile ini(qEnvironmentVariable("VELTO_CONFIG"));
        if (ini.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString &linea : QString::fromUtf8(ini.readAll()).split(QLatin1Char('\n'))) {
                const QString clave = linea.section(QLatin1Char('='), 0, 0).trimmed();
                const QString valor = linea.section(QLatin1Char('='), 1).trimmed();
                if (clave == QLatin1String("verifier_user"))
                    cuentaVerificador.usuario = valor;
                else if (clave == QLatin1String("verifier_password"))
                    cuentaVerificador.clave = valor;
            }
    }

    QApplication app(argc, argv);
    Cajas cajas;
    bench::ResponderCajas(cajas);
    bench::ResetearSesion();
    FrmInicio::Instancia().Mostrar();

    LogServidor log(servidor + QStringLiteral("/log/postgresql.log"));
    Odbc odbc;
    std::vector<double> programa, piso;
    Enviado enviadoPrograma, enviadoPiso;
    // One warm-up round of each, then alternating measured rounds.
    for (int v = 0; v <= vueltas; ++v) {
        Enviado ep, ef;
        const std::optional<double> p = RondaPrograma(cajas, log, ep);
        double f = 0;
        const bool okPiso = RondaOdbc(odbc, cuentaVerificador, log, ef, f);
        if (!p || !okPiso) {
            std::fprintf(
                stderr, "bench_login: round %d failed (%s)%s%s\n", v, !p ? "program" : "raw ODBC",
                cajas.vistas.isEmpty() ? "" : ", boxes: ", qPrintable(cajas.vistas.join(QStringLiteral("; "))));
            return 1;
        }
        if (v == 0) {
            enviadoPrograma = ep;
            enviadoPiso = ef;
            continue;
        }
        programa.push_back(*p);
        piso.push_back(f);
    }

    if (mostrar) {
        std::printf("messages of the program's round:\n");
        for (const QString &m : enviadoPrograma.mensajes)
            std::printf("  %s\n", qPrintable(m));
    }
    const int esperadas = bench::SentenciasDelIngreso(env);

    const QStringList sp = enviadoPrograma.Sentencias(), sf = enviadoPiso.Sentencias();
    const double mp = bench::Mediana(programa), mf = bench::Mediana(piso);
    std::printf("login to main window ready, median of %d rounds:\n", vueltas);
    std::printf("  program (frmLogin, session opening, first activation)  %8.2f ms\n", mp);
    std::printf("  raw ODBC, same statements                              %8.2f ms\n", mf);
    std::printf("  ratio                                                  %8.2f x  (target <= 1.20)\n", mp / mf);
    std::printf("statements per round (server log): program %lld, raw ODBC %lld, the steps ask for %d%s\n",
                qlonglong(sp.size()), qlonglong(sf.size()), esperadas, sp.size() == esperadas ? "" : "  << differs");
    std::printf("query messages per round (driver savepoints included): program %lld, raw ODBC %lld\n",
                qlonglong(enviadoPrograma.mensajes.size()), qlonglong(enviadoPiso.mensajes.size()));
    std::printf("connections opened per round: program %d, raw ODBC %d\n", enviadoPrograma.conexiones,
                enviadoPiso.conexiones);
    if (enviadoPrograma.mensajes != enviadoPiso.mensajes) {
        std::printf("the raw ODBC round does not send the program's statements:\n");
        for (qsizetype i = 0; i < std::max(enviadoPrograma.mensajes.size(), enviadoPiso.mensajes.size()); ++i)
            if (enviadoPrograma.mensajes.value(i) != enviadoPiso.mensajes.value(i))
                std::printf("  #%lld program: %s\n  #%lld raw:     %s\n", qlonglong(i),
                            qPrintable(enviadoPrograma.mensajes.value(i)), qlonglong(i),
                            qPrintable(enviadoPiso.mensajes.value(i)));
        return 1;
    }
    return 0;
}
