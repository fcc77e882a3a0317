// The refresh of a local copy from a server folder on a slow share (a FUSE pass-through held to
// a rate, tests/fixtures/share_lento.py), against `cp --preserve=timestamps` of the same file
// from the same share into the same folder: the refresh that shows its progress and can be
// cancelled must copy as fast as cp.
//
// Usage: bench_refresco_lento [--rounds N] [--mib M] [--rate R]
// N rounds of each (5), alternating which goes first; an M MiB file (64) read at R MiB/s (25).

#include "EntornoBench.h"
#include "launch/ActualizarEjecutable.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

double Ms(Reloj::time_point a, Reloj::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool Escribir(const QString &ruta, qint64 bytes)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bloque(1 << 20, '\0');
    for (qint64 escrito = 0; escrito < bytes; escrito += bloque.size()) {
        for (int i = 0; i < bloque.size(); i += 4096)
            bloque[i] = char((escrito >> 20) + i); // not all zeros: no sparse shortcut
        if (f.write(bloque) != bloque.size())
            return false;
    }
    f.close();
    return QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

dev_t Dispositivo(const QString &ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_dev : 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString cargaInicial = bench::Carga();
    int rondas = 5;
    qint64 mib = 64;
    double tasa = 25;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--rounds")
            rondas = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--mib")
            mib = std::max<qint64>(1, args[i + 1].toLongLong());
        else if (args[i] == "--rate")
            tasa = std::max(1.0, args[i + 1].toDouble());
    }
    QTemporaryDir temporal(QCoreApplication::applicationDirPath() + "/bench_refresco_lento-XXXXXX");
    const QString origen = temporal.path() + "/origen", share = temporal.path() + "/share",
                  local = temporal.path() + "/VeltoLocal";
    if (!temporal.isValid() || !QDir().mkpath(origen) || !QDir().mkpath(share) || !QDir().mkpath(local) ||
        !Escribir(origen + "/bienes.exe", mib << 20)) {
        std::printf("cannot prepare the folders\n");
        return 1;
    }
    QProcess montaje;
    montaje.setProcessChannelMode(QProcess::ForwardedChannels);
    montaje.start("/usr/bin/python3", {QStringLiteral(VELTO_SOURCE_DIR "/tests/fixtures/share_lento.py"), origen, share,
                                       QString::number(static_cast<qint64>(tasa * 1024 * 1024))});
    for (int i = 0; i < 200 && Dispositivo(share) == Dispositivo(temporal.path()); ++i)
        QThread::msleep(50);
    if (Dispositivo(share) == Dispositivo(temporal.path())) {
        std::printf("the slow share did not mount (needs /dev/fuse and python3-fusepy)\n");
        montaje.terminate(); // SIGTERM: a mount that comes up late is taken down with it
        montaje.waitForFinished(5000);
        return 1;
    }
    const auto desmontar = [&] {
        QProcess fusermount; // bounded: a hung share must not hang the bench's end too
        fusermount.start("fusermount3", {"-u", share});
        if (!fusermount.waitForFinished(10000))
            fusermount.kill();
        if (!montaje.waitForFinished(5000)) {
            ::kill(static_cast<pid_t>(montaje.processId()), SIGTERM);
            montaje.waitForFinished(5000);
        }
    };

    const QString servidor = share + "/bienes.exe", copia = local + "/Bienes.exe", destinoCp = local + "/Bienes-cp.exe";
    ui::ResponderMessageBoxEnTests([](const ui::MessageBoxMostrado &) { return int(ui::IDOK); });
    std::vector<double> velto, cp;
    auto medirVelto = [&]() {
        QFile::remove(copia);
        ::sync();
        const auto t0 = Reloj::now();
        const QString ruta = ActualizarEjecutable(servidor, copia);
        velto.push_back(Ms(t0, Reloj::now()));
        return ruta == copia;
    };
    auto medirCp = [&]() {
        QFile::remove(destinoCp);
        ::sync();
        const auto t0 = Reloj::now();
        const int rc = QProcess::execute("cp", {"--preserve=timestamps", servidor, destinoCp});
        cp.push_back(Ms(t0, Reloj::now()));
        return rc == 0;
    };
    bool ok = true;
    for (int i = 0; i < rondas && ok; ++i)
        ok = i % 2 == 0 ? medirVelto() && medirCp() : medirCp() && medirVelto();
    ui::ResponderMessageBoxEnTests(nullptr);
    desmontar();
    if (!ok) {
        std::printf("a copy failed\n");
        return 1;
    }
    std::printf("refresh of a %lld MiB file from a share read at %.0f MiB/s, %d rounds of each\n",
                static_cast<long long>(mib), tasa, rondas);
    bench::ImprimirRazon("slow-share refresh, ActualizarEjecutable against cp --preserve=timestamps",
                         bench::Mediana(velto), bench::Mediana(cp), "ms", 1.02, cargaInicial);
    return 0;
}
