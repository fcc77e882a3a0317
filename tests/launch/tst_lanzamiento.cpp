// A click on a tile with real processes: which executable is started (server or local copy),
// what the local copy looks like afterwards, the messages, status panel 6 and the module's
// command line and working folder.
#include "EntornoLanzamiento.h"
#include "Inmutable.h"

#include "launch/ActualizarEjecutable.h"
#include "launch/EjecutarPrograma.h"
#include "launch/Lanzamiento.h"
#include "mainwindow/FrmInicio.h"
#include "messages/frmMsgBox.h"
#include "session/TerminarPrograma.h"

#include <QCoreApplication>
#include <QTest>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString kAviso = QStringLiteral("Se procedió a la actualización del ejecutable del Sistema.");

// Opens of files inside a folder, counted by the kernel while the object lives. Closes are
// watched too: the kernel merges identical events in a row, so two opens would read as one.
class ContadorAperturas {
public:
    // fd_ must stay declared before wd_, since members are initialised in that order and the watch
    // needs the descriptor. If either call fails wd_ is -1 and ok() is false. Opens made before
    // this point are not counted.
    explicit ContadorAperturas(const QString &carpeta)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          wd_(fd_ >= 0 ? inotify_add_watch(fd_, QFile::encodeName(carpeta).constData(), IN_OPEN | IN_CLOSE) : -1)
    {
    }
    // Closing the descriptor also drops its watch.
    ~ContadorAperturas()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool ok() const { return wd_ >= 0; }
    // Empties the kernel's queue and returns the total since construction, so a second call adds
    // to the first. The descriptor doesn't block: read fails once no event is left, and that ends
    // the loop.
    int Aperturas()
    {
        // Aligned because events are read in place through a cast pointer. A read returns whole
        // events, so none is split between two rounds.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                return cuenta_;
            }
            for (ssize_t i = 0; i < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + i);
                if ((e->mask & IN_OPEN) != 0) {
                    ++cuenta_;
                }
                // Events vary in length: a fixed header, then len bytes of padded name. With a
                // 16-byte header and "Test.log" padded to 16, the next event starts 32 bytes on.
                i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int fd_;
    int wd_;
    int cuenta_ = 0;
};

// Unmounts a file system mounted by the test when it goes out of scope, also after a failure.
class GuardaMontaje {
public:
    // Made before the mount is tried; until montado is set the destructor does nothing.
    explicit GuardaMontaje(QString punto) : punto_(std::move(punto)) {}
    ~GuardaMontaje()
    {
        // A lazy detach takes the folder out of the tree even while something in it is still in
        // use, when a plain unmount would be refused as busy.
        if (montado) {
            ::umount2(QFile::encodeName(punto_).constData(), MNT_DETACH);
        }
    }
    // A copy would unmount the same point a second time.
    GuardaMontaje(const GuardaMontaje &) = delete;
    GuardaMontaje &operator=(const GuardaMontaje &) = delete;
    bool montado = false;

private:
    QString punto_;
};

// The module reports its executable and folder with links resolved, so the expected paths must be
// resolved too. canonicalFilePath is empty for a missing file; the path is then returned as given,
// which keeps a failed comparison readable.
QString Canonico(const QString &ruta)
{
    const QString c = QFileInfo(ruta).canonicalFilePath();
    return c.isEmpty() ? ruta : c;
}

// A path as the program names it in a message: as it is on this system, the one it tested.
QString RutaMostrada(QString ruta)
{
    // "/tmp/x/servidor/" followed by "cas\cas.exe" comes out as "/tmp/x/servidor/cas/cas.exe".
    return QDir::toNativeSeparators(ruta.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

} // namespace

// One environment and one main window serve every test. init puts both back to a known state
// before each data row, so a test that changes anything init doesn't cover, such as a permission,
// must undo it itself.
class TestLanzamiento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void copiaLocal_data();
    void copiaLocal();
    void sinPermisoNoHaceNada();
    void carpetasLogInaccesiblesCierranLaVentana_data();
    void carpetasLogInaccesiblesCierranLaVentana();
    void preVerificaLasCarpetasDosVeces();
    void erroresDelShell_data();
    void erroresDelShell();
    void claveConBlancosLlegaEnVariasPalabras();
    void textosDeError_data();
    void textosDeError();

private:
    // The result is dereferenced unchecked: the code must be in the module table.
    const FilaModulo &Bie() const { return *BuscarModuloPorCodigo(u"BIE"); }

    std::unique_ptr<EntornoLanzamiento> entorno_;
    // Kept apart from the environment's cajas, which holds the system message boxes; a test may
    // have to look at both.
    QList<QString> textos_; // shown in the program's own message box
    int terminaciones_ = 0;
};

