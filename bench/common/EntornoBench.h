#pragma once
// What the benchmarks share: the median of their rounds, running a helper program, private
// user folders, and the throwaway database server and X display a run brings up for itself.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace bench {

double Mediana(std::vector<double> v);

// The load average of the machine (/proc/loadavg: 1, 5 and 15 minutes), as text.
QString Carga();
// The last line of every benchmark: the medians, the ratio and the load it ran under (taken at
// the start and now), so that a ratio is never read without its conditions.
void ImprimirRazon(const char *que, double medida, double piso, const char *unidad, double objetivo,
                   const QString &cargaInicial);

// What every program a benchmark starts shares, whatever the machine has installed: no session
// bus (a bus started on demand would keep the X display from resetting on one machine and not
// on another).
void EntornoFijo(QProcessEnvironment &env);

// Runs programa to its end with env, entrada on its standard input; its standard output goes
// into salida when given and is dropped otherwise, its standard error passes through. True when
// it ran and exited with 0; it is killed after two minutes.
bool Correr(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &env,
            const QByteArray &entrada = {}, QByteArray *salida = nullptr);

// psql as the server's administrator (the PG* variables of env), stopping at the first error;
// the rows unaligned, without headers.
bool Psql(const QProcessEnvironment &env, const QString &sql, QByteArray *salida = nullptr);

// Creates raiz/home, config, tmp and run (this one for its owner only) and puts them in env as
// HOME, XDG_CONFIG_HOME, TMPDIR and XDG_RUNTIME_DIR.
void CarpetasPrivadas(const QString &raiz, QProcessEnvironment &env);

// Adds the "export NAME=value" lines of the env file that scripts/pg_cluster writes to env.
bool LeerEntornoServidor(const QString &archivo, QProcessEnvironment &env);

// Puts every variable of env into this process's own environment, for the benchmarks that run
// the program's code in process.
void TomarEntorno(const QProcessEnvironment &env);

// The start of a run: its own folder in /tmp (removed with the object), the private user folders
// of its programs in it, and the environment every program of the run gets (EntornoFijo).
struct Corrida {
    explicit Corrida(const QString &nombre);
    bool Valida() const { return dir.isValid(); }

    QTemporaryDir dir;
    QString raiz;
    QString cargaInicial; // the load average at the start
    QProcessEnvironment env;
};

// A throwaway cluster started afresh with scripts/pg_cluster in a folder of the run, stopped
// when the object goes.
class ServidorBench {
public:
    explicit ServidorBench(QString dir) : dir_(std::move(dir)) {}
    ~ServidorBench();
    ServidorBench(const ServidorBench &) = delete;
    ServidorBench &operator=(const ServidorBench &) = delete;

    // Starts it with env and adds its variables (PGHOST, ODBCINI, VELTO_CONFIG, ...) to env.
    bool Arrancar(QProcessEnvironment &env);
    const QString &dir() const { return dir_; }

private:
    QString dir_;
    QProcessEnvironment env_;
    bool arrancado_ = false;
};

// A private Xvfb display (1280x1024x24, no TCP listener, never reset between clients, no
// session bus), ended when the object goes.
class PantallaXvfb {
public:
    PantallaXvfb() = default;
    ~PantallaXvfb();
    PantallaXvfb(const PantallaXvfb &) = delete;
    PantallaXvfb &operator=(const PantallaXvfb &) = delete;

    // Starts the server and waits for its display number, at most 10 s: the value for DISPLAY
    // (":N"), or an empty text when it did not start.
    QString Arrancar();

private:
    QProcess xvfb_;
};

// The display of the programs a benchmark starts: the offscreen platform, or a private Xvfb
// display started in xvfb. False, after saying so on behalf of quien, when Xvfb did not start.
bool ElegirPantalla(bool offscreen, PantallaXvfb &xvfb, QProcessEnvironment &env, const char *quien);

} // namespace bench
