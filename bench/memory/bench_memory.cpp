// Peak memory of the launcher with its main window up (logged in as DEMO, tiles ready) against
// the start-up benchmark's floor program with its window and dialog on screen, measured
// side by side in the same run, both on one private Xvfb display.
//
// Usage: bench_memory [--rounds N] [--detail]
// --detail also lists each mapping whose resident size differs by more than 40 kB.
//
// The peak is the kernel's high-water mark of the resident set (VmHWM in /proc/<pid>/status),
// read once the program has settled: the figure has not grown for 300 ms. The launcher is
// typed into with xdotool as a user would; it is ready when its main connection, opened at the
// login and closed by the main window's first activation, has ended in the server's log. A
// throwaway database server is started for the run with scripts/pg_cluster.

#include "EntornoBench.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kEsperaMs = 30000;

// A field of /proc/<pid>/status in kB; nullopt when the process is gone.
std::optional<qint64> CampoEstado(qint64 pid, const char *campo) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QByteArray nombre = QByteArray(campo) + ':';
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith(nombre))
            return linea.mid(nombre.size()).trimmed().split(' ').value(0).toLongLong();
    return std::nullopt;
}

// The high-water mark once it has stopped growing for 300 ms (at most 10 s).
std::optional<qint64> PicoEstable(qint64 pid) {
    std::optional<qint64> ultimo = CampoEstado(pid, "VmHWM");
    QElapsedTimer quieto, total;
    quieto.start();
    total.start();
    while (ultimo && quieto.elapsed() < 300 && total.elapsed() < 10000) {
        QThread::msleep(20);
        const std::optional<qint64> ahora = CampoEstado(pid, "VmHWM");
        if (!ahora)
            return std::nullopt;
        if (*ahora != *ultimo) {
            ultimo = ahora;
            quieto.restart();
        }
    }
    return ultimo;
}

bool Esperar(const std::function<bool()> &cond, int ms = kEsperaMs) {
    QDeadlineTimer plazo(ms);
    while (!cond()) {
        if (plazo.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool ArchivoContiene(const QString &archivo, const QByteArray &texto, qint64 desde = 0) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) && f.seek(desde) && f.readAll().contains(texto);
}

class Xdotool {
public:
    explicit Xdotool(QProcessEnvironment env) : env_(std::move(env)) {}
    std::optional<QString> operator()(const QStringList &argumentos) const {
        QByteArray salida;
        if (!bench::Correr(QStringLiteral("xdotool"), argumentos, env_, {}, &salida))
            return std::nullopt;
        return QString::fromUtf8(salida).trimmed();
    }
    // The first visible window whose title matches, waiting for it.
    std::optional<QString> Ventana(const QString &patron) const {
        std::optional<QString> id;
        Esperar([&] {
            id = (*this)({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), patron});
            return id && !id->isEmpty();
        });
        if (id && !id->isEmpty())
            return id->section(QLatin1Char('\n'), 0, 0);
        return std::nullopt;
    }

private:
    QProcessEnvironment env_;
};

// Resident kB per mapping name (a library's path, "[heap]", "[anon]", "/memfd:..." for memory
// shared with the X server), at the moment of the measure.
using Mapas = QMap<QString, qint64>;