void TestLanzamiento::initTestCase()
{
    // Comes first because its constructor points VELTO_CONFIG at the private settings, which must
    // be in force before the main window is created.
    entorno_ = std::make_unique<EntornoLanzamiento>();
    frmMsgBox::ResponderEnTests([this](frmMsgBox &caja) { textos_.append(caja.Mensaje); });
    FijarTerminacionEnTests([this] { ++terminaciones_; });
    FrmInicio &principal = FrmInicio::Instancia();
    Glob_PpalGeneral.gfrmPrincipal = &principal; // as the program's entry sets it
    for (const FilaModulo &m : TablaModulos()) {
        // PermisoModulo yields a pointer to the window's own flag for the module. All are granted,
        // so a test has to take away only the one it is about.
        principal.*PermisoModulo(m) = true;
    }
}

void TestLanzamiento::init()
{
    entorno_->Reiniciar();
    textos_.clear();
    // A value no launch writes: a test that still finds it knows the click never got as far as
    // reporting where the module was started from.
    FrmInicio::Instancia().EscribirPanel(6, QStringLiteral(" ? "));
    // A launch leaves the hourglass on, which would otherwise carry over into the next test.
    ui::FijarPuntero(ui::Puntero::Default);
}

void TestLanzamiento::cleanupTestCase()
{
    // The handlers hold a pointer to this object, so they are removed while it still exists.
    FijarCopiaEnTests(nullptr);
    FijarTerminacionEnTests(nullptr);
    frmMsgBox::ResponderEnTests(nullptr);
    entorno_.reset();
}

// Dates: the server's executable is an hour old; "older" and "newer" are a day either side.
void TestLanzamiento::copiaLocal_data()
{
    // "vieja" as the final copy means content and date are both those from before the click;
    // "servidor" means both are the server's.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("arranca");    // "servidor", "local" or "" (the shell refuses)
    QTest::addColumn<bool>("aviso");         // the refresh message
    QTest::addColumn<QString>("copiaFinal"); // "servidor", "vieja", "vacia" or "" (no local copy)

    QTest::newRow("sin carpeta local") << "sinCarpetaLocal" << "servidor" << false << "";
    QTest::newRow("carpeta local sin copia") << "sinCopia" << "local" << true << "servidor";
    // The old content stays under the server's date and length: the check compares those two, not
    // the bytes.
    QTest::newRow("misma fecha y longitud") << "igual" << "local" << false << "vieja";
    QTest::newRow("misma fecha, otra longitud") << "otraLongitud" << "local" << true << "servidor";
    // A date that differs in either direction refreshes the copy, not only a newer server.
    QTest::newRow("servidor más antiguo que la copia") << "servidorAntiguo" << "local" << true << "servidor";
    QTest::newRow("copia de solo lectura") << "soloLectura" << "local" << true << "servidor";
    // The length differs here as well, yet an empty copy is neither refreshed nor started.
    QTest::newRow("copia vacía con la fecha del servidor") << "vaciaMismaFecha" << "servidor" << false << "vacia";
    QTest::newRow("ni servidor ni copia") << "ninguno" << "" << false << "";
    QTest::newRow("servidor ilegible, copia presente") << "servidorIlegible" << "local" << false << "vieja";
    // A failed refresh must fall back to the server's executable and leave the earlier copy whole.
    QTest::newRow("la copia falla a mitad") << "copiaFalla" << "servidor" << false << "vieja";
    QTest::newRow("copia que no se puede hacer escribible") << "noEscribible" << "servidor" << false << "vieja";
    QTest::newRow("la carpeta local es un archivo") << "carpetaEsArchivo" << "servidor" << false << "";
}

