// The local folder is shared by every account of the workstation: a click starts a local copy
// only when no other ordinary account could have written it. Real accounts click (the launcher
// runs as them, sonda_clic), another real account plants files, and the test module records who
// started it and from where.
#include "CuentasPrueba.h"
#include "EntornoLanzamiento.h"

#include <QProcess>
#include <QTest>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kAviso = QStringLiteral("Se procedió a la actualización del ejecutable del Sistema.");

// An entry as lstat sees it, with its content: tells a file left alone from one touched.
struct Entrada {
    bool existe = false;
    mode_t modo = 0;
    uid_t dueno = 0;
    qint64 fecha = 0;
    QByteArray datos;
    bool operator==(const Entrada &) const = default;
};

Entrada Mirar(const QString &ruta)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(ruta).constData(), &info) != 0) {
        return {};
    }
    const QByteArray datos = S_ISREG(info.st_mode) ? EntornoLanzamiento::Leer(ruta) : QByteArray();
    return {true, info.st_mode, info.st_uid, qint64(info.st_mtim.tv_sec), datos};
}

bool Dueno(const QString &ruta, uid_t uid, gid_t gid, bool enlace = false)
{
    const QByteArray r = QFile::encodeName(ruta);
    return (enlace ? ::lchown(r.constData(), uid, gid) : ::chown(r.constData(), uid, gid)) == 0;
}

bool Modo(const QString &ruta, mode_t modo)
{
    return ::chmod(QFile::encodeName(ruta).constData(), modo) == 0;
}

struct Clic {
    QString panel;
    QStringList cajas;
};

} // namespace

class TestCopiaConfiable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void quienEscribioLaCopia_data();
    void quienEscribioLaCopia();
    void dosCuentasPorTurno();

private:
    // A click on PRE as the account; nothing when the probe did not run to its end.
    std::optional<Clic> ClicComo(const CuentaPrueba &cuenta);
    const FilaModulo &Pre() const { return *BuscarModuloPorCodigo(u"PRE"); }
    QString CopiaPropia(const CuentaPrueba &c) const
    {
        return entorno_->CarpetaLocal() + "/" + c.nombre + "/" + Pre().ejecutable.toString();
    }

    std::unique_ptr<EntornoLanzamiento> entorno_;
    std::unique_ptr<CuentasPrueba> cuentas_;
    std::optional<CuentaPrueba> usuario_; // the one who clicks
    std::optional<CuentaPrueba> otro_;    // another account of the workstation
    QByteArray datosServidor_;
    qint64 fechaServidor_ = 0;
};

void TestCopiaConfiable::initTestCase()
{
    if (geteuid() != 0) {
        QSKIP("needs the superuser: creates real accounts with useradd and runs the launcher as them");
    }
    entorno_ = std::make_unique<EntornoLanzamiento>();
    // Every account reaches the test's folder; the sticky bit keeps each one's entries its own.
    QVERIFY(Modo(entorno_->Raiz(), 01777));
    cuentas_ = std::make_unique<CuentasPrueba>();
    usuario_ = cuentas_->Crear("u", entorno_->Raiz());
    otro_ = cuentas_->Crear("o", entorno_->Raiz());
    QVERIFY2(usuario_ && otro_, "useradd refused to create the test accounts");
}

void TestCopiaConfiable::init()
{
    EntornoLanzamiento &e = *entorno_;
    e.Reiniciar();
    // The log folders as a workstation's users share them.
    for (QStringView nombre : kCarpetasLog) {
        const QString carpeta = e.Servidor() + "LogsFiles/" + nombre.toString();
        QVERIFY(Modo(carpeta, 0777));
        QVERIFY(EntornoLanzamiento::Escribir(carpeta + "/Test.log", {}, 0, false));
        QVERIFY(Modo(carpeta + "/Test.log", 0666));
    }
    fechaServidor_ = QDateTime::currentSecsSinceEpoch() - 3600;
    datosServidor_ = EntornoLanzamiento::Modulo("SERVIDOR-7");
    const QString servidor = e.EjecutableServidor(Pre());
    QVERIFY(EntornoLanzamiento::Escribir(servidor, datosServidor_, fechaServidor_));
    // Writable by its group on the server: no copy made from it may be.
    QVERIFY(Modo(servidor, 0775));
}

