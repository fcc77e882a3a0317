// Start-up time: from the process start to the login window on screen, against a floor program
// that does the same observable work the plainest way (its window, the verifier connection, the
// login window's two queries, a dialog), measured side by side in the same run.
//
// Usage: bench_startup [--rounds N] [--offscreen] [--no-server]
// Both programs run under a private Xvfb display (or the offscreen platform with --offscreen),
// alternately, with private HOME, config, temporary and runtime folders. Each records the
// moment its window is exposed (VELTO_TEST_WINDOW_LOG); the time counted is from just before
// the process is started to that moment. Prints the medians and their ratio.
// The login window opens the verifier connection while it loads, so a private database server
// is started for the run (scripts/pg_cluster); with --no-server the connection fails and the
// launcher shows its connection message instead of the login window, which then counts.

#include "EntornoBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

qint64 AhoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<qint64> MarcaDe(const QString &archivo, const QStringList &ventanas)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        const QList<QByteArray> campos = linea.split('\t');
        if (campos.size() == 2 && ventanas.contains(QString::fromUtf8(campos[0])))
            return campos[1].toLongLong();
    }
    return std::nullopt;
}

struct Programa {
    QString ruta;
    QStringList ventanas; // the first of these to come on screen ends the run
};

// One run: milliseconds from the start to the window's exposure, or nullopt.
std::optional<double> Medir(const Programa &p, const QProcessEnvironment &base, const QString &carpeta, int vuelta)
{
    const QString log = carpeta + QStringLiteral("/ventanas-%1-%2").arg(QFileInfo(p.ruta).fileName()).arg(vuelta);
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("VELTO_TEST_WINDOW_LOG"), log);
    env.insert(QStringLiteral("VELTO_TEST_MESSAGEBOX_LOG"), carpeta + QStringLiteral("/cajas"));
    QProcess proceso;
    proceso.setProcessEnvironment(env);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    const qint64 inicio = AhoraNs();
    proceso.start(p.ruta, {});
    if (!proceso.waitForStarted(10000))
        return std::nullopt;
    std::optional<qint64> marca;
    QElapsedTimer reloj;
    reloj.start();
    while (!(marca = MarcaDe(log, p.ventanas)) && reloj.elapsed() < 20000 && proceso.state() != QProcess::NotRunning)
        QThread::msleep(5);
    proceso.kill();
    proceso.waitForFinished(5000);
    if (!marca)
        return std::nullopt;
    return double(*marca - inicio) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int vueltas = 15;
    bool offscreen = false;
    bool servidor = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            vueltas = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--offscreen"))
            offscreen = true;
        else if (args[i] == QLatin1String("--no-server"))
            servidor = false;
    }

    QTemporaryDir dir;
    const QString raiz = dir.path();
    const QString cargaInicial = bench::Carga();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bench::CarpetasPrivadas(raiz, env);
    bench::EntornoFijo(env);

    // The display ends before the server stops.
    bench::ServidorBench cluster(QStringLiteral(BENCH_PG_DIR));
    bench::PantallaXvfb xvfb;
    if (servidor && !cluster.Arrancar(env)) {
        std::fprintf(stderr, "bench_startup: the database server did not start; try --no-server\n");
        return 1;
    }

    if (!bench::ElegirPantalla(offscreen, xvfb, env, "bench_startup"))
        return 1;

    const Programa velto{QStringLiteral(VELTO_EXE),
                         servidor ? QStringList{QStringLiteral("frmLogin")}
                                  : QStringList{QStringLiteral("frmLogin"), QStringLiteral("frmMsgBox")}};
    const Programa minimo{QStringLiteral(DIALOGO_MINIMO_EXE), {QStringLiteral("dialogo")}};

    // One run of each first, to fill the file-system caches.
    Medir(velto, env, raiz, -1);
    Medir(minimo, env, raiz, -1);

    std::vector<double> tiemposVelto, tiemposMinimo;
    for (int i = 0; i < vueltas; ++i) {
        // Alternate which goes first, so neither always runs on a warmer machine.
        const bool veltoPrimero = i % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const bool esVelto = (k == 0) == veltoPrimero;
            const std::optional<double> t = Medir(esVelto ? velto : minimo, env, raiz, i);
            if (!t) {
                std::fprintf(stderr, "bench_startup: %s did not show its window\n", esVelto ? "velto" : "the dialog");
                return 1;
            }
            (esVelto ? tiemposVelto : tiemposMinimo).push_back(*t);
        }
    }

    const double mv = bench::Mediana(tiemposVelto), mm = bench::Mediana(tiemposMinimo);
    std::printf("start-up to window shown, median of %d runs (%s, %s)\n", vueltas, offscreen ? "offscreen" : "Xvfb",
                servidor ? "database server" : "no database server");
    std::printf("  velto, login window:             %8.1f ms\n", mv);
    std::printf("  floor (same work, one thread):   %8.1f ms\n", mm);
    bench::ImprimirRazon("start-up", mv, mm, "ms", 1.05, cargaInicial);
    return 0;
}
