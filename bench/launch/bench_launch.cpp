// Module launching, against floors measured in the same run:
//  - the refresh of a 256 MiB module executable (ActualizarEjecutable, no local copy yet)
//    against `cp --preserve=timestamps` of the same file into the same folder;
//  - a tile click (ClickEnModulo) up to the module's process started, from the server and from
//    an up-to-date local copy, against posix_spawn of the same program with the same arguments
//    in the same working folder from a minimal program, in alternate rounds after the same pause.
//
// Usage: bench_launch [--rounds N] [--mib M] [--folder DIR]
// DIR (default: a temporary folder beside this executable) must be on a local disk with room
// for three copies of the file. N rounds of each copy (9), of each click series at least 201.
// Prints medians and ratios.

#include "EntornoBench.h"
#include "launch/ActualizarEjecutable.h"
#include "launch/CarpetasLog.h"
#include "launch/Lanzamiento.h"
#include "launch/TablaModulos.h"
#include "mainwindow/FrmInicio.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "startup/Glob_PpalGeneral.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Reloj = std::chrono::steady_clock;

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Ms(Reloj::time_point a, Reloj::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool Escribir(const QString &ruta, qint64 bytes)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QByteArray bloque(1 << 20, '\0');
    for (qint64 escrito = 0; escrito < bytes; escrito += bloque.size()) {
        for (int i = 0; i < bloque.size(); i += 4096) {
            bloque[i] = char((escrito >> 20) + i); // not all zeros: no sparse shortcut
        }
        if (f.write(bloque) != bloque.size()) {
            return false;
        }
    }
    f.close();
    return QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool Copiar(const QString &desde, const QString &hacia)
{
    QFile::remove(hacia);
    return QFile::copy(desde, hacia) &&
           QFile::setPermissions(hacia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void Refresco(const QString &carpeta, int rondas, qint64 mib)
{
    const QString servidor = carpeta + "/servidor/bienes/bienes.exe";
    const QString local = carpeta + "/VeltoLocal/Bienes.exe";
    const QString destinoCp = carpeta + "/VeltoLocal/Bienes-cp.exe";
    if (!Escribir(servidor, mib << 20) || !QDir().mkpath(carpeta + "/VeltoLocal")) {
        std::printf("refresh: cannot write the %lld MiB file in %s\n", static_cast<long long>(mib),
                    qPrintable(carpeta));
        return;
    }
    ui::ResponderMessageBoxEnTests([](const ui::MessageBoxMostrado &) { return int(ui::IDOK); });
    std::vector<double> velto, cp;
    auto medirVelto = [&]() {
        QFile::remove(local);
        ::sync();
        const auto t0 = Reloj::now();
        const QString ruta = ActualizarEjecutable(servidor, local);
        const auto t1 = Reloj::now();
        velto.push_back(Ms(t0, t1));
        return ruta == local;
    };
    auto medirCp = [&]() {
        QFile::remove(destinoCp);
        ::sync();
        const auto t0 = Reloj::now();
        const int rc = QProcess::execute("cp", {"--preserve=timestamps", servidor, destinoCp});
        const auto t1 = Reloj::now();
        cp.push_back(Ms(t0, t1));
        return rc == 0;
    };
    for (int i = 0; i < rondas; ++i) {
        // Alternate which goes first, each from a settled page cache and an empty target.
        const bool ok = i % 2 == 0 ? medirVelto() && medirCp() : medirCp() && medirVelto();
        if (!ok) {
            std::printf("refresh: a copy failed\n");
            return;
        }
    }
    ui::ResponderMessageBoxEnTests(nullptr);
    QFile::remove(local);
    QFile::remove(destinoCp);
    QFile::remove(servidor);
    const double v = Mediana(velto), c = Mediana(cp);
    std::printf("refresh %lld MiB: ActualizarEjecutable %.1f ms, cp --preserve=timestamps %.1f ms, "
                "ratio %.3f (target <= 1.05)\n",
                static_cast<long long>(mib), v, c, v / c);
}

// Each timed start comes after a pause, as a click comes to an idle program: the floor and the
// launcher alike, in alternate rounds, so that neither runs warmer than the other. The pause
// also leaves the last module (which only ends) time to be gone.
constexpr useconds_t kPausa = 3000;

struct Medianas {
    double a = -1;
    double b = -1;
};

// Rounds of a and b in turn (which goes first alternating), each after the pause; a negative
// time from either ends the series as failed.
template <typename A, typename B>
Medianas Alternadas(int rondas, A &&a, B &&b)
{
    std::vector<double> ta, tb;
    for (int i = 0; i < rondas; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool esA = (k == 0) == (i % 2 == 0);
            usleep(kPausa);
            const double t = esA ? a() : b();
            if (t < 0) {
                return {};
            }
            (esA ? ta : tb).push_back(t);
        }
    }
    return {Mediana(ta), Mediana(tb)};
}

template <typename F>
double MedianaUs(int rondas, F &&ronda)
{
    std::vector<double> us;
    for (int i = 0; i < rondas; ++i) {
        usleep(kPausa);
        const double t = ronda();
        if (t < 0) {
            return -1;
        }
        us.push_back(t);
    }
    return Mediana(us);
}

double ClicUs(const QString &codigo)
{
    Glob_PpalGeneral.gbModuloEjecutado = false; // every click the first: no credential check
    const auto t0 = Reloj::now();
    ClickEnModulo(codigo);
    const auto t1 = Reloj::now();
    return Glob_PpalGeneral.gbModuloEjecutado ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1;
}

// The minimal program, started once and driven one start per line.
class Piso {
public:
    Piso(const QStringList &logs, const QString &programa, const QString &carpeta, const QStringList &argumentos)
    {
        QStringList opciones;
        for (const QString &log : logs)
            opciones << QStringLiteral("--log") << log;
        proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso_.start(QStringLiteral(LANZADOR_MINIMO_EXE), opciones + QStringList{programa, carpeta} + argumentos);
        proceso_.waitForStarted(10000);
    }
    ~Piso()
    {
        proceso_.closeWriteChannel();
        if (!proceso_.waitForFinished(10000)) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
        }
    }
    double Ronda()
    {
        if (proceso_.write("\n") != 1 || !proceso_.waitForBytesWritten(10000)) {
            return -1;
        }
        while (!proceso_.canReadLine()) {
            if (!proceso_.waitForReadyRead(10000)) {
                return -1;
            }
        }
        bool ok = false;
        const double us = proceso_.readLine().trimmed().toDouble(&ok);
        return ok ? us : -1;
    }

private:
    QProcess proceso_;
};

void Clic(const QString &carpeta, int rondas, const QString &cargaInicial)
{
    const QString servidor = carpeta + "/servidor/";
    const QString vacio = QStringLiteral(MODULO_VACIO_EXE);
    const QString exe = servidor + "bienes/bienes.exe";
    if (!Copiar(vacio, exe)) {
        std::printf("click: cannot put the module in place\n");
        return;
    }
    for (QStringView nombre : kCarpetasLog) {
        QDir().mkpath(servidor + "LogsFiles/" + nombre.toString());
    }
    const FilaModulo &bie = *BuscarModuloPorCodigo(u"BIE");
    const std::string trabajo = os::NativePath(CarpetaTrabajoModulo(bie).toStdString()).string();
    QDir().mkpath(QString::fromStdString(trabajo));
    auto &g = Glob_PpalGeneral;
    g.gsVeltoHome = servidor;
    g.gsUsuario = "BENCH";
    g.gsPassword = "CLAVE";
    g.gsParametros = "BENCH CLAVE " + servidor + " V.7.0.1";
    FrmInicio::Instancia().perBIE = true;

    // The floor: the same program with the same arguments in the same working folder.
    const std::string programa = exe.toStdString();
    const std::string parametros = g.gsParametros.toStdString();
    const QStringList palabras = g.gsParametros.split(u' ', Qt::SkipEmptyParts);
    // The floor opens the same six test files the log-folder check opens.
    QStringList logs;
    for (QStringView nombre : kCarpetasLog)
        logs << servidor + "LogsFiles/" + nombre.toString() + "/Test.log";
    Piso piso(logs, exe, QString::fromStdString(trabajo), palabras);
    auto ronda = [&piso] { return piso.Ronda(); };
    auto clic = [] { return ClicUs("BIE"); };

    QDir(carpeta + "/VeltoLocal").removeRecursively();
    const Medianas remoto = Alternadas(rondas, clic, ronda);

    // An up-to-date local copy: compared, not copied.
    QDir().mkpath(carpeta + "/VeltoLocal");
    ui::ResponderMessageBoxEnTests([](const ui::MessageBoxMostrado &) { return int(ui::IDOK); });
    ClicUs("BIE");
    ui::ResponderMessageBoxEnTests(nullptr);
    const Medianas local = Alternadas(rondas, clic, ronda);

    // Where the time goes: the log-folder check, the shell start alone, and posix_spawn (as the
    // floor does it) from this same process.
    const double tiempoLogs = MedianaUs(rondas, [] {
        const auto t0 = Reloj::now();
        const bool ok = VerificarAccesoLogs();
        const auto t1 = Reloj::now();
        return ok ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1.0;
    });
    const double shell = MedianaUs(rondas, [&] {
        const auto t0 = Reloj::now();
        const int rc = os::ShellStart(programa, parametros, trabajo, 1);
        const auto t1 = Reloj::now();
        return rc > 32 ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1.0;
    });
    std::vector<std::string> textos{programa};
    for (const QString &p : palabras) {
        textos.push_back(p.toStdString());
    }
    std::vector<char *> argv;
    for (std::string &t : textos) {
        argv.push_back(t.data());
    }
    argv.push_back(nullptr);
    const double propio = MedianaUs(rondas, [&] {
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_addchdir_np(&acciones, trabajo.c_str());
        posix_spawnattr_t atributos;
        posix_spawnattr_init(&atributos);
        posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        const auto t0 = Reloj::now();
        const int rc = posix_spawn(&pid, programa.c_str(), &acciones, &atributos, argv.data(), environ);
        const auto t1 = Reloj::now();
        posix_spawnattr_destroy(&atributos);
        posix_spawn_file_actions_destroy(&acciones);
        if (rc != 0) {
            return -1.0;
        }
        waitpid(pid, nullptr, 0);
        return std::chrono::duration<double, std::micro>(t1 - t0).count();
    });

    if (remoto.a < 0 || local.a < 0 || tiempoLogs < 0 || shell < 0 || propio < 0) {
        std::printf("click: a launch failed\n");
        return;
    }
    std::printf("click to process started (median of %d, alternating with the floor: six log files opened, "
                "posix_spawn in a new session)\n",
                rondas);
    std::printf("  of which: log-folder check %.1f us, os::ShellStart alone %.1f us; posix_spawn from this "
                "process %.1f us\n",
                tiempoLogs, shell, propio);
    bench::ImprimirRazon("click, from the server", remoto.a, remoto.b, "us", 1.15, cargaInicial);
    bench::ImprimirRazon("click, from an up-to-date local copy", local.a, local.b, "us", 1.15, cargaInicial);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString cargaInicial = bench::Carga();
    int rondas = 9;
    qint64 mib = 256;
    QString carpeta;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--rounds") {
            rondas = std::max(1, args[i + 1].toInt());
        } else if (args[i] == "--mib") {
            mib = std::max<qint64>(1, args[i + 1].toLongLong());
        } else if (args[i] == "--folder") {
            carpeta = args[i + 1];
        }
    }
    QTemporaryDir temporal((carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : carpeta) +
                           "/bench_launch-XXXXXX");
    if (!temporal.isValid()) {
        std::printf("cannot create a folder for the benchmark\n");
        return 1;
    }
    // The local folder of the installation settings: a private settings file.
    QFile ajustes(temporal.path() + "/velto.ini");
    if (!ajustes.open(QIODevice::WriteOnly) ||
        ajustes.write(("[launch]\nlocal_folder = " + temporal.path() + "/VeltoLocal\n").toUtf8()) < 0) {
        return 1;
    }
    ajustes.close();
    qputenv("VELTO_CONFIG", QFile::encodeName(ajustes.fileName()));

    const auto escritos = Reloj::now();

    Refresco(temporal.path(), rondas, mib);
    // A workstation's settings file was written long before any click; one written in the last
    // seconds is read again at every call, as its change time cannot yet be told from a new edit.
    std::this_thread::sleep_until(escritos + std::chrono::seconds(3));
    Clic(temporal.path(), std::max(rondas, 201), cargaInicial); // sub-millisecond times: many rounds for a steady median
    return 0;
}
