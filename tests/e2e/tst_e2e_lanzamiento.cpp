// Starting modules from the real launcher: a click on a tile of the main window, found on
// screen from the window's place and the tile layout, starts the module program of a server
// folder with the session's command line in its working folder, through the local copy when
// the workstation keeps one. Clicks after the first successful launch check the credentials
// with one connection of their own.

#include "e2e/CarpetaServidor.h"
#include "e2e/EsperasE2E.h"
#include "e2e/VeltoReal.h"
#include "launch/CuentasPrueba.h"
#include "platform/os/Os.h"
#include "support/ServidorPrueba.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {

// What the test module program recorded about its start.
struct Arranque {
    QString ejecutable, carpeta;
    QString uid; // the account it ran as
    QStringList argumentos;
};

std::optional<Arranque> LeerArranque(const QString &archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    Arranque a;
    for (const QString &linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString clave = linea.section(QLatin1Char('\t'), 0, 0);
        const QString valor = linea.section(QLatin1Char('\t'), 1);
        if (clave == QLatin1String("exe"))
            a.ejecutable = valor;
        else if (clave == QLatin1String("cwd"))
            a.carpeta = valor;
        else if (clave == QLatin1String("uid"))
            a.uid = valor;
        else if (clave == QLatin1String("arg"))
            a.argumentos << valor;
    }
    return a;
}

QString Canonica(const QString &ruta) {
    const QString c = QFileInfo(ruta).canonicalFilePath();
    return c.isEmpty() ? ruta : c;
}

// Tile rows, counted from 1, of the module table.
int Fila(const QString &codigo) {
    static const QStringList orden{"BIE", "PRE", "ING", "CRE", "CTA", "PER", "EST", "INV", "CTR", "CAS", "TES"};
    return int(orden.indexOf(codigo)) + 1;
}

const QStringList kCarpetasLog{"errores rpt", "errores sql", "forms", "seguimiento", "sql", "sql rpt"};

} // namespace

class TstE2eLanzamiento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void desdeElServidor();
    void conCopiaLocal();
    void copiaPlantadaNoSeInicia();

private:
    // Starts the launcher and logs in as the demo user; the main window is ready on return.
    void Ingresar(Velto &velto);
    // The centre of a tile on screen: the window's client area from the X server, the tile
    // 538..938 across and 42 + 48 x (row - 1), 40 high, inside it.
    QPoint CentroDelModulo(const Velto &velto, const QString &codigo);
    // Closes the main window and answers Yes; the launcher ends.
    void Salir(Velto &velto);
    // Waits for the local copy's refresh notice and closes it with its one button.
    void AceptarAvisoDeRefresco(Velto &velto);

    QTemporaryDir dir_;
    QString servidor_; // VELTO_HOME, with its final "/"
    QString local_;    // the local copy folder of the installation settings
    QString ajustes_;  // the installation settings the launcher runs with
    QString carpetaLanzador_;
    std::unique_ptr<prueba::GuardaParametro> guardaHome_;
};