Mapas LeerMapas(qint64 pid) {
    Mapas mapas;
    QFile f(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return mapas;
    QString nombre;
    for (const QByteArray &bruta : f.readAll().split('\n')) {
        const QList<QByteArray> campos = bruta.simplified().split(' ');
        if (campos.isEmpty() || campos[0].isEmpty())
            continue;
        if (campos[0].contains('-') && !campos[0].endsWith(':')) {
            nombre = campos.size() >= 6 ? QString::fromUtf8(campos[5]) : QStringLiteral("[anon]");
            if (nombre.startsWith(QLatin1String("/memfd:")))
                nombre = QStringLiteral("[shared with the X server]");
        } else if (campos[0] == "Rss:" && campos.size() >= 2) {
            mapas[nombre] += campos[1].toLongLong();
        }
    }
    return mapas;
}

struct Medida {
    qint64 picoKb = 0;
    Mapas mapas;
};

// The minimal program: its dialog on screen.
std::optional<Medida> MedirMinimo(const QProcessEnvironment &base, const QString &carpeta, int vuelta) {
    const QString log = carpeta + QStringLiteral("/ventanas-minimo-%1").arg(vuelta);
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("VELTO_TEST_WINDOW_LOG"), log);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(DIALOGO_MINIMO_EXE), {});
    std::optional<Medida> m;
    if (p.waitForStarted(10000) && Esperar([&] { return ArchivoContiene(log, "dialogo\t"); })) {
        if (const std::optional<qint64> pico = PicoEstable(p.processId())) {
            m = Medida{*pico, LeerMapas(p.processId())};
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return m;
}

// The launcher: logged in as DEMO, its main window ready.
std::optional<Medida> MedirLanzador(const QProcessEnvironment &base, const QString &carpeta, const QString &logServidor,
                                    int vuelta) {
    const QString log = carpeta + QStringLiteral("/ventanas-velto-%1").arg(vuelta);
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("VELTO_TEST_WINDOW_LOG"), log);
    const Xdotool xdotool(base);
    const qint64 desde = QFileInfo(logServidor).size();
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(VELTO_EXE), {});
    std::optional<Medida> m;
    const auto paso = [&](const QStringList &a) { return xdotool(a).has_value(); };
    if (p.waitForStarted(10000) && Esperar([&] { return ArchivoContiene(log, "frmLogin\t"); })) {
        const std::optional<QString> login = xdotool.Ventana(QStringLiteral("^ Inicio de sesión a VELTO$"));
        const bool tipeado =
            login && paso({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *login}) &&
            paso({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("demo")}) &&
            paso({QStringLiteral("key"), QStringLiteral("Return")}) &&
            paso({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("demo")}) &&
            paso({QStringLiteral("key"), QStringLiteral("Return")});
        // The main window's first activation, once the login window has closed, prepares the
        // tiles and closes the main connection. Only disconnections are logged in the run's
        // cluster: "disconnection: session time: ... user=DEMO database=velto host=[local]".
        if (tipeado &&
            Esperar([&] { return ArchivoContiene(logServidor, "user=DEMO database=velto host=[local]", desde); })) {
            if (const std::optional<qint64> pico = PicoEstable(p.processId())) {
                m = Medida{*pico, LeerMapas(p.processId())};
            }
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return m;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int vueltas = 5;
    const QStringList args = app.arguments();
    bool detalle = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            vueltas = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--detail"))
            detalle = true;
    }

    bench::Corrida corrida(QStringLiteral("memory"));
    if (!corrida.Valida())
        return 1;
    const QString &raiz = corrida.raiz;
    const QString &cargaInicial = corrida.cargaInicial;
    QProcessEnvironment &env = corrida.env;
    QDir().mkpath(raiz + QStringLiteral("/logs"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));

    const QString servidor = raiz + QStringLiteral("/pg");
    bench::ServidorBench cluster(servidor);
    if (!cluster.Arrancar(env)) {
        std::fprintf(stderr, "bench_memory: the database server did not start\n");
        return 1;
    }
    if (!bench::Psql(env, QStringLiteral("ALTER SYSTEM SET log_disconnections = on;\nSELECT pg_reload_conf();\n"))) {
        std::fprintf(stderr, "bench_memory: could not turn the disconnection log on\n");
        return 1;
    }

    // Ended before the server is stopped.
    bench::PantallaXvfb xvfb;
    const QString pantalla = xvfb.Arrancar();
    if (pantalla.isEmpty()) {
        std::fprintf(stderr, "bench_memory: Xvfb did not start\n");
        return 1;
    }
    env.insert(QStringLiteral("DISPLAY"), pantalla);

    const QString logServidor = servidor + QStringLiteral("/log/postgresql.log");
    const QString logs = raiz + QStringLiteral("/logs");
    std::vector<double> lanzador, minimo;
    Mapas mapasLanzador, mapasMinimo;
    for (int v = 0; v < vueltas; ++v) {
        const std::optional<Medida> m = MedirMinimo(env, logs, v);
        const std::optional<Medida> l = MedirLanzador(env, logs, logServidor, v);
        if (!m || !l) {
            std::fprintf(stderr, "bench_memory: round %d failed (%s)\n", v, !m ? "minimal program" : "launcher");
            return 1;
        }
        minimo.push_back(double(m->picoKb));
        lanzador.push_back(double(l->picoKb));
        mapasMinimo = m->mapas;
        mapasLanzador = l->mapas;
    }
    const double ml = bench::Mediana(lanzador) / 1024.0, mm = bench::Mediana(minimo) / 1024.0;
    std::printf("peak resident memory (VmHWM), median of %d rounds, Xvfb:\n", vueltas);
    std::printf("  launcher, main window ready (DEMO)        %8.1f MiB\n", ml);
    std::printf("  floor, window and dialog up (bench_startup) %8.1f MiB\n", mm);

    // Where the difference lies, from the resident pages of the last round.
    qint64 soloLanzador = 0, ventanas = 0, anonimas = 0, comunes = 0;
    std::vector<std::pair<qint64, QString>> bibliotecas;
    for (auto it = mapasLanzador.begin(); it != mapasLanzador.end(); ++it) {
        const qint64 delta = it.value() - mapasMinimo.value(it.key());
        if (detalle && std::abs(delta) > 40)
            std::printf("    %7lld kB  %s\n", static_cast<long long>(delta), qPrintable(it.key()));
        if (it.key() == QLatin1String("[shared with the X server]"))
            ventanas += delta;
        else if (it.key().startsWith(QLatin1Char('[')))
            anonimas += delta;
        else if (!mapasMinimo.contains(it.key())) {
            soloLanzador += it.value();
            bibliotecas.emplace_back(it.value(), QFileInfo(it.key()).fileName());
        } else
            comunes += delta;
    }
    std::sort(bibliotecas.rbegin(), bibliotecas.rend());
    QStringList mayores;
    for (std::size_t i = 0; i < bibliotecas.size() && i < 6; ++i)
        mayores
            << QStringLiteral("%1 %2").arg(bibliotecas[i].second).arg(double(bibliotecas[i].first) / 1024.0, 0, 'f', 1);
    std::printf("resident difference, last round: %.1f MiB\n",
                double(soloLanzador + ventanas + anonimas + comunes) / 1024.0);
    std::printf("  libraries only the launcher loads   %6.1f MiB (%s ...)\n", double(soloLanzador) / 1024.0,
                qPrintable(mayores.join(QStringLiteral(", "))));
    std::printf("  window buffers shared with X        %6.1f MiB\n", double(ventanas) / 1024.0);
    std::printf("  heap and anonymous memory           %6.1f MiB\n", double(anonimas) / 1024.0);
    std::printf("  more pages of the common libraries  %6.1f MiB\n", double(comunes) / 1024.0);
    bench::ImprimirRazon("peak memory", ml, mm, "MiB", 1.05, cargaInicial);
    return 0;
}