void TestCopiaConfiable::cleanupTestCase()
{
    cuentas_.reset();
    entorno_.reset();
}

std::optional<Clic> TestCopiaConfiable::ClicComo(const CuentaPrueba &cuenta)
{
    QProcess sonda;
    CuentasPrueba::Preparar(sonda, cuenta);
    sonda.start(QStringLiteral(SONDA_CLIC), {QStringLiteral("PRE"), entorno_->Servidor()});
    if (!sonda.waitForFinished(60000) || sonda.exitStatus() != QProcess::NormalExit || sonda.exitCode() != 0) {
        qWarning() << "sonda_clic:" << sonda.exitCode() << sonda.readAllStandardError();
        return std::nullopt;
    }
    Clic clic;
    for (const QString &linea : QString::fromUtf8(sonda.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString valor = linea.section(u'\t', 1);
        if (linea.startsWith("panel\t")) {
            clic.panel = valor;
        } else if (linea.startsWith("caja\t")) {
            clic.cajas.append(valor);
        }
    }
    return clic;
}

// Every planted or refused file has the server's length and date, so that only who could have
// written it tells it apart.
void TestCopiaConfiable::quienEscribioLaCopia_data()
{
    QTest::addColumn<int>("modoCarpeta"); // the local folder's mode; owned by root
    QTest::addColumn<QString>("copia");   // what the shared copy is before the click
    QTest::addColumn<QString>("arranca"); // "compartida", "propia" (the user's own folder) or "servidor"
    QTest::addColumn<bool>("aviso");

    QTest::newRow("plantada por otra cuenta") << 0777 << "plantada" << "servidor" << false;
    QTest::newRow("plantada, carpeta con sticky") << 01777 << "plantada" << "propia" << true;
    QTest::newRow("de root, sin escritura ajena") << 0755 << "root" << "compartida" << false;
    QTest::newRow("enlace a un archivo ajeno") << 01777 << "enlace" << "propia" << true;
    QTest::newRow("escribible por el grupo") << 01777 << "grupo" << "propia" << true;
    QTest::newRow("carpeta escribible sin sticky") << 0777 << "ninguna" << "servidor" << false;
    QTest::newRow("la propia, al día") << 01777 << "propia" << "compartida" << false;
    QTest::newRow("ninguna aún") << 01777 << "ninguna" << "compartida" << true;
}

void TestCopiaConfiable::quienEscribioLaCopia()
{
    QFETCH(int, modoCarpeta);
    QFETCH(QString, copia);
    QFETCH(QString, arranca);
    QFETCH(bool, aviso);

    EntornoLanzamiento &e = *entorno_;
    const CuentaPrueba &u = *usuario_;
    const CuentaPrueba &o = *otro_;
    const QString compartida = e.CopiaLocal(Pre());
    const QString ajeno = e.Raiz() + "/ajeno.exe";
    QVERIFY(QDir().mkpath(e.CarpetaLocal()));
    QVERIFY(Modo(e.CarpetaLocal(), mode_t(modoCarpeta)));

    // Another program of the same length: what runs if a planted file is started.
    const QByteArray plantado = EntornoLanzamiento::Modulo("PLANTADA-7");
    QCOMPARE(plantado.size(), datosServidor_.size());
    if (copia == "plantada" || copia == "grupo") {
        QVERIFY(EntornoLanzamiento::Escribir(compartida, plantado, fechaServidor_));
        const CuentaPrueba &autor = copia == "plantada" ? o : u;
        QVERIFY(Dueno(compartida, autor.uid, autor.gid));
        QVERIFY(Modo(compartida, copia == "grupo" ? 0775 : 0755));
    } else if (copia == "root" || copia == "propia") {
        QVERIFY(EntornoLanzamiento::Escribir(compartida, datosServidor_, fechaServidor_));
        if (copia == "propia") {
            QVERIFY(Dueno(compartida, u.uid, u.gid));
        }
    } else if (copia == "enlace") {
        QVERIFY(EntornoLanzamiento::Escribir(ajeno, plantado, fechaServidor_));
        QVERIFY(Dueno(ajeno, o.uid, o.gid));
        QVERIFY(Modo(ajeno, 0444));
        QVERIFY(QFile::link(ajeno, compartida));
        QVERIFY(Dueno(compartida, o.uid, o.gid, true));
    }
    const Entrada compartidaAntes = Mirar(compartida);
    const Entrada ajenoAntes = Mirar(ajeno);

    const std::optional<Clic> clic = ClicComo(u);
    QVERIFY(clic);

    // What was started, by whom, and how the launch told it.
    const QString esperado = arranca == "compartida" ? compartida
                             : arranca == "propia"   ? CopiaPropia(u)
                                                     : e.EjecutableServidor(Pre());
    ArranqueModulo arranque;
    QVERIFY(e.EsperarArranque(arranque));
    QCOMPARE(arranque.ejecutable, QFileInfo(esperado).canonicalFilePath());
    QCOMPARE(arranque.uid, QString::number(u.uid));
    QCOMPARE(clic->panel, arranca == "servidor" ? QStringLiteral("Remoto") : QStringLiteral("Local"));
    QCOMPARE(clic->cajas, aviso ? QStringList{kAviso} : QStringList{});

    // The shared copy: made by the user when there was none, else never touched.
    const Entrada compartidaDespues = Mirar(compartida);
    if (copia == "ninguna" && arranca == "compartida") {
        QCOMPARE(compartidaDespues.datos, datosServidor_);
        QCOMPARE(compartidaDespues.dueno, u.uid);
        QCOMPARE(compartidaDespues.modo & 07777, mode_t(0755));
    } else {
        QVERIFY(compartidaDespues == compartidaAntes);
    }
    QVERIFY(Mirar(ajeno) == ajenoAntes); // a link's target keeps its mode and content

    // The user's own folder exists only when it was needed, and only the user may write in it.
    const QString propia = QFileInfo(CopiaPropia(u)).path();
    if (arranca == "propia") {
        const Entrada carpeta = Mirar(propia);
        QVERIFY(carpeta.existe && S_ISDIR(carpeta.modo));
        QCOMPARE(carpeta.dueno, u.uid);
        QCOMPARE(carpeta.modo & 0777, mode_t(0700));
        const Entrada suya = Mirar(CopiaPropia(u));
        QCOMPARE(suya.datos, datosServidor_);
        QCOMPARE(suya.dueno, u.uid);
        QCOMPARE(suya.fecha, fechaServidor_);
        QCOMPARE(suya.modo & 07777, mode_t(0755));
    } else {
        QVERIFY(!Mirar(propia).existe);
    }
}

// Two accounts use the workstation in turn: each refreshes at most once, then starts a copy no
// one else could have written.
void TestCopiaConfiable::dosCuentasPorTurno()
{
    EntornoLanzamiento &e = *entorno_;
    QVERIFY(QDir().mkpath(e.CarpetaLocal()));
    QVERIFY(Modo(e.CarpetaLocal(), 01777));
    const CuentaPrueba &a = *usuario_;
    const CuentaPrueba &b = *otro_;
    struct Turno {
        const CuentaPrueba *cuenta;
        QString copia;
        bool aviso;
    };
    // The first to click makes the shared copy, which is then only its own.
    const Turno turnos[] = {{&a, e.CopiaLocal(Pre()), true},
                            {&b, CopiaPropia(b), true},
                            {&a, e.CopiaLocal(Pre()), false},
                            {&b, CopiaPropia(b), false}};
    for (const Turno &t : turnos) {
        QFile::remove(e.Salida());
        const std::optional<Clic> clic = ClicComo(*t.cuenta);
        QVERIFY(clic);
        ArranqueModulo arranque;
        QVERIFY(e.EsperarArranque(arranque));
        QCOMPARE(arranque.ejecutable, QFileInfo(t.copia).canonicalFilePath());
        QCOMPARE(arranque.uid, QString::number(t.cuenta->uid));
        QCOMPARE(clic->panel, QStringLiteral("Local"));
        QCOMPARE(clic->cajas, t.aviso ? QStringList{kAviso} : QStringList{});
        QCOMPARE(Mirar(t.copia).dueno, t.cuenta->uid);
    }
    QVERIFY(!Mirar(QFileInfo(CopiaPropia(a)).path()).existe);
}

QTEST_MAIN(TestCopiaConfiable)
#include "tst_copia_confiable.moc"