// Prepares the server and local files for the case, clicks once, reads everything the click left
// on disk, and only then compares.
void TestLanzamiento::copiaLocal()
{
    QFETCH(QString, caso);
    QFETCH(QString, arranca);
    QFETCH(bool, aviso);
    QFETCH(QString, copiaFinal);

    EntornoLanzamiento &e = *entorno_;
    const FilaModulo &m = Bie();
    const QString servidor = e.EjecutableServidor(m);
    const QString local = e.CopiaLocal(m);
    const qint64 fechaServidor = QDateTime::currentSecsSinceEpoch() - 3600;
    // Same length as the server's, other content: tells a refreshed copy from a kept one.
    const QByteArray datosServidor = EntornoLanzamiento::Modulo("SERVIDOR-2");
    // Both markers have ten characters, so the two files match in length and only their content
    // tells them apart.
    const QByteArray datosVieja = EntornoLanzamiento::Modulo("VIEJA-0001");
    // Modulo returns nothing when the test module can't be opened; without this the rows would go
    // on with empty programs.
    QVERIFY(!datosServidor.isEmpty());

    // Both guards exist before any flag is set or folder mounted, so a QVERIFY that returns
    // halfway still undoes them.
    std::unique_ptr<GuardaInmutable> inmutable;
    GuardaMontaje montaje(e.CarpetaLocal());
    // A row that failed before the click may have left its substitute copy in place.
    FijarCopiaEnTests(nullptr);

    if (caso != "ninguno" && caso != "servidorIlegible") {
        QVERIFY(EntornoLanzamiento::Escribir(servidor, datosServidor, fechaServidor));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(servidor).path())); // the module's folder without its file
    }
    if (caso == "carpetaEsArchivo") {
        QVERIFY(EntornoLanzamiento::Escribir(e.CarpetaLocal(), "un archivo", fechaServidor, false));
    } else if (caso != "sinCarpetaLocal") {
        QVERIFY(QDir().mkpath(e.CarpetaLocal()));
    }
    if (caso == "igual") {
        QVERIFY(EntornoLanzamiento::Escribir(local, datosVieja, fechaServidor));
    } else if (caso == "otraLongitud") {
        // Three bytes longer with the same date, so only the length can trigger the refresh.
        QVERIFY(EntornoLanzamiento::Escribir(local, datosVieja + "MAS", fechaServidor));
    } else if (caso == "servidorAntiguo" || caso == "servidorIlegible") {
        // A day newer than the server's. With a server present that is a difference to refresh;
        // without one there is nothing to compare with and the copy is started as it is.
        QVERIFY(EntornoLanzamiento::Escribir(local, datosVieja, fechaServidor + 86400));
    } else if (caso == "soloLectura" || caso == "noEscribible") {
        QVERIFY(EntornoLanzamiento::Escribir(local, datosVieja, fechaServidor - 86400));
        // Nobody has write permission. That doesn't hold back the superuser, so the case that must
        // really fail also sets the immutable flag.
        QVERIFY(QFile::setPermissions(local, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        if (caso == "noEscribible") {
            inmutable = std::make_unique<GuardaInmutable>(local);
            // Setting the flag needs privilege and a file system that supports it. The skip covers
            // this row alone.
            if (!inmutable->Fijar()) {
                inmutable.reset();
                QSKIP("the file system's immutable flag cannot be set here");
            }
        }
    } else if (caso == "vaciaMismaFecha") {
        QVERIFY(EntornoLanzamiento::Escribir(local, {}, fechaServidor));
    } else if (caso == "copiaFalla") {
        // A full file system: a local folder with room for the old copy and little more.
        const QByteArray grande = EntornoLanzamiento::Modulo("SERVIDOR-2", 4 * datosVieja.size() + (1 << 20));
        QVERIFY(EntornoLanzamiento::Escribir(servidor, grande, fechaServidor));
        const QByteArray opciones = "size=" + QByteArray::number(datosVieja.size() + 65536) + ",mode=0755";
        // Mounting needs the superuser; for other accounts the call isn't even tried.
        montaje.montado = geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(e.CarpetaLocal()).constData(), "tmpfs", 0,
                                            opciones.constData()) == 0;
        if (!montaje.montado) {
            // No mount here: a copy that writes half the file and then fails, as on a full disk.
            // The real copy, told to expect one byte more than it can write.
            FijarCopiaEnTests([](const std::filesystem::path &desde, const std::filesystem::path &hacia) {
                return os::ReplaceWithCopy(desde, hacia, os::FileLength(desde).value_or(0) + 1);
            });
        }
        // Written after the mount, which would hide a file put in the folder earlier.
        QVERIFY(EntornoLanzamiento::Escribir(local, datosVieja, fechaServidor - 86400));
    }
    // -1 when there is no copy; compared after the click to show that a kept copy was not even
    // given a new date.
    const qint64 fechaLocalAntes = EntornoLanzamiento::Fecha(local);

    ClickEnModulo(QStringLiteral("BIE"));

    // Removed before the comparisons, since the first one that fails leaves the test.
    FijarCopiaEnTests(nullptr);
    const QByteArray datosFinales = EntornoLanzamiento::Leer(local);
    const bool hayCopia = QFileInfo(local).isFile();
    const qint64 fechaLocalDespues = EntornoLanzamiento::Fecha(local);
    // Hidden and system entries are listed too, so a temporary file with a dotted name would show
    // up.
    const QStringList restos = QDir(e.CarpetaLocal()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    inmutable.reset();

    // What was started, and how the launch reports it.
    const QString panel = arranca == "local" ? QStringLiteral("Local") : QStringLiteral("Remoto");
    QCOMPARE(FrmInicio::Instancia().TextoPanel(6), panel);
    QCOMPARE(ui::PunteroActual(), ui::Puntero::RelojArena);
    // Counted among all the boxes, so a case that shows some other message as well is not rejected
    // here.
    int avisos = 0;
    for (const ui::MessageBoxMostrado &caja : e.cajas) {
        if (caja.texto == kAviso) {
            ++avisos;
            QCOMPARE(caja.titulo, QStringLiteral("SOFTWARE VELTO"));
            QCOMPARE(caja.estilo, 0);
        }
    }
    QCOMPARE(avisos, aviso ? 1 : 0);
    if (arranca.isEmpty()) {
        // The shell's error must be the only box, with no refresh message next to it.
        QCOMPARE(e.cajas.size(), 1);
        QCOMPARE(e.cajas[0].texto,
                 "Archivo no Encontrado\rEn " + RutaMostrada(Glob_PpalGeneral.gsVeltoHome + "bienes\\bienes.exe"));
        QVERIFY(!e.HuboArranque());
        QVERIFY(!Glob_PpalGeneral.gbModuloEjecutado);
    } else {
        ArranqueModulo arranque;
        QVERIFY(e.EsperarArranque(arranque));
        // The path comes from the running process itself, so it proves which file was executed and
        // not just which one was chosen.
        QCOMPARE(arranque.ejecutable, Canonico(arranca == "local" ? local : servidor));
        QCOMPARE(arranque.carpeta, Canonico(EntornoLanzamiento::CarpetaTrabajo(m)));
        // The parameters are one string cut at blanks, so the home folder arrives as a single
        // argument only while the temporary path has none.
        QCOMPARE(arranque.argumentos,
                 QStringList({"JPEREZ", "CLAVE1", Glob_PpalGeneral.gsVeltoHome, "V.7.0.1"}));
        QVERIFY(Glob_PpalGeneral.gbModuloEjecutado);
    }

    // The local copy afterwards: nothing half-written is ever left behind.
    if (copiaFinal.isEmpty()) {
        QVERIFY(!hayCopia);
    } else if (copiaFinal == "servidor") {
        QCOMPARE(datosFinales, datosServidor);
        // The copy takes the server's date, which makes the next click find them equal and start
        // it without another refresh.
        QCOMPARE(fechaLocalDespues, fechaServidor);
    } else if (copiaFinal == "vieja") {
        QCOMPARE(datosFinales, datosVieja);
        QCOMPARE(fechaLocalDespues, fechaLocalAntes);
    } else if (copiaFinal == "vacia") {
        QVERIFY(hayCopia);
        QCOMPARE(datosFinales.size(), 0);
    }
    if (caso != "carpetaEsArchivo" && caso != "sinCarpetaLocal") {
        // The folder may hold the executable and nothing else, also after a copy that failed. The
        // two cases left out have no folder to list.
        QCOMPARE(restos, hayCopia ? QStringList{m.ejecutable.toString()} : QStringList{});
    }
}

void TestLanzamiento::sinPermisoNoHaceNada()
{
    EntornoLanzamiento &e = *entorno_;
    // The server's executable is there and can run, so only the missing permission can stop the
    // launch.
    QVERIFY(EntornoLanzamiento::Escribir(e.EjecutableServidor(Bie()), EntornoLanzamiento::Modulo("S"), 0));
    FrmInicio::Instancia().perBIE = false;
    ClickEnModulo(QStringLiteral("BIE"));
    // Given back before any check can return early: the window is shared with the later tests.
    FrmInicio::Instancia().perBIE = true;
    // A code that is not in the table, clicked with every permission granted, must be ignored just
    // as quietly.
    ClickEnModulo(QStringLiteral("XYZ"));

    QVERIFY(!e.HuboArranque());
    QVERIFY(e.cajas.isEmpty());
    QVERIFY(textos_.isEmpty());
    QCOMPARE(FrmInicio::Instancia().TextoPanel(6), QStringLiteral(" ? "));
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
    // Not even the log folders were tried.
    QVERIFY(!QFile::exists(e.Servidor() + "LogsFiles/errores rpt/Test.log"));
}

void TestLanzamiento::carpetasLogInaccesiblesCierranLaVentana_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::newRow("BIE") << "BIE";
    QTest::newRow("PRE, que las revisa antes") << "PRE";
}

