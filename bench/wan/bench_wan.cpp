// The launcher over a slow link: each phase of a session through a proxy on loopback that delays
// every packet by D ms each way (retardo.py), at several D, with its round trips counted by the
// proxy, its statements read from the server's log, and its floor: the connection's round trips
// plus one per statement the phase's steps ask for.
//
// Usage: bench_wan [--rounds N] [--delays 0,10,25,50] [--offscreen] [--show-statements]
//
// Phases:
//   start   the real program started as its own process, to its login window on screen
//           (VELTO_TEST_WINDOW_LOG), under a private Xvfb display (or offscreen);
//   login   in this process: Enter in the password box (DEMO / DEMO) to the main window's first
//           activation done (tiles prepared, main connection closed), as bench_login;
//   click   in this process: a later module start (EjecutarPrograma once a module has been
//           started: the credential re-check, then the module's process started);
//   exit    in this process: the main window closed, its exit question answered, the regional
//           settings restored.
// Round trips of the start phase are the proxy's turns up to the window's exposure (one clock,
// CLOCK_MONOTONIC); its statements are the server's log lines up to that moment
// (log_line_prefix '%n ').

#include "EntornoBench.h"
#include "LogServidor.h"
#include "SesionBench.h"
#include "launch/EjecutarPrograma.h"
#include "mainwindow/FrmInicio.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kRondasConexion = 4; // TCP handshake, start-up, the two SCRAM exchanges

qint64 AhoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds since the epoch of a moment of the steady clock, for the server log's times.
double EpocaMs(qint64 ns)
{
    timespec real{}, mono{};
    clock_gettime(CLOCK_REALTIME, &real);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    const double desfase = (double(real.tv_sec) - double(mono.tv_sec)) * 1e3 + (real.tv_nsec - mono.tv_nsec) / 1e6;
    return double(ns) / 1e6 + desfase;
}

// The proxy of one delay, and its turns.
class Proxy {
public:
    explicit Proxy(QString registro) : registro_(std::move(registro)) {}
    ~Proxy() { Parar(); }
    bool Arrancar(const QString &destino, double retardoMs, int puerto)
    {
        QFile::remove(registro_);
        proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso_.start(QStringLiteral("python3"),
                       {QStringLiteral(RETARDO_PY), QStringLiteral("--destino"), destino,
                        QStringLiteral("--retardo-ms"), QString::number(retardoMs), QStringLiteral("--registro"),
                        registro_, QStringLiteral("--puerto"), QString::number(puerto)});
        QElapsedTimer reloj;
        reloj.start();
        while (!proceso_.canReadLine() && reloj.elapsed() < 10000)
            if (!proceso_.waitForReadyRead(100) && proceso_.state() == QProcess::NotRunning)
                return false;
        const QByteArray linea = proceso_.readLine().trimmed();
        puerto_ = linea.startsWith("puerto ") ? linea.mid(7).toInt() : 0;
        return puerto_ > 0;
    }
    void Parar()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.terminate();
            proceso_.waitForFinished(5000);
        }
    }
    int Puerto() const { return puerto_; }
    // Turns that started within [desde, hasta] (steady clock, ns).
    int Turnos(qint64 desde, qint64 hasta) const
    {
        QFile f(registro_);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return -1;
        int n = 0;
        for (const QByteArray &l : f.readAll().split('\n')) {
            const qint64 t = l.split(' ').value(0).toLongLong();
            if (t >= desde && t <= hasta)
                ++n;
        }
        return n;
    }

private:
    QProcess proceso_;
    QString registro_;
    int puerto_ = 0;
};

// The data source "Oracle" of the cluster, its server replaced by the proxy's TCP port.
bool EscribirOrigenDeDatos(const QString &base, const QString &destino, int puerto)
{
    QFile f(base);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString ini = QString::fromUtf8(f.readAll());
    static const QRegularExpression servidor(QStringLiteral("^(Servername|Port)\\s*=.*$"),
                                             QRegularExpression::MultilineOption);
    ini.replace(servidor, QString());
    ini.replace(QStringLiteral("[Oracle]\n"),
                QStringLiteral("[Oracle]\nServername = 127.0.0.1\nPort = %1\n").arg(puerto));
    QFile o(destino);
    return o.open(QIODevice::WriteOnly | QIODevice::Truncate) && o.write(ini.toUtf8()) > 0;
}

struct Medida {
    std::vector<double> ms;
    int turnos = -1;     // of the last round
    int sentencias = -1; // of the last round
    int mensajes = -1;
    QStringList textos; // the query messages of the last round
};

std::optional<qint64> Exposicion(const QString &archivo, const QString &ventana)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        const QList<QByteArray> campos = linea.split('\t');
        if (campos.size() == 2 && QString::fromUtf8(campos[0]) == ventana)
            return campos[1].toLongLong();
    }
    return std::nullopt;
}