void TstE2eLanzamiento::initTestCase() {
    QVERIFY(dir_.isValid());
    servidor_ = dir_.filePath(QStringLiteral("servidor")) + QLatin1Char('/');
    local_ = dir_.filePath(QStringLiteral("VeltoLocal"));
    carpetaLanzador_ = QFileInfo(QStringLiteral(VELTO_EXE_PRUEBA)).absolutePath();

    // The server folder of the demo, each module being the program that records its start; the
    // working folders of the modules beside the launcher.
    const QString armada = ArmarCarpetaServidor(QStringLiteral(E2E_CARPETA_FUENTES), servidor_,
                                                QStringLiteral(VELTO_MODULO_PRUEBA), carpetaLanzador_);
    QVERIFY2(armada.isEmpty(), qPrintable(armada));

    guardaHome_ = std::make_unique<prueba::GuardaParametro>(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"));
    QVERIFY(guardaHome_->ok());
    QVERIFY(prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"), servidor_));

    // The test's installation settings with the local copy folder moved into the test folder.
    QFile original(qEnvironmentVariable("VELTO_CONFIG"));
    QVERIFY(original.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lineas = QString::fromUtf8(original.readAll()).split(QLatin1Char('\n'));
    for (QString &linea : lineas)
        if (linea.trimmed().startsWith(QLatin1String("local_folder")))
            linea = QStringLiteral("local_folder = ") + local_;
    ajustes_ = dir_.filePath(QStringLiteral("velto.ini"));
    QFile copia(ajustes_);
    QVERIFY(copia.open(QIODevice::WriteOnly | QIODevice::Text));
    copia.write(lineas.join(QLatin1Char('\n')).toUtf8());
    copia.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void TstE2eLanzamiento::cleanupTestCase() {
    guardaHome_.reset();
}

void TstE2eLanzamiento::init() {
    // No record of an earlier start, and no local folder unless the case makes it.
    QDir(local_).removeRecursively();
    for (const QString &m : QDir(servidor_).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QFile::remove(QDir(servidor_).filePath(m + QLatin1Char('/') + m + QStringLiteral(".exe.salida")));
}

void TstE2eLanzamiento::Ingresar(Velto &velto) {
    QVERIFY(velto.Iniciar({}, {QStringLiteral("VELTO_CONFIG=") + ajustes_}));
    QVERIFY2(velto.Esperar(LoginListo), qPrintable(Resumen(velto.ultimo())));
    QVERIFY(Enfocar(*velto.ultimo().Buscar(QStringLiteral("frmLogin"))));
    QVERIFY(velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textLoginName"); }));
    QVERIFY(Escribir(QStringLiteral("demo")));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY(velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textPassword"); }));
    QVERIFY(Escribir(QStringLiteral("demo")));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY2(velto.Esperar(PrincipalListo), qPrintable(Resumen(velto.ultimo())));
}

QPoint TstE2eLanzamiento::CentroDelModulo(const Velto &velto, const QString &codigo) {
    const Ventana *principal = velto.ultimo().Buscar(QStringLiteral("FrmInicio"));
    if (principal == nullptr)
        return {};
    const std::optional<QRect> ventana = GeometriaX(principal->xid);
    if (!ventana)
        return {};
    const QRect tile(ventana->x() + 538, ventana->y() + 42 + 48 * (Fila(codigo) - 1), 400, 40);
    // The program lays its overlay exactly there.
    const Control *img = principal->Buscar(QStringLiteral("Img") + codigo);
    if (img == nullptr || img->rect != tile)
        return {};
    return tile.center();
}

void TstE2eLanzamiento::Salir(Velto &velto) {
    QVERIFY(velto.Esperar([](const Estado &e) { return e.Buscar(QStringLiteral("FrmInicio")) && !HayCaja(e); }));
    QVERIFY(PedirCierre(*velto.ultimo().Buscar(QStringLiteral("FrmInicio"))));
    QVERIFY(velto.Esperar([](const Estado &e) { return e.ConClase(QStringLiteral("QMessageBox")) != nullptr; }));
    const QList<Control> botones = velto.ultimo().ConClase(QStringLiteral("QMessageBox"))->Botones();
    QCOMPARE(botones.size(), 2);
    QVERIFY(Clic(botones.first().Centro()));
    const std::optional<int> fin = velto.EsperarFin();
    QVERIFY(fin.has_value());
    QCOMPARE(*fin, 0);
}

void TstE2eLanzamiento::AceptarAvisoDeRefresco(Velto &velto) {
    const QString aviso = QStringLiteral("Se procedió a la actualización del ejecutable del Sistema.");
    QVERIFY2(velto.Esperar([&](const Estado &e) {
        const Ventana *caja = e.ConClase(QStringLiteral("QMessageBox"));
        return caja != nullptr && TextoCaja(*caja) == aviso;
    }),
             qPrintable(Resumen(velto.ultimo())));
    const QList<Control> botones = velto.ultimo().ConClase(QStringLiteral("QMessageBox"))->Botones();
    QCOMPARE(botones.size(), 1);
    QVERIFY(Clic(botones.first().Centro()));
}

void TstE2eLanzamiento::desdeElServidor() {
    Velto velto;
    Ingresar(velto);
    if (QTest::currentTestFailed())
        return;
    const int conexiones = velto.ultimo().conexiones;

    // The greyed tile takes the click and starts nothing.
    const QPoint cre = CentroDelModulo(velto, QStringLiteral("CRE"));
    QVERIFY(!cre.isNull());
    QVERIFY(Clic(cre));

    // Over a permitted tile: its highlight and the hand; then the click.
    const QPoint pre = CentroDelModulo(velto, QStringLiteral("PRE"));
    QVERIFY(!pre.isNull());
    QVERIFY(MoverA(pre));
    QVERIFY(velto.Esperar([](const Estado &e) {
        const Ventana *p = e.Buscar(QStringLiteral("FrmInicio"));
        const Control *img = p != nullptr ? p->Buscar(QStringLiteral("ImgPRE")) : nullptr;
        return img != nullptr && img->visible && e.puntero == int(Qt::BitmapCursor);
    }));
    QVERIFY(Clic(pre));

    const QString registro = servidor_ + QStringLiteral("presupuesto/presupuesto.exe.salida");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registro), 20000);
    const std::optional<Arranque> arranque = LeerArranque(registro);
    QVERIFY(arranque.has_value());
    QCOMPARE(arranque->ejecutable, Canonica(servidor_ + QStringLiteral("presupuesto/presupuesto.exe")));
    QCOMPARE(Canonica(arranque->carpeta), Canonica(carpetaLanzador_ + QStringLiteral("/presupuesto")));
    QCOMPARE(arranque->argumentos,
             (QStringList{QStringLiteral("DEMO"), QStringLiteral("DEMO"), servidor_, QStringLiteral("V.7.0.1")}));
    QVERIFY(velto.Esperar([](const Estado &e) {
        return TextoControl(e.Buscar(QStringLiteral("FrmInicio")), QStringLiteral("Panel6")) == QLatin1String("Remoto");
    }));
    // The first launch needs no connection; the log folders were all tried.
    QCOMPARE(velto.ultimo().conexiones, conexiones);
    for (const QString &carpeta : kCarpetasLog)
        QVERIFY2(QFile::exists(servidor_ + QStringLiteral("LogsFiles/") + carpeta + QStringLiteral("/Test.log")),
                 qPrintable(carpeta));
    QVERIFY(!QFile::exists(servidor_ + QStringLiteral("credito/credito.exe.salida")));

    // A later launch checks the stored credentials with one connection, then starts the module.
    const QPoint tes = CentroDelModulo(velto, QStringLiteral("TES"));
    QVERIFY(!tes.isNull());
    QVERIFY(Clic(tes));
    const QString registroTes = servidor_ + QStringLiteral("tesoreria/tesoreria.exe.salida");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registroTes), 20000);
    QCOMPARE(LeerArranque(registroTes)->argumentos, arranque->argumentos);
    QCOMPARE(Canonica(LeerArranque(registroTes)->carpeta), Canonica(carpetaLanzador_ + QStringLiteral("/tesoreria")));
    QVERIFY(velto.Esperar([&](const Estado &e) { return e.conexiones == conexiones + 1; }));
    QCOMPARE(velto.ultimo().intentosConexion - velto.ultimo().conexiones, 0);

    Salir(velto);
}

void TstE2eLanzamiento::conCopiaLocal() {
    QVERIFY(QDir().mkpath(local_));
    Velto velto;
    Ingresar(velto);
    if (QTest::currentTestFailed())
        return;

    const QPoint pre = CentroDelModulo(velto, QStringLiteral("PRE"));
    QVERIFY(!pre.isNull());
    QVERIFY(Clic(pre));
    // No copy yet: it is made, the user is told, and the copy is started.
    AceptarAvisoDeRefresco(velto);
    if (QTest::currentTestFailed())
        return;

    const QString copia = local_ + QStringLiteral("/Presupuesto.exe");
    const QString registro = copia + QStringLiteral(".salida");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registro), 20000);
    QCOMPARE(LeerArranque(registro)->ejecutable, Canonica(copia));
    QCOMPARE(LeerArranque(registro)->argumentos,
             (QStringList{QStringLiteral("DEMO"), QStringLiteral("DEMO"), servidor_, QStringLiteral("V.7.0.1")}));
    const QFileInfo enServidor(servidor_ + QStringLiteral("presupuesto/presupuesto.exe"));
    const QFileInfo enLocal(copia);
    QCOMPARE(enLocal.size(), enServidor.size());
    QCOMPARE(enLocal.lastModified(), enServidor.lastModified());
    QVERIFY(velto.Esperar([](const Estado &e) {
        return TextoControl(e.Buscar(QStringLiteral("FrmInicio")), QStringLiteral("Panel6")) == QLatin1String("Local");
    }));

    // The copy is up to date now: the next click starts it without a word.
    QVERIFY(QFile::remove(registro));
    QVERIFY(Clic(pre));
    bool avisoVisto = false;
    QVERIFY(velto.Esperar(
        [&](const Estado &e) {
            avisoVisto = avisoVisto || e.ConClase(QStringLiteral("QMessageBox")) != nullptr;
            return QFile::exists(registro);
        },
        20000));
    QVERIFY(!avisoVisto);

    Salir(velto);
}

// Another account of the workstation put its own program in the shared folder (sticky, as the
// README asks), with the server file's length and date. The launcher never starts it: it makes
// the user's own copy and starts that one.
void TstE2eLanzamiento::copiaPlantadaNoSeInicia() {
    if (geteuid() != 0)
        QSKIP("needs the superuser: creates a real account with useradd to plant the copy");
    CuentasPrueba cuentas;
    const std::optional<CuentaPrueba> otra = cuentas.Crear(QStringLiteral("e"), dir_.path());
    QVERIFY(otra);
    QVERIFY(QDir().mkpath(local_));
    QVERIFY(QFile::setPermissions(local_, QFileDevice::Permissions(0x7777)));
    QCOMPARE(::chmod(QFile::encodeName(local_).constData(), 01777), 0);
    const QString servidor = servidor_ + QStringLiteral("presupuesto/presupuesto.exe");
    const QString plantada = local_ + QStringLiteral("/Presupuesto.exe");
    QVERIFY(QFile::copy(servidor, plantada));
    QCOMPARE(::chown(QFile::encodeName(plantada).constData(), otra->uid, otra->gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(plantada).constData(), 0755), 0);
    QFile f(plantada);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QFileInfo(servidor).lastModified(), QFileDevice::FileModificationTime));
    f.close();

    Velto velto;
    Ingresar(velto);
    if (QTest::currentTestFailed())
        return;
    const QPoint pre = CentroDelModulo(velto, QStringLiteral("PRE"));
    QVERIFY(!pre.isNull());
    QVERIFY(Clic(pre));
    // The user's own copy is made: the refresh notice, as for any first copy.
    AceptarAvisoDeRefresco(velto);
    if (QTest::currentTestFailed())
        return;

    const QString propia = local_ + u'/' + QString::fromStdString(os::UserName()) + QStringLiteral("/Presupuesto.exe");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(propia + QStringLiteral(".salida")), 20000);
    const std::optional<Arranque> arranque = LeerArranque(propia + QStringLiteral(".salida"));
    QVERIFY(arranque.has_value());
    QCOMPARE(arranque->ejecutable, Canonica(propia));
    QCOMPARE(arranque->uid, QString::number(geteuid()));
    QCOMPARE(arranque->argumentos,
             (QStringList{QStringLiteral("DEMO"), QStringLiteral("DEMO"), servidor_, QStringLiteral("V.7.0.1")}));
    QVERIFY(velto.Esperar([](const Estado &e) {
        return TextoControl(e.Buscar(QStringLiteral("FrmInicio")), QStringLiteral("Panel6")) == QLatin1String("Local");
    }));
    // The planted program never ran, and is as its owner left it.
    QVERIFY(!QFile::exists(plantada + QStringLiteral(".salida")));
    QCOMPARE(QFileInfo(plantada).ownerId(), otra->uid);

    Salir(velto);
}

QTEST_GUILESS_MAIN(TstE2eLanzamiento)
#include "tst_e2e_lanzamiento.moc"