void TestLanzamiento::carpetasLogInaccesiblesCierranLaVentana()
{
    QFETCH(QString, codigo);
    EntornoLanzamiento &e = *entorno_;
    const FilaModulo &m = *BuscarModuloPorCodigo(codigo);
    QVERIFY(EntornoLanzamiento::Escribir(e.EjecutableServidor(m), EntornoLanzamiento::Modulo("S"), 0));
    // The last folder visited, so the other five pass before the check fails. A file under that
    // name can't be used as a folder whatever the account's rights.
    const QString sqlRpt = e.Servidor() + "LogsFiles/sql rpt";
    QVERIFY(QDir(sqlRpt).removeRecursively());
    QVERIFY(EntornoLanzamiento::Escribir(sqlRpt, "no soy una carpeta", 0, false));

    FrmInicio &principal = FrmInicio::Instancia();
    // Shown first, or finding it hidden afterwards would prove nothing.
    principal.show();
    QVERIFY(principal.isVisible());
    ClickEnModulo(codigo);

    QVERIFY(!principal.isVisible());
    QVERIFY(!e.HuboArranque());
    QCOMPARE(principal.TextoPanel(6), QStringLiteral(" ? "));
    // Only the folder warnings are counted; the click may show other messages in the same box.
    QStringList avisosCarpeta;
    for (const QString &t : textos_) {
        if (t.startsWith("Este usuario no tiene Acceso")) {
            avisosCarpeta.append(t);
        }
    }
    // One for PRE too: its first failed check ends the click, as a second one would have repeated
    // the warning.
    QCOMPARE(avisosCarpeta.size(), 1);
    QVERIFY(avisosCarpeta[0].contains(RutaMostrada(Glob_PpalGeneral.gsVeltoHome + "LogsFiles\\sql rpt") + " (o no existe)."));
}

