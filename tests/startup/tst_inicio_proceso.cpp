// The real program, started as its own process: second instances, the start-up file copy,
// and the screen size on real X screens.

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Starts the built program as a separate process and judges it from outside: by its exit code, the
// files it leaves, and the logs of message boxes and windows that environment variables ask it to
// write. Velto stands for one run and polls the window log to learn that the login has been
// reached; ServidorX supplies a screen of a chosen size. Each test has a new temporary folder for
// its logs and copied files, so the logs also turn up in folder listings. The runtime folder with
// the instance lock is shared by the runs instead, so a second instance can meet the first.
const QString kCopia =
    QStringLiteral("Error\t16\tError Interno.No se puede configurar el puesto local. No se puede acceder al Servidor");

// A file that cannot be opened gives an empty list, the same as an empty log, so the logs may be
// polled before the program has created them.
QStringList Lineas(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The marker keeps a missing file from comparing equal to an empty one.
QByteArray Contenido(const QString &archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces any existing content, and the file is closed on return, so a program started afterwards
// reads it whole. A failed QVERIFY marks the test as failed but returns only from this helper; the
// calling test goes on.
void Crear(const QString &archivo, const QByteArray &contenido)
{
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

// A private X server with a screen of the given size.
class ServidorX {
public:
    // With -displayfd 1 the server picks a free display number and writes it to its standard
    // output once it is ready, so the line serves both as address and as ready signal: "99"
    // becomes ":99". If no line arrives within 10 seconds, only ":" is left and the size test
    // gives false.
    bool Iniciar(const QString &pantalla)
    {
        proceso_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"), pantalla,
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QElapsedTimer reloj;
        reloj.start();
        // waitForReadyRead fails on a mere timeout too, so the process state decides whether the
        // server has died or is just slow.
        while (reloj.elapsed() < 10000 && !proceso_.canReadLine())
            if (!proceso_.waitForReadyRead(100) && proceso_.state() == QProcess::NotRunning)
                return false;
        display_ = QLatin1Char(':') + QString::fromLatin1(proceso_.readLine().trimmed());
        return display_.size() > 1;
    }
    QString Display() const { return display_; }
    ~ServidorX()
    {
        // A polite end lets the server remove its lock and socket; destroying a QProcess that is
        // still running would kill it.
        proceso_.terminate();
        proceso_.waitForFinished(5000);
    }

private:
    QProcess proceso_;
    QString display_;
};

// One run of the program, its message boxes answered and recorded, its windows recorded.
class Velto {
public:
    // The logs are named after the run, so two runs in one folder stay apart, as primera.cajas and
    // segunda.cajas do.
    Velto(const QString &carpeta, const QString &nombre)
        : cajas_(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".cajas")),
          ventanas_(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".ventanas"))
    {
    }
    ~Velto()
    {
        // A test that fails early leaves its program at the login window; still alive, it would
        // hold the instance lock against the next test.
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
        }
    }

    // A variable of the program's environment in place of the test's own.
    void Poner(const QString &nombre, const QString &valor) { propias_.insert(nombre, valor); }

    void Iniciar(const QStringList &argumentos, const QString &display = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(propias_);
        env.insert(QStringLiteral("VELTO_TEST_MESSAGEBOX_LOG"), cajas_);
        env.insert(QStringLiteral("VELTO_TEST_WINDOW_LOG"), ventanas_);
        // The instance lock lives in the runtime folder: keep it private to this test.
        const QString runtime = QDir::tempPath() + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        if (!display.isEmpty()) {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        proceso_.setProcessEnvironment(env);
        proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (envoltorio.isEmpty())
            proceso_.start(QStringLiteral(VELTO_EXE), argumentos);
        else
            proceso_.start(envoltorio.first(), envoltorio.mid(1) + QStringList{QStringLiteral(VELTO_EXE)} + argumentos);
        QVERIFY(proceso_.waitForStarted());
    }
    bool EsperarLogin(int ms = 20000)
    {
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < ms) {
            for (const QString &l : Lineas(ventanas_)) {
                if (l.startsWith(QStringLiteral("frmLogin\t")))
                    return true;
                if (!l.startsWith(QStringLiteral("FrmInicio\t")))
                    return false; // another window (a message) came first
            }
            if (proceso_.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(20);
        }
        return false;
    }
    // Ends on its own (no window left): true with exit code 0.
    bool EsperarFin(int ms = 20000)
    {
        return proceso_.waitForFinished(ms) && proceso_.exitStatus() == QProcess::NormalExit &&
               proceso_.exitCode() == 0;
    }
    void Matar()
    {
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
    QStringList Cajas() const { return Lineas(cajas_); }
    QStringList Ventanas() const { return Lineas(ventanas_); }

    QStringList envoltorio; // the program started through this command

private:
    QProcess proceso_;
    QString cajas_, ventanas_;
    QProcessEnvironment propias_;
};

// A run that ends by itself: its status and what it wrote.
struct Salida {
    int codigo = -1;
    QString salida, errores;
};

Salida Correr(const QStringList &argumentos, const QMap<QString, QString> &entorno)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto v = entorno.cbegin(); v != entorno.cend(); ++v)
        v.value().isNull() ? env.remove(v.key()) : env.insert(v.key(), v.value());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELTO_EXE), argumentos);
    Salida s;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    s.salida = QString::fromUtf8(p.readAllStandardOutput());
    s.errores = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// No display of any kind: what the program does before the toolkit may look for one.