// The real program to its login window on screen.
bool RondaInicio(const QProcessEnvironment &base, const QString &carpeta, int vuelta, const Proxy &proxy,
                 const bench::LogServidor &logBase, Medida &m)
{
    bench::LogServidor log = logBase;
    log.Marcar();
    const QString ventanas = carpeta + QStringLiteral("/ventanas-%1").arg(vuelta);
    QFile::remove(ventanas);
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("VELTO_TEST_WINDOW_LOG"), ventanas);
    env.insert(QStringLiteral("VELTO_TEST_MESSAGEBOX_LOG"), carpeta + QStringLiteral("/cajas"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const qint64 inicio = AhoraNs();
    p.start(QStringLiteral(VELTO_EXE), {});
    if (!p.waitForStarted(10000))
        return false;
    std::optional<qint64> marca;
    QElapsedTimer reloj;
    reloj.start();
    while (!(marca = Exposicion(ventanas, QStringLiteral("frmLogin"))) && reloj.elapsed() < 60000 &&
           p.state() != QProcess::NotRunning)
        QThread::msleep(5);
    QThread::msleep(50); // the log lines of that moment are written
    p.kill();
    p.waitForFinished(5000);
    if (!marca)
        return false;
    m.ms.push_back(double(*marca - inicio) / 1e6);
    m.turnos = proxy.Turnos(inicio, *marca);
    const bench::Enviado e = log.Leer(EpocaMs(*marca));
    m.sentencias = int(e.Sentencias().size());
    m.mensajes = int(e.mensajes.size());
    m.textos = e.mensajes;
    return true;
}

// A span of this process's own work, timed, with its turns and statements.
bool Medir(const std::function<bool()> &paso, const Proxy &proxy, bench::LogServidor &log, Medida &m)
{
    log.Marcar();
    const qint64 t0 = AhoraNs();
    const bool ok = paso();
    const qint64 t1 = AhoraNs();
    if (!ok)
        return false;
    m.ms.push_back(double(t1 - t0) / 1e6);
    m.turnos = proxy.Turnos(t0, t1);
    const bench::Enviado e = log.Leer();
    m.sentencias = int(e.Sentencias().size());
    m.mensajes = int(e.mensajes.size());
    m.textos = e.mensajes;
    return true;
}

// Login, later click and exit of one session, in this process.
bool RondaSesion(bench::Cajas &cajas, const Proxy &proxy, bench::LogServidor &log, const QString &modulo, Medida &login,
                 Medida &click, Medida &salida)
{
    bench::ResetearSesion();
    FrmInicio &principal = FrmInicio::Instancia();
    principal.Mostrar();
    bool ok = false;
    bench::IngresarEnVentana(QStringLiteral("DEMO"), QStringLiteral("DEMO"), [&] {
        ok = Medir(
            [] {
                bench::EnterYActivacion();
                return true;
            },
            proxy, log, login);
    });
    EstadoSesion &g = Glob_PpalGeneral;
    if (!ok || g.gbPrimeraVez || g.gcnConexion || !cajas.vistas.isEmpty() || cajas.terminaciones != 0)
        return false;

    // A module has been started before: this one re-checks the credentials first.
    g.gbModuloEjecutado = true;
    QString parametros = g.gsParametros;
    const QString carpeta = QDir::tempPath();
    if (!Medir(
            [&] {
                EjecutarPrograma(modulo, parametros, carpeta);
                return g.gbConectado && !g.gcnConexion;
            },
            proxy, log, click) ||
        !cajas.vistas.isEmpty())
        return false;

    // The exit question is answered with its first button (OK or Yes).
    return Medir(
        [&] {
            principal.close();
            return !principal.isVisible();
        },
        proxy, log, salida);
}

struct Fila {
    const char *fase;
    int piso;
    int objetivo;
    Medida m;
};

} // namespace