// Counts opens in the last log folder, which a check reaches only after the others have passed:
// one open there stands for one complete check.
void TestLanzamiento::preVerificaLasCarpetasDosVeces()
{
    EntornoLanzamiento &e = *entorno_;
    for (const char *codigo : {"PRE", "BIE"}) {
        const FilaModulo &m = *BuscarModuloPorCodigo(QString::fromLatin1(codigo));
        QVERIFY(EntornoLanzamiento::Escribir(e.EjecutableServidor(m), EntornoLanzamiento::Modulo("S"), 0));
    }
    // Matched to the loop below by position, PRE then BIE; the two orders must change together.
    const int esperadas[] = {2, 1};
    int i = 0;
    for (const char *codigo : {"PRE", "BIE"}) {
        // Without this the wait for BIE would end at once on the record PRE left.
        QFile::remove(e.Salida());
        // A new counter for each module, watching before the click so that no open is missed.
        ContadorAperturas contador(e.Servidor() + "LogsFiles/sql rpt");
        QVERIFY(contador.ok());
        ClickEnModulo(QString::fromLatin1(codigo));
        ArranqueModulo arranque;
        QVERIFY(e.EsperarArranque(arranque));
        QCOMPARE(arranque.ejecutable, Canonico(e.EjecutableServidor(*BuscarModuloPorCodigo(QString::fromLatin1(codigo)))));
        // Read once the module has reported; the checks come before the start, so their events are
        // already queued.
        QCOMPARE(contador.Aperturas(), esperadas[i]);
        Glob_PpalGeneral.gbModuloEjecutado = false;
        ++i;
    }
}

void TestLanzamiento::erroresDelShell_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("error");
    QTest::newRow("falta el ejecutable") << "sinArchivo" << "Archivo no Encontrado";
    // This case prepares nothing: the environment's reset leaves the log folders alone on the
    // server, so the module's folder is missing.
    QTest::newRow("falta la carpeta del módulo") << "sinCarpeta" << "Path no Encontrado";
    QTest::newRow("sin permiso de ejecución") << "noEjecutable" << "Acceso Denegado";
    QTest::newRow("no es un programa") << "formatoInvalido" << "Archivo con Formato Inválido";
}

