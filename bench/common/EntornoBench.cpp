/*
 * Gives a benchmark run its surroundings and its figures: medians and load, helper programs run to
 * their end, and a throwaway database server and X display. One QProcessEnvironment ties the parts
 * together: Corrida builds it, ServidorBench::Arrancar and ElegirPantalla add to it, and Correr
 * and Psql hand it to the child processes. Psql therefore belongs after a successful
 * ServidorBench::Arrancar, which supplies the connection variables. This process's own environment
 * changes only through TomarEntorno.
 */
#include "EntornoBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace bench {

// Taken by value, so the sort leaves the caller's rounds in their measured order. v must hold at
// least one value. {3, 1, 2} gives 2; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString Carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("?");
    // Only the three averages are kept: "0.52 0.40 0.31 2/713 4821" becomes "0.52 0.40 0.31".
    const QList<QByteArray> campos = f.readAll().split(' ');
    return QString::fromLatin1(campos.mid(0, 3).join(' '));
}

void ImprimirRazon(const char *que, double medida, double piso, const char *unidad, double objetivo,
                   const QString &cargaInicial)
{
    // The ratio is measured over floor, so lower is better: 105 ms against 100 ms prints 1.050.
    // piso must not be zero.
    std::printf("%s: %.1f %s against the floor's %.1f %s (medians), load %s at the start, %s at the end: "
                "ratio %.3f x (target <= %.2f x)\n",
                que, medida, unidad, piso, unidad, qPrintable(cargaInicial), qPrintable(Carga()), medida / piso,
                objetivo);
    std::fflush(stdout);
}

Corrida::Corrida(const QString &nombre)
    : dir(QStringLiteral("/tmp/velto-bench-%1-XXXXXX").arg(nombre)), raiz(dir.path()), cargaInicial(Carga()),
      env(QProcessEnvironment::systemEnvironment())
{
    // Without its folder the run keeps the plain system environment, so callers check Valida()
    // before starting anything.
    if (!dir.isValid())
        return;
    CarpetasPrivadas(raiz, env);
    EntornoFijo(env);
}

void EntornoFijo(QProcessEnvironment &env)
{
    // Replaces any inherited address; "disabled:" names no real transport, so a connection attempt
    // fails instead of starting a bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
}

bool Correr(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &env,
            const QByteArray &entrada, QByteArray *salida)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(salida ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    // Sent to the null device because unread output would otherwise pile up in the QProcess
    // buffer.
    if (!salida)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000))
        return false;
    p.write(entrada);
    // Gives the child its end of input once entrada is written; a program that reads until then,
    // such as psql, would otherwise wait for the whole timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        // Waits for the killed child to be gone before p is destroyed.
        p.waitForFinished();
        return false;
    }
    if (salida)
        *salida = p.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The SQL travels on standard input. -X skips the user's psqlrc, and ON_ERROR_STOP makes psql exit
// non-zero on a failed statement, without which Correr would report success.
bool Psql(const QProcessEnvironment &env, const QString &sql, QByteArray *salida)
{
    return Correr(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                   QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")},
                  env, sql.toUtf8(), salida);
}

void CarpetasPrivadas(const QString &raiz, QProcessEnvironment &env)
{
    for (const char *sub : {"home", "config", "tmp", "run"})
        QDir().mkpath(raiz + QLatin1Char('/') + QLatin1String(sub));
    // mkpath leaves the mode to the umask, while a runtime directory has to be private to its user
    // (0700).
    QFile::setPermissions(raiz + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), raiz + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), raiz + QStringLiteral("/config"));
    env.insert(QStringLiteral("TMPDIR"), raiz + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), raiz + QStringLiteral("/run"));
}

bool LeerEntornoServidor(const QString &archivo, QProcessEnvironment &env)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    for (QString linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        linea = linea.trimmed();
        if (!linea.startsWith(QLatin1String("export ")))
            continue;
        linea = linea.mid(7);
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // Skips a line with no '=' (-1) or with an empty name (0).
        if (igual <= 0)
            continue;
        QString valor = linea.mid(igual + 1);
        // The size check keeps a lone quote from counting as both ends. export PGHOST='/tmp/x'
        // stores /tmp/x under PGHOST.
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('\'')) && valor.endsWith(QLatin1Char('\'')))
            valor = valor.mid(1, valor.size() - 2);
        env.insert(linea.left(igual), valor);
    }
    return true;
}

// Adds and overwrites but does not unset: a variable absent from env keeps the value this process
// already has.
void TomarEntorno(const QProcessEnvironment &env)
{
    for (const QString &nombre : env.keys())
        qputenv(nombre.toUtf8().constData(), env.value(nombre).toUtf8());
}

ServidorBench::~ServidorBench()
{
    if (arrancado_)
        Correr(QStringLiteral("bash"), {QStringLiteral(PG_CLUSTER), QStringLiteral("stop"), dir_}, env_);
}

bool ServidorBench::Arrancar(QProcessEnvironment &env)
{
    // Stopped on the way out even when the start fails half-way.
    arrancado_ = true;
    // Saved before the start so the destructor can run the stop command even if the start fails;
    // replaced below by the copy that includes the server's variables.
    env_ = env;
    if (!Correr(QStringLiteral("bash"),
                {QStringLiteral(PG_CLUSTER), QStringLiteral("start"), QStringLiteral("--fresh"), dir_}, env) ||
        !LeerEntornoServidor(dir_ + QStringLiteral("/env"), env))
        return false;
    env_ = env;
    return true;
}

PantallaXvfb::~PantallaXvfb()
{
    if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.terminate();
        xvfb_.waitForFinished(5000);
    }
}

QString PantallaXvfb::Arrancar()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    EntornoFijo(env);
    xvfb_.setProcessEnvironment(env);
    // -noreset: the display keeps its state from one client to the next, as a desktop's does.
    xvfb_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 QStringLiteral("-noreset")});
    QElapsedTimer reloj;
    reloj.start();
    // With -displayfd 1 Xvfb picks a free display and writes its number to standard output once it
    // is ready. Waiting for a full line avoids taking the "1" of "12" as the number.
    while (!xvfb_.canReadLine() && reloj.elapsed() < 10000)
        xvfb_.waitForReadyRead(100);
    const QByteArray numero = xvfb_.readLine().trimmed();
    if (numero.isEmpty())
        return {};
    return QLatin1Char(':') + QString::fromLatin1(numero);
}

bool ElegirPantalla(bool offscreen, PantallaXvfb &xvfb, QProcessEnvironment &env, const char *quien)
{
    if (offscreen) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return true;
    }
    const QString d = xvfb.Arrancar();
    if (d.isEmpty()) {
        std::fprintf(stderr, "%s: Xvfb did not start; try --offscreen\n", quien);
        return false;
    }
    // An inherited platform choice could keep the programs off the X display just started.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), d);
    return true;
}

} // namespace bench