int main(int argc, char **argv)
{
    int vueltas = 5;
    bool offscreen = false;
    bool mostrar = false;
    std::vector<double> retardos{0, 10, 25, 50};
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--rounds" && i + 1 < argc)
            vueltas = std::max(1, QByteArray(argv[++i]).toInt());
        else if (a == "--offscreen")
            offscreen = true;
        else if (a == "--show-statements")
            mostrar = true;
        else if (a == "--delays" && i + 1 < argc) {
            retardos.clear();
            for (const QByteArray &d : QByteArray(argv[++i]).split(','))
                retardos.push_back(d.toDouble());
        }
    }

    bench::Corrida corrida(QStringLiteral("wan"));
    if (!corrida.Valida())
        return 1;
    const QString &raiz = corrida.raiz;
    QProcessEnvironment &env = corrida.env;

    // The display ends before the server stops.
    const QString servidor = raiz + QStringLiteral("/pg");
    bench::ServidorBench cluster(servidor);
    bench::PantallaXvfb xvfb;
    if (!cluster.Arrancar(env)) {
        std::fprintf(stderr, "bench_wan: the database server did not start\n");
        return 1;
    }
    if (!bench::RegistrarSentencias(env)) {
        std::fprintf(stderr, "bench_wan: could not turn the statement log on\n");
        return 1;
    }
    // The statements of the login's steps (as bench_login counts them) but the BEGIN, which needs
    // no round trip of its own: it travels with the first statement of its transaction.
    const int sentenciasLogin = bench::SentenciasDelIngreso(env) - 1;

    // Every connection of the program goes through the proxy, on one port for every delay.
    const QString origen = raiz + QStringLiteral("/odbc.ini");
    const QString destino = QStringLiteral("unix:") + env.value(QStringLiteral("PGHOST")) +
                            QStringLiteral("/.s.PGSQL.") + env.value(QStringLiteral("PGPORT"), QStringLiteral("5432"));
    env.insert(QStringLiteral("ODBCINI"), origen);

    QProcessEnvironment hijo = env;
    if (!bench::ElegirPantalla(offscreen, xvfb, hijo, "bench_wan"))
        return 1;
    // The in-process phases run on the offscreen platform.
    bench::TomarEntorno(env);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Cajas cajas;
    // Only the exit question is expected; it is answered with its first button.
    bench::ResponderCajas(cajas,
                          [](const ui::MessageBoxMostrado &m) { return m.texto == Glob_PpalGeneral.gsMsgSalirTexto; });

    bench::LogServidor log(servidor + QStringLiteral("/log/postgresql.log"));
    int puerto = 0;
    std::map<double, std::vector<Fila>> resultados;
    for (const double d : retardos) {
        Proxy proxy(raiz + QStringLiteral("/turnos"));
        if (!proxy.Arrancar(destino, d, puerto) ||
            !EscribirOrigenDeDatos(servidor + QStringLiteral("/odbc/odbc.ini"), origen, proxy.Puerto())) {
            std::fprintf(stderr, "bench_wan: the delay proxy did not start\n");
            return 1;
        }
        puerto = proxy.Puerto();
        std::vector<Fila> filas{{"start to login window", kRondasConexion + 2, 7, {}},
                                {"Enter to tiles drawn", kRondasConexion + sentenciasLogin, 32, {}},
                                {"later click to module started", kRondasConexion, 5, {}},
                                {"exit", 0, 0, {}}};
        // One round of each first, not counted.
        for (int v = 0; v <= vueltas; ++v) {
            Medida inicio, login, click, salida;
            if (!RondaInicio(hijo, raiz, v, proxy, log, inicio)) {
                std::fprintf(stderr, "bench_wan: the login window did not come (D = %g ms)\n", d);
                return 1;
            }
            if (!RondaSesion(cajas, proxy, log, QStringLiteral(MODULO_VACIO_EXE), login, click, salida)) {
                std::fprintf(
                    stderr, "bench_wan: a session failed (D = %g ms)%s%s\n", d,
                    cajas.vistas.isEmpty() ? "" : ", boxes: ", qPrintable(cajas.vistas.join(QStringLiteral("; "))));
                return 1;
            }
            if (v == 0)
                continue;
            const Medida *medidas[] = {&inicio, &login, &click, &salida};
            for (std::size_t k = 0; k < filas.size(); ++k) {
                filas[k].m.ms.push_back(medidas[k]->ms.front());
                filas[k].m.turnos = medidas[k]->turnos;
                filas[k].m.sentencias = medidas[k]->sentencias;
                filas[k].m.mensajes = medidas[k]->mensajes;
                filas[k].m.textos = medidas[k]->textos;
            }
        }
        resultados[d] = filas;
    }

    std::printf("the launcher over a delayed link (each packet delayed D ms each way), medians of %d rounds\n",
                vueltas);
    std::printf("%-30s %7s %10s %11s %10s %9s %6s %8s\n", "phase", "D (ms)", "time (ms)", "round trips", "statements",
                "messages", "floor", "target");
    bool cumplido = true;
    for (const auto &[d, filas] : resultados)
        for (const Fila &f : filas) {
            const bool bien = f.m.turnos <= f.objetivo;
            cumplido = cumplido && bien;
            std::printf("%-30s %7g %10.1f %11d %10d %9d %6d %7d%s\n", f.fase, d, bench::Mediana(f.m.ms), f.m.turnos,
                        f.m.sentencias, f.m.mensajes, f.piso, f.objetivo, bien ? "" : "  << over");
        }
    if (mostrar && !resultados.empty())
        for (const Fila &f : resultados.rbegin()->second) {
            std::printf("query messages of %s (server log, last round):\n", f.fase);
            for (const QString &t : f.m.textos)
                std::printf("  %s\n", qPrintable(t));
        }
    std::printf("floor: %d round trips of the connection plus one per statement the steps ask for (a BEGIN "
                "travels with the first statement of its transaction); "
                "load %s at the start, %s at the end\n",
                kRondasConexion, qPrintable(corrida.cargaInicial), qPrintable(bench::Carga()));
    std::fflush(stdout);
    return 0;
}