const QMap<QString, QString> kSinPantalla{{QStringLiteral("DISPLAY"), QString()},
                                          {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                                          {QStringLiteral("QT_QPA_PLATFORM"), QString()}};

// A TCP port on loopback whose connections the kernel completes and nobody ever answers.
class ServidorMudo {
public:
    ServidorMudo()
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &largo) != 0)
            return;
        puerto_ = ntohs(a.sin_port);
    }
    ~ServidorMudo()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ServidorMudo(const ServidorMudo &) = delete;
    ServidorMudo &operator=(const ServidorMudo &) = delete;
    int Puerto() const { return puerto_; }

private:
    int fd_ = -1;
    int puerto_ = 0;
};

// The test's data source file with its server line replaced.
QByteArray OrigenDeDatosCon(const QString &servidor)
{
    QString ini = QString::fromUtf8(Contenido(qEnvironmentVariable("ODBCINI")));
    static const QRegularExpression linea(QStringLiteral("^(Servername|Port)\\s*=.*$"),
                                          QRegularExpression::MultilineOption);
    ini.replace(linea, QString());
    return (ini + QLatin1Char('\n') + servidor + QLatin1Char('\n')).toUtf8();
}

} // namespace

class TstInicioProceso : public QObject {
    Q_OBJECT
private:
    // Replaced in init, which deletes the previous test's folder along with its logs.
    std::unique_ptr<QTemporaryDir> dir;
    QString Ruta(const QString &nombre) const { return dir->filePath(nombre); }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/inicio-XXXXXX")); }

    void segundaInstancia()
    {
        Velto primera(dir->path(), QStringLiteral("primera"));
        primera.Iniciar({});
        // Only a first instance that has reached the login is known to be past its own instance
        // check; starting the second sooner would be a race.
        QVERIFY(primera.EsperarLogin());

        // The second start names a file to copy: it must not get that far.
        Crear(Ruta(QStringLiteral("origen.ini")), "nuevo");
        Velto segunda(dir->path(), QStringLiteral("segunda"));
        segunda.Iniciar({Ruta(QStringLiteral("origen.ini")), Ruta(QStringLiteral("destino.ini"))});
        // Being refused still counts as a normal end with exit code 0.
        QVERIFY(segunda.EsperarFin());
        QCOMPARE(segunda.Cajas(), QStringList{QStringLiteral("Aviso\t16\tLa aplicación está activa")});
        QVERIFY(segunda.Ventanas().isEmpty());
        QVERIFY(!QFile::exists(Ruta(QStringLiteral("destino.ini"))));
        QVERIFY(primera.Cajas().isEmpty());
    }

    void instanciaMatadaNoBloquea()
    {
        Velto primera(dir->path(), QStringLiteral("primera"));
        primera.Iniciar({});
        QVERIFY(primera.EsperarLogin());
        primera.Matar();

        Velto segunda(dir->path(), QStringLiteral("segunda"));
        segunda.Iniciar({});
        QVERIFY(segunda.EsperarLogin());
        QVERIFY(segunda.Cajas().isEmpty());
    }

