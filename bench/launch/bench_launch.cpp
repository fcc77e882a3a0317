// Module launching, against floors measured in the same run:
//  - the refresh of a 256 MiB module executable (ActualizarEjecutable, no local copy yet)
//    against `cp --preserve=timestamps` of the same file into the same folder;
//  - a tile click (ClickEnModulo) up to the module's process started, from the server and from
//    an up-to-date local copy, against posix_spawn of the same program from a minimal program.
//
// Usage: bench_launch [--rounds N] [--mib M] [--folder DIR]
// DIR (default: a temporary folder beside this executable) must be on a local disk with room
// for three copies of the file. Prints medians and ratios.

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

// Each round from a quiet system: the floor waits for its child before the next start, so the
// rounds here leave the module (which only ends) time to be gone, outside the timed part.
constexpr useconds_t kPausa = 3000;

template <typename F>
double MedianaUs(int rondas, F &&ronda)
{
    std::vector<double> us;
    for (int i = 0; i < rondas; ++i) {
        const double t = ronda();
        if (t < 0) {
            return -1;
        }
        us.push_back(t);
        usleep(kPausa);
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

void Clic(const QString &carpeta, int rondas)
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
    QDir().mkpath(QString::fromStdString(os::NativePath(CarpetaTrabajoModulo(bie).toStdString()).string()));
    auto &g = Glob_PpalGeneral;
    g.gsVeltoHome = servidor;
    g.gsUsuario = "BENCH";
    g.gsPassword = "CLAVE";
    g.gsParametros = "BENCH CLAVE " + servidor + " V.7.0.1";
    FrmInicio::Instancia().perBIE = true;

    // The floor: the same program, spawned by a minimal program, median of its own rounds.
    QProcess minimo;
    minimo.start(QStringLiteral(LANZADOR_MINIMO_EXE), {exe, QString::number(rondas)});
    minimo.waitForFinished(120000);
    const double piso = minimo.readAllStandardOutput().trimmed().toDouble();

    QDir(carpeta + "/VeltoLocal").removeRecursively();
    const double remoto = MedianaUs(rondas, [] { return ClicUs("BIE"); });

    // An up-to-date local copy: compared, not copied.
    QDir().mkpath(carpeta + "/VeltoLocal");
    ui::ResponderMessageBoxEnTests([](const ui::MessageBoxMostrado &) { return int(ui::IDOK); });
    ClicUs("BIE");
    ui::ResponderMessageBoxEnTests(nullptr);
    const double local = MedianaUs(rondas, [] { return ClicUs("BIE"); });

    // Where the time goes: the shell start alone, and posix_spawn from this same process.
    const std::string programa = exe.toStdString();
    const std::string trabajo = os::NativePath(CarpetaTrabajoModulo(bie).toStdString()).string();
    const std::string parametros = g.gsParametros.toStdString();
    const double shell = MedianaUs(rondas, [&] {
        const auto t0 = Reloj::now();
        const int rc = os::ShellExecute(programa, parametros, trabajo, 1);
        const auto t1 = Reloj::now();
        return rc > 32 ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1.0;
    });
    const double propio = MedianaUs(rondas, [&] {
        char *argv[] = {const_cast<char *>(programa.c_str()), nullptr};
        pid_t pid = 0;
        const auto t0 = Reloj::now();
        const int rc = posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv, environ);
        const auto t1 = Reloj::now();
        if (rc != 0) {
            return -1.0;
        }
        waitpid(pid, nullptr, 0);
        return std::chrono::duration<double, std::micro>(t1 - t0).count();
    });

    if (piso <= 0 || remoto < 0 || local < 0 || shell < 0 || propio < 0) {
        std::printf("click: a launch failed\n");
        return;
    }
    std::printf("click to process started (median of %d): from the server %.1f us, from an up-to-date local copy "
                "%.1f us; posix_spawn from a minimal program %.1f us; ratios %.2f and %.2f (target <= 1.5)\n",
                rondas, remoto, local, piso, remoto / piso, local / piso);
    std::printf("  of which: os::ShellExecute alone %.1f us, posix_spawn from this process %.1f us\n", shell, propio);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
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

    Refresco(temporal.path(), rondas, mib);
    Clic(temporal.path(), std::max(rondas, 51));
    return 0;
}
