// Module launching, against floors measured in the same run:
//  - a tile click (ClickEnModulo) up to the module's process started, from the server and from
//    an up-to-date local copy, against a minimal program that opens the six log-folder test
//    files and starts the same program with posix_spawn in a new session, with the same
//    arguments in the same working folder: the three in one series, the order turning each
//    round, each after the same pause;
//  - the refresh of a 256 MiB module executable (ActualizarEjecutable, no local copy yet)
//    against `cp --preserve=timestamps` of the same file into the same folder.
// The clicks run first: the refresh writes and deletes three large files, and the file system
// works on those deletions (journal, discards) for seconds afterwards.
//
// Usage: bench_launch [--rounds N] [--mib M] [--folder DIR]
// DIR (default: a temporary folder beside this executable) must be on a local disk with room
// for three copies of the file. N rounds of each copy (9), of the click series at least 402.
// Prints medians and ratios, the clicks' last.

#include "EntornoBench.h"
#include "launch/ActualizarEjecutable.h"
#include "launch/CarpetasLog.h"
#include "launch/Lanzamiento.h"
#include "launch/TablaModulos.h"
#include "mainwindow/FrmInicio.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"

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
using bench::Mediana;

double Ms(Reloj::time_point a, Reloj::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Us(Reloj::time_point a, Reloj::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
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

struct Refrescos {
    double velto = -1;
    double cp = -1;
};

Refrescos Refresco(const QString &carpeta, int rondas, qint64 mib)
{
    const QString servidor = carpeta + "/servidor/bienes/bienes.exe";
    const QString local = carpeta + "/VeltoLocal/Bienes.exe";
    const QString destinoCp = carpeta + "/VeltoLocal/Bienes-cp.exe";
    if (!Escribir(servidor, mib << 20) || !QDir().mkpath(carpeta + "/VeltoLocal")) {
        std::printf("refresh: cannot write the %lld MiB file in %s\n", static_cast<long long>(mib),
                    qPrintable(carpeta));
        return {};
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
    bool ok = true;
    for (int i = 0; i < rondas && ok; ++i) {
        // Alternate which goes first, each from a settled page cache and an empty target.
        ok = i % 2 == 0 ? medirVelto() && medirCp() : medirCp() && medirVelto();
    }
    ui::ResponderMessageBoxEnTests(nullptr);
    QFile::remove(local);
    QFile::remove(destinoCp);
    QFile::remove(servidor);
    if (!ok) {
        std::printf("refresh: a copy failed\n");
        return {};
    }
    return {Mediana(velto), Mediana(cp)};
}

// Each timed start comes after a pause, as a click comes to an idle program: the floor's after
// this process has slept it and woken the floor through its pipe, the launcher's click after
// the floor has slept it and woken this process the same way, so that neither starts warmer
// than the other. The pause also leaves the last module (which only ends) time to be gone.
constexpr useconds_t kPausa = 3000;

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

// Message boxes shown during the click series: none is expected.
int mensajesEnSerie = 0;

// Before a click, untimed: status panel 6 shows what the last click of the same kind wrote, as
// in a session whose workstation keeps its local folder (or has none).
void PrepararClic(const QString &origen)
{
    FrmInicio::Instancia().EscribirPanel(6, origen);
}

// A click on the BIE tile, timed; negative unless the module started from the expected place
// ("Local" or "Remoto", which the click writes again into panel 6) without a message.
double ClicUs(const QString &origen)
{
    Glob_PpalGeneral.gbModuloEjecutado = false; // every click the first: no credential check
    const int mensajes = mensajesEnSerie;
    const auto t0 = Reloj::now();
    ClickEnModulo(QStringLiteral("BIE"));
    const auto t1 = Reloj::now();
    const bool ok = Glob_PpalGeneral.gbModuloEjecutado && FrmInicio::Instancia().TextoPanel(6) == origen &&
                    mensajesEnSerie == mensajes;
    return ok ? Us(t0, t1) : -1;
}

// The minimal program, started once and driven one start per line; it also wakes this process
// for the clicks.
class Piso {
public:
    Piso(const QStringList &logs, const QString &programa, const QString &carpeta, const QStringList &argumentos)
    {
        QStringList opciones{QStringLiteral("--pause"), QString::number(kPausa)};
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
    // Returns once the floor has waited the pause and answered; false when it did not.
    bool Despertar()
    {
        if (proceso_.write("w") != 1 || !proceso_.waitForBytesWritten(10000)) {
            return false;
        }
        while (!proceso_.canReadLine()) {
            if (!proceso_.waitForReadyRead(10000)) {
                return false;
            }
        }
        return proceso_.readLine() == "w\n";
    }

    // The whole start in microseconds, negative when it failed; aperturas gets the part spent
    // on the log files.
    double Ronda(double &aperturas)
    {
        if (proceso_.write("\n") != 1 || !proceso_.waitForBytesWritten(10000)) {
            return -1;
        }
        while (!proceso_.canReadLine()) {
            if (!proceso_.waitForReadyRead(10000)) {
                return -1;
            }
        }
        const QList<QByteArray> campos = proceso_.readLine().simplified().split(' ');
        bool ok = campos.size() == 2;
        const double us = ok ? campos[0].toDouble(&ok) : -1;
        aperturas = ok ? campos[1].toDouble(&ok) : -1;
        return ok ? us : -1;
    }

private:
    QProcess proceso_;
};

struct Clics {
    bool ok = false;
    int rondas = 0;
    double piso = -1, servidor = -1, local = -1; // medians, us
    double aperturasPiso = -1, logs = -1, shell = -1, propio = -1;
};

// The click series. Each round takes a floor start, a click with no local folder (from the
// server) and a click with an up-to-date local copy, in the next of the six orders, so that
// each kind comes as often in each place and after each other kind; a drift of the machine
// (another program's work, the file system's own) then weighs on the three alike. The local
// folder is moved aside for a server click and back for a local one, before the pause, and a
// message box shown during the series fails it.
Clics Clic(const QString &carpeta, int rondas)
{
    Clics r;
    const QString servidor = carpeta + "/servidor/";
    const QString vacio = QStringLiteral(MODULO_VACIO_EXE);
    const QString exe = servidor + "bienes/bienes.exe";
    if (!QDir().mkpath(servidor + "bienes") || !Copiar(vacio, exe)) {
        std::printf("click: cannot put the module in place\n");
        return r;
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
    g.gfrmPrincipal = &FrmInicio::Instancia(); // as the program's entry sets it

    // The floor: the same program with the same arguments in the same working folder, after
    // opening the same six test files the log-folder check opens.
    const std::string programa = exe.toStdString();
    const std::string parametros = g.gsParametros.toStdString();
    const QStringList palabras = g.gsParametros.split(u' ', Qt::SkipEmptyParts);
    QStringList logs;
    for (QStringView nombre : kCarpetasLog)
        logs << servidor + "LogsFiles/" + nombre.toString() + "/Test.log";
    Piso piso(logs, exe, QString::fromStdString(trabajo), palabras);

    // The local copy, made by a first click (the refresh's message answered), then kept up to
    // date: each local click compares and does not copy.
    const QByteArray local = QFile::encodeName(carpeta + "/VeltoLocal");
    const QByteArray aparte = QFile::encodeName(carpeta + "/VeltoLocal-aparte");
    QDir().mkpath(QString::fromLocal8Bit(local));
    ui::ResponderMessageBoxEnTests([](const ui::MessageBoxMostrado &) {
        ++mensajesEnSerie;
        return int(ui::IDOK);
    });
    ClicUs(QStringLiteral("Local"));
    if (mensajesEnSerie != 1 || !QFileInfo::exists(carpeta + "/VeltoLocal/Bienes.exe")) {
        std::printf("click: the first click made no local copy\n");
        return r;
    }
    bool conCopia = true;
    auto copiaLocal = [&](bool si) {
        if (si != conCopia && ::rename(si ? aparte : local, si ? local : aparte) == 0)
            conCopia = si;
        return si == conCopia;
    };

    // Settled before the series: what the set-up wrote is on disk.
    ::sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    enum Tipo { kPiso, kServidor, kLocal };
    constexpr int kOrdenes[6][3] = {{kPiso, kServidor, kLocal}, {kServidor, kLocal, kPiso}, {kLocal, kPiso, kServidor},
                                    {kPiso, kLocal, kServidor}, {kLocal, kServidor, kPiso}, {kServidor, kPiso, kLocal}};
    constexpr int kCalentamiento = 6; // one round of each order, not counted
    r.rondas = (rondas + 5) / 6 * 6;
    std::vector<double> tiempos[3], aperturas;
    for (int i = 0; i < kCalentamiento + r.rondas; ++i) {
        for (const int tipo : kOrdenes[i % 6]) {
            const QString origen = tipo == kLocal ? QStringLiteral("Local") : QStringLiteral("Remoto");
            if (tipo != kPiso) {
                if (!copiaLocal(tipo == kLocal)) {
                    std::printf("click: cannot move the local folder\n");
                    return r;
                }
                PrepararClic(origen);
                if (!piso.Despertar()) {
                    std::printf("click: the floor did not answer\n");
                    return r;
                }
            } else {
                usleep(kPausa);
            }
            double abiertos = 0;
            const double t = tipo == kPiso ? piso.Ronda(abiertos) : ClicUs(origen);
            if (t < 0) {
                std::printf("click: a launch failed\n");
                return r;
            }
            if (i < kCalentamiento)
                continue;
            tiempos[tipo].push_back(t);
            if (tipo == kPiso)
                aperturas.push_back(abiertos);
        }
    }
    ui::ResponderMessageBoxEnTests(nullptr);
    if (!copiaLocal(true)) {
        std::printf("click: cannot move the local folder back\n");
        return r;
    }
    r.piso = Mediana(tiempos[kPiso]);
    r.servidor = Mediana(tiempos[kServidor]);
    r.local = Mediana(tiempos[kLocal]);
    r.aperturasPiso = Mediana(aperturas);

    // Where the time goes: the log-folder check, the shell start alone, and posix_spawn (as the
    // floor does it) from this same process.
    r.logs = MedianaUs(rondas, [] {
        const auto t0 = Reloj::now();
        const bool ok = VerificarAccesoLogs();
        const auto t1 = Reloj::now();
        return ok ? Us(t0, t1) : -1.0;
    });
    r.shell = MedianaUs(rondas, [&] {
        const auto t0 = Reloj::now();
        const int rc = os::ShellStart(programa, parametros, trabajo, 1);
        const auto t1 = Reloj::now();
        return rc > 32 ? Us(t0, t1) : -1.0;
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
    r.propio = MedianaUs(rondas, [&] {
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
        return Us(t0, t1);
    });
    r.ok = r.logs >= 0 && r.shell >= 0 && r.propio >= 0;
    if (!r.ok)
        std::printf("click: a launch failed\n");
    return r;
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

    // A workstation's settings file was written long before any click; one written in the last
    // seconds is read again at every call, as its change time cannot yet be told from a new edit.
    std::this_thread::sleep_until(escritos + std::chrono::seconds(3));
    // Sub-millisecond times: many rounds for a steady median.
    const Clics clics = Clic(temporal.path(), std::max(rondas, 402));
    const Refrescos refresco = clics.ok ? Refresco(temporal.path(), rondas, mib) : Refrescos{};
    if (!clics.ok || refresco.velto < 0) {
        return 1;
    }

    std::printf("click to process started: medians of %d rounds, each a floor start (six log files opened, "
                "posix_spawn in a new session), a click from the server and one from the local copy, in turning "
                "order\n",
                clics.rondas);
    std::printf("  of which: log-folder check %.1f us (the floor's opens %.1f us), os::ShellStart alone %.1f us; "
                "posix_spawn from this process %.1f us\n",
                clics.logs, clics.aperturasPiso, clics.shell, clics.propio);
    bench::ImprimirRazon("refresh, ActualizarEjecutable against cp --preserve=timestamps", refresco.velto,
                         refresco.cp, "ms", 1.05, cargaInicial);
    bench::ImprimirRazon("click, from the server", clics.servidor, clics.piso, "us", 1.25, cargaInicial);
    bench::ImprimirRazon("click, from an up-to-date local copy", clics.local, clics.piso, "us", 1.25, cargaInicial);
    return 0;
}