void TestLanzamiento::erroresDelShell()
{
    QFETCH(QString, caso);
    QFETCH(QString, error);
    EntornoLanzamiento &e = *entorno_;
    const FilaModulo &m = *BuscarModuloPorCodigo(u"CAS");
    const QString servidor = e.EjecutableServidor(m);
    if (caso == "sinArchivo") {
        QVERIFY(QDir().mkpath(QFileInfo(servidor).path()));
    } else if (caso == "noEjecutable") {
        // Written without any execute permission, which the kernel refuses even to the superuser.
        QVERIFY(EntornoLanzamiento::Escribir(servidor, EntornoLanzamiento::Modulo("S"), 0, false));
    } else if (caso == "formatoInvalido") {
        // Executable by its mode, but with neither an ELF header nor a "#!" line, so it is the
        // content that gets refused.
        QVERIFY(EntornoLanzamiento::Escribir(servidor, QByteArray(64, '\x7f'), 0));
    }

    ClickEnModulo(QStringLiteral("CAS"));

    QCOMPARE(e.cajas.size(), 1);
    QCOMPARE(e.cajas[0].texto, error + "\rEn " + RutaMostrada(Glob_PpalGeneral.gsVeltoHome + "cas\\cas.exe"));
    QCOMPARE(e.cajas[0].titulo, QStringLiteral("Error"));
    QCOMPARE(e.cajas[0].estilo, 16);
    QCOMPARE(FrmInicio::Instancia().TextoPanel(6), QStringLiteral("Remoto"));
    // A refused start must not leave the session believing that a module was run.
    QVERIFY(!Glob_PpalGeneral.gbModuloEjecutado);
    QVERIFY(!e.HuboArranque());
}

void TestLanzamiento::claveConBlancosLlegaEnVariasPalabras()
{
    EntornoLanzamiento &e = *entorno_;
    const FilaModulo &m = *BuscarModuloPorCodigo(u"TES");
    QVERIFY(EntornoLanzamiento::Escribir(e.EjecutableServidor(m), EntornoLanzamiento::Modulo("S"), 0));
    auto &g = Glob_PpalGeneral;
    g.gsPassword = QStringLiteral("MI CLAVE SECRETA");
    // The reset wrote the parameters for its own password, so they are built again from the
    // changed one.
    g.gsParametros = ArmarParametros();
    QCOMPARE(g.gsParametros, "JPEREZ MI CLAVE SECRETA " + g.gsVeltoHome + " V.7.0.1");

    ClickEnModulo(QStringLiteral("TES"));

    ArranqueModulo arranque;
    QVERIFY(e.EsperarArranque(arranque));
    // The three words of the password become three arguments: six in all where a password without
    // blanks gives four.
    QCOMPARE(arranque.argumentos, QStringList({"JPEREZ", "MI", "CLAVE", "SECRETA", g.gsVeltoHome, "V.7.0.1"}));
    QCOMPARE(arranque.carpeta, Canonico(EntornoLanzamiento::CarpetaTrabajo(m)));
}

void TestLanzamiento::textosDeError_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    // 27 and 31 share one text. A code that is not listed here must give an empty one.
    const QList<QPair<int, QString>> conTexto{
        {2, "Archivo no Encontrado"},        {3, "Path no Encontrado"},         {5, "Acceso Denegado"},
        {8, "Memoria Insuficiente"},         {11, "Archivo con Formato Inválido"},
        {26, "Violación de Compartición"},   {27, "Asociación Incompleta"},     {28, "DDE Timeout"},
        {29, "DDE Falla"},                   {30, "DDE Ocupada"},               {31, "Asociación Incompleta"},
        {32, "DLL no Encontrado"}};
    // From -1 to 42 there are 44 rows: the 12 codes with a text, and 32 that expect none, on both
    // sides of the table and in its gaps.
    for (int codigo = -1; codigo <= 42; ++codigo) {
        QString texto;
        for (const auto &[c, t] : conTexto) {
            if (c == codigo) {
                texto = t;
            }
        }
        QTest::addRow("%d", codigo) << codigo << texto;
    }
}

void TestLanzamiento::textosDeError()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QCOMPARE(TextoErrorShell(codigo), texto);
}

QTEST_MAIN(TestLanzamiento)
#include "tst_lanzamiento.moc"