    void copiaFallida_data()
    {
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("destino");
        QTest::newRow("source missing, old destination kept") << "no_existe.ini" << "destino.ini";
        QTest::newRow("destination folder missing") << "origen.ini" << "no/existe/destino.ini";
        QTest::newRow("source is a folder") << "carpeta" << "destino.ini";
    }
    void copiaFallida()
    {
        QFETCH(QString, origen);
        QFETCH(QString, destino);
        Crear(Ruta(QStringLiteral("origen.ini")), "nuevo");
        Crear(Ruta(QStringLiteral("destino.ini")), "viejo");
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("carpeta")));
        // Taken before the program starts, so the listing holds only what the test itself created.
        const QStringList antes = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Iniciar({Ruta(origen), Ruta(destino)});
        QVERIFY(velto.EsperarFin());
        QCOMPARE(velto.Cajas(), QStringList{kCopia});
        QVERIFY(velto.Ventanas().isEmpty());
        QCOMPARE(Contenido(Ruta(QStringLiteral("origen.ini"))), QByteArray("nuevo"));
        QCOMPARE(Contenido(Ruta(QStringLiteral("destino.ini"))), QByteArray("viejo"));
        QStringList despues = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The message log is the one new entry allowed. A window log, a partial copy or a
        // temporary file left behind would make the lists differ.
        despues.removeAll(QStringLiteral("velto.cajas"));
        QCOMPARE(despues, antes);
    }

    // The workstation's data source names a server that is not there; the start-up copy puts the
    // good one in its place, and the verifier connection of the login window uses that one.
    void copiaReparaOrigenDeDatos()
    {
        const QString roto = Ruta(QStringLiteral("odbc.ini"));
        const QString bueno = Ruta(QStringLiteral("odbc-central.ini"));
        Crear(roto, OrigenDeDatosCon(QStringLiteral("Servername = ") + Ruta(QStringLiteral("sin-servidor"))));
        Crear(bueno, Contenido(qEnvironmentVariable("ODBCINI")));

        // Without the copy, that data source gives the connection's message before the login.
        Velto sinCopia(dir->path(), QStringLiteral("sin-copia"));
        sinCopia.Poner(QStringLiteral("ODBCINI"), roto);
        sinCopia.Iniciar({});
        QVERIFY(!sinCopia.EsperarLogin());
        QVERIFY(sinCopia.Ventanas().join(u'\n').contains(QStringLiteral("frmMsgBox\t")));
        sinCopia.Matar();

        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Poner(QStringLiteral("ODBCINI"), roto);
        velto.Iniciar({bueno, roto});
        QVERIFY(velto.EsperarLogin()); // no connection message before the login window
        QCOMPARE(Contenido(roto), Contenido(bueno));
        QTest::qWait(300); // the activation's employee lookup also runs on that connection
        QVERIFY2(velto.Cajas().isEmpty(), qPrintable(velto.Cajas().join(u'\n')));
        QCOMPARE(velto.Ventanas().size(), 2); // FrmInicio and frmLogin, no message box
    }

    // A failed copy ends the program at once, even when the data source names a server that
    // accepts the connection and never answers, and leaves no instance lock behind.
    void copiaFallidaNoEsperaConexion()
    {
        ServidorMudo mudo;
        QVERIFY(mudo.Puerto() != 0);
        const QString colgado = Ruta(QStringLiteral("odbc.ini"));
        Crear(colgado, OrigenDeDatosCon(QStringLiteral("Servername = 127.0.0.1\nPort = %1").arg(mudo.Puerto())));

        QElapsedTimer reloj;
        reloj.start();
        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Poner(QStringLiteral("ODBCINI"), colgado);
        velto.Iniciar({Ruta(QStringLiteral("no_existe.ini")), Ruta(QStringLiteral("destino.ini"))});
        QVERIFY(velto.EsperarFin(2000));
        QVERIFY(reloj.elapsed() < 2000);
        QCOMPARE(velto.Cajas(), QStringList{kCopia});

        Velto otra(dir->path(), QStringLiteral("otra"));
        otra.Iniciar({});
        QVERIFY(otra.EsperarLogin());
        QVERIFY(otra.Cajas().isEmpty());
    }

    void copia_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("destinoPrevio");
        QTest::newRow("two arguments, no old destination") << QStringList{} << false;
        // Two paths and nine extras make eleven arguments; those after the second must not disturb
        // the copy.
        QTest::newRow("eleven arguments, old destination replaced")
            << QStringList{"OLE", "4", "5", "6", "7", "8", "9", "10", "once"} << true;
    }
    void copia()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, destinoPrevio);
        const QString origen = Ruta(QStringLiteral("origen.ini"));
        const QString destino = Ruta(QStringLiteral("destino.ini"));
        Crear(origen, "[puesto]\nservidor=central\n");
        {
            QFile f(origen);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // A time far in the past tells a copy that keeps the source's time from one stamped
            // with the moment of copying. setFileTime needs the file open.
            QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000), QFileDevice::FileModificationTime));
        }
        if (destinoPrevio)
            Crear(destino, "viejo");

        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Iniciar(QStringList{origen, destino} + extra);
        // Copying comes before any window, so once the login is shown the destination is complete.
        QVERIFY(velto.EsperarLogin());
        QVERIFY(velto.Cajas().isEmpty());
        QCOMPARE(Contenido(destino), QByteArray("[puesto]\nservidor=central\n"));
        QCOMPARE(QFileInfo(destino).lastModified().toSecsSinceEpoch(), 1600000000);
    }

    void unArgumentoNoCopia()
    {
        Crear(Ruta(QStringLiteral("origen.ini")), "nuevo");
        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Iniciar({Ruta(QStringLiteral("origen.ini"))});
        QVERIFY(velto.EsperarLogin());
        QVERIFY(velto.Cajas().isEmpty());
        // The listing is sorted by name. It also shows that no message log and no copy were made.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files),
                 (QStringList{"origen.ini", "velto.ventanas"}));
    }

    // Each argument reaches the program whole, as it was given: a blank, a quote or a letter
    // outside ASCII in a path is part of it.
    void argumentosEnteros_data()
    {
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("destino");
        QTest::newRow("a folder with a blank") << "a b/odbc.ini" << "c d/odbc.ini";
        QTest::newRow("blank, quote and ñ in each") << "año \"2027\"/orígen.ini" << "des 'tino' ü.ini";
        QTest::newRow("leading blank, tab, double blank") << " al\tinicio.ini" << "dos  blancos.ini";
    }
    void argumentosEnteros()
    {
        QFETCH(QString, origen);
        QFETCH(QString, destino);
        QVERIFY(QDir().mkpath(QFileInfo(Ruta(origen)).path()));
        QVERIFY(QDir().mkpath(QFileInfo(Ruta(destino)).path()));
        Crear(Ruta(origen), "[ODBC Data Sources]\n");

        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Iniciar({Ruta(origen), Ruta(destino)});
        QVERIFY(velto.EsperarLogin());
        QVERIFY(velto.Cajas().isEmpty());
        QCOMPARE(Contenido(Ruta(destino)), QByteArray("[ODBC Data Sources]\n"));
    }

    // The usage and the version are printed and the program ends, before any check and without
    // a display; what follows the option is not a start-up copy.
    void opcionesInformativas_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("comienzo");
        const QString uso = QStringLiteral("Uso: velto [ORIGEN DESTINO [OLE]]\n");
        const QString version = QStringLiteral("velto 7.0.1\n");
        QTest::newRow("--help") << QStringList{"--help"} << uso;
        QTest::newRow("-h") << QStringList{"-h"} << uso;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-V, then two paths") << QStringList{"-V", "origen.ini", "destino.ini"} << version;
    }
    void opcionesInformativas()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, comienzo);
        Crear(Ruta(QStringLiteral("origen.ini")), "nuevo");
        for (QString &a : argumentos)
            if (a.endsWith(u".ini"))
                a = Ruta(a);
        QMap<QString, QString> entorno = kSinPantalla;
        entorno.insert(QStringLiteral("VELTO_CONFIG"), QString()); // the default file named
        const Salida s = Correr(argumentos, entorno);
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.errores, QString());
        QVERIFY2(s.salida.startsWith(comienzo), qPrintable(s.salida));
        if (comienzo.startsWith(u"Uso"))
            for (const char *palabra : {"VELTO_CONFIG", "/etc/velto/velto.ini", "Estado de salida", "  1  "})
                QVERIFY2(s.salida.contains(QLatin1String(palabra)), palabra);
        else
            QCOMPARE(s.salida, comienzo);
        QVERIFY(!QFile::exists(Ruta(QStringLiteral("destino.ini"))));
    }

    // Without a display the program says so in one line and ends with 1, never with the
    // toolkit's abort and its advice to reinstall.
    void sinPantalla_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("nombrada"); // what the line must name
        QTest::newRow("none in the environment") << QString() << "DISPLAY";
        QTest::newRow("one that nobody serves") << ":1021" << ":1021 (DISPLAY)";
    }
    void sinPantalla()
    {
        QFETCH(QString, display);
        QFETCH(QString, nombrada);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X1021")));
        QMap<QString, QString> entorno = kSinPantalla;
        if (!display.isEmpty())
            entorno.insert(QStringLiteral("DISPLAY"), display);
        const Salida s = Correr({}, entorno);
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.salida, QString());
        QCOMPARE(s.errores.count(u'\n'), 1);
        QVERIFY2(s.errores.startsWith(u"velto: ") && s.errores.contains(nombrada) && s.errores.contains(u"pantalla"),
                 qPrintable(s.errores));
    }

    // A settings file this account may not read: the program says so once, naming the file and
    // the fix, before the login window's connection, and then starts as without the file.
    void ajustesIlegibles()
    {
        const QString ajustes = Ruta(QStringLiteral("velto.ini"));
        QVERIFY(QFile::copy(qEnvironmentVariable("VELTO_CONFIG"), ajustes));
        QVERIFY(QFile::setPermissions(ajustes, {}));
        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Poner(QStringLiteral("VELTO_CONFIG"), ajustes);
        // The superuser reads any file; without its two capabilities it reads as the others do.
        if (geteuid() == 0)
            velto.envoltorio = QStringList{QStringLiteral("setpriv"),
                                           QStringLiteral("--bounding-set=-dac_override,-dac_read_search")};
        velto.Iniciar({});
        QElapsedTimer reloj;
        reloj.start();
        while (velto.Ventanas().isEmpty() && reloj.elapsed() < 20000)
            QTest::qWait(20);
        QVERIFY(!velto.Ventanas().isEmpty()); // it went on
        const QStringList cajas = velto.Cajas();
        QVERIFY2(!cajas.isEmpty(), "no notice");
        QVERIFY2(cajas.first().startsWith(QStringLiteral("Aviso\t48\tEsta cuenta (")), qPrintable(cajas.first()));
        for (const QString &palabra : {QStringLiteral("no puede leer el archivo de ajustes ") + ajustes,
                                       QStringLiteral("adduser "), QStringLiteral(" velto)")})
            QVERIFY2(cajas.first().contains(palabra), qPrintable(cajas.first()));
        QTest::qWait(500);
        QCOMPARE(velto.Cajas().filter(QStringLiteral("no puede leer")).size(), 1);
        velto.Matar();
    }

    void pantalla_data()
    {
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<bool>("suficiente");
        QTest::newRow("800 x 600 passes") << "800x600x24" << true;
        // Each failing row is one pixel short in one direction only, so both width and height must
        // be checked for the rows to hold.
        QTest::newRow("799 x 600 fails") << "799x600x24" << false;
        QTest::newRow("800 x 599 fails") << "800x599x24" << false;
    }
    void pantalla()
    {
        QFETCH(QString, pantalla);
        QFETCH(bool, suficiente);
        // Declared before velto and so destroyed after it: the program is gone before its screen
        // disappears.
        ServidorX x;
        QVERIFY(x.Iniciar(pantalla));

        Velto velto(dir->path(), QStringLiteral("velto"));
        velto.Iniciar({}, x.Display());
        if (suficiente) {
            QVERIFY(velto.EsperarLogin());
            QVERIFY(velto.Cajas().isEmpty());
        } else {
            QVERIFY(velto.EsperarFin());
            QCOMPARE(velto.Cajas(),
                     QStringList{QStringLiteral("Error\t16\tLa resolición para el buen funcionamiento del sistema, no "
                                                "es la requerida (800x600)")});
            QVERIFY(velto.Ventanas().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TstInicioProceso)
#include "tst_inicio_proceso.moc"
