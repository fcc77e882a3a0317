// The log-folder check: which folder is reported, what stays behind, and that the check
// stops at the first folder that fails.
#include "launch/CarpetasLog.h"
#include "messages/frmMsgBox.h"
#include "session/Glob_PpalGeneral.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A path as the program names it in a message: as it is on this system, the one it tested.
QString RutaMostrada(QString ruta)
{
    // The argument is taken by value and changed in place. A home of "/tmp/x\" followed by
    // "LogsFiles/forms" comes out as "/tmp/x/LogsFiles/forms".
    return QDir::toNativeSeparators(ruta.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

// Copies of the box's strings, so a test can compare them after the check has returned.
struct Mostrado {
    QString texto;
    QString titulo;
};

// The file is closed on return, so the content is on disk before the check runs. A failed open
// marks the test as failed but leaves only this helper; the caller carries on.
void CrearArchivo(const QString &ruta, const QByteArray &contenido)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

} // namespace

// Each data row works in a temporary folder of its own; the message handler is shared by all of
// them and fills mostrados_.
class TestCarpetasLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void verificar_data();
    void verificar();
    void textoDelMensaje();
    void homeVacioEsRelativoALaCarpetaActual();

private:
    // Built from the temporary folder and not from gsVeltoHome, so the expected paths don't depend
    // on how the program joins its own.
    QString Carpeta(const QString &nombre) const { return raiz_->path() + "/LogsFiles/" + nombre; }
    QString TestLog(const QString &nombre) const { return Carpeta(nombre) + "/Test.log"; }

    std::unique_ptr<QTemporaryDir> raiz_;
    QList<Mostrado> mostrados_;
};

void TestCarpetasLog::initTestCase()
{
    // Installed once for the whole run; init empties the list it fills, so a test sees its own
    // messages only.
    frmMsgBox::ResponderEnTests([this](frmMsgBox &caja) { mostrados_.append({caja.Mensaje, caja.titulo}); });
}

void TestCarpetasLog::init()
{
    raiz_ = std::make_unique<QTemporaryDir>();
    QVERIFY(raiz_->isValid());
    // The home folder as the database stores it: Windows style, ending with a backslash.
    Glob_PpalGeneral.gsVeltoHome = raiz_->path() + "\\";
    mostrados_.clear();
}

void TestCarpetasLog::cleanup()
{
    // Destroying the object deletes the folder and all that the row left in it.
    raiz_.reset();
    Glob_PpalGeneral.gsVeltoHome.clear();
}

void TestCarpetasLog::verificar_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("reportada"); // empty: the check passes
    QTest::addColumn<QStringList>("conTestLog");
    QTest::addColumn<QStringList>("sinTestLog");

    // In the order the check visits them. The rows cut this list with mid(): what comes before the
    // failing folder must have a Test.log, what comes after must not.
    const QStringList todas{"errores rpt", "errores sql", "forms", "seguimiento", "sql", "sql rpt"};
    QTest::newRow("todas escribibles") << "todas" << QString() << todas << QStringList();
    QTest::newRow("Test.log existente no se toca") << "existente" << QString() << todas << QStringList();
    QTest::newRow("sin LogsFiles") << "sinLogsFiles" << "errores rpt" << QStringList() << todas;
    QTest::newRow("falta la primera: no se prueba ninguna más")
        << "faltaPrimera" << "errores rpt" << QStringList() << todas.mid(1);
    QTest::newRow("sql rpt no es una carpeta") << "sqlRptArchivo" << "sql rpt" << todas.mid(0, 5) << QStringList();
    // "seguimiento" is at index 3: the three before it were tested, the two from index 4 were not.
    // The failing folder is in neither list.
    QTest::newRow("Test.log es una carpeta") << "testLogCarpeta" << "seguimiento" << todas.mid(0, 3)
                                             << todas.mid(4);
    QTest::newRow("Test.log de solo lectura") << "testLogSoloLectura" << "sql" << todas.mid(0, 4)
                                              << QStringList{"sql rpt"};
}

void TestCarpetasLog::verificar()
{
    QFETCH(QString, caso);
    QFETCH(QString, reportada);
    QFETCH(QStringList, conTestLog);
    QFETCH(QStringList, sinTestLog);

    if (caso != "sinLogsFiles") {
        for (QStringView nombre : kCarpetasLog) {
            // Two cases leave one folder out: the first, so that it is missing, and the last, so
            // that a file can take its name.
            if (!(caso == "faltaPrimera" && nombre == u"errores rpt") &&
                !(caso == "sqlRptArchivo" && nombre == u"sql rpt")) {
                QVERIFY(QDir().mkpath(Carpeta(nombre.toString())));
            }
        }
    }
    if (caso == "existente") {
        // Has content, so that a check that truncated the file would show in its size.
        CrearArchivo(TestLog("forms"), "líneas de un módulo\n");
    } else if (caso == "sqlRptArchivo") {
        CrearArchivo(Carpeta("sql rpt"), "no soy una carpeta");
    } else if (caso == "testLogCarpeta") {
        QVERIFY(QDir().mkpath(TestLog("seguimiento")));
    } else if (caso == "testLogSoloLectura") {
        CrearArchivo(TestLog("sql"), {});
        QVERIFY(QFile::setPermissions(TestLog("sql"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    QCOMPARE(VerificarAccesoLogs(), reportada.isEmpty());

    if (reportada.isEmpty()) {
        QCOMPARE(mostrados_.size(), 0);
    } else {
        // One box and no more: a check that went on after the failure could report further
        // folders.
        QCOMPARE(mostrados_.size(), 1);
        const QString esperada = RutaMostrada(raiz_->path() + "/LogsFiles/" + reportada);
        // The text after the name is part of the search, so a message about "sql rpt" can't pass
        // for one about "sql".
        QVERIFY2(mostrados_[0].texto.contains("a la Carpeta " + esperada + " (o no existe)."),
                 qPrintable(mostrados_[0].texto));
        QCOMPARE(mostrados_[0].titulo, QStringLiteral("Error Crítico - Sistema Inestable."));
    }
    for (const QString &nombre : conTestLog) {
        QVERIFY2(QFileInfo(TestLog(nombre)).isFile(), qPrintable(nombre));
        // Sizes are in bytes: the line has 20 characters, but í and ó take two bytes each in
        // UTF-8, so 22 are expected. The files the check made itself must be empty.
        QCOMPARE(QFileInfo(TestLog(nombre)).size(), caso == "existente" && nombre == "forms"
                                                        ? qint64(QByteArray("líneas de un módulo\n").size())
                                                        : qint64(0));
    }
    for (const QString &nombre : sinTestLog) {
        QVERIFY2(!QFileInfo(TestLog(nombre)).isFile(), qPrintable(nombre));
    }
}

void TestCarpetasLog::textoDelMensaje()
{
    // init makes an empty temporary folder, so "forms" is missing here.
    QVERIFY(!ProbarCarpetaLog("forms"));
    QCOMPARE(mostrados_.size(), 1);
    QCOMPARE(mostrados_[0].texto,
             "Este usuario no tiene Acceso de Lectura/Escritura a la Carpeta " +
                 RutaMostrada(raiz_->path() + "/LogsFiles/forms") +
                 " (o no existe).\n\r\rComuníquese con el Administrador de la Red.");
}

void TestCarpetasLog::homeVacioEsRelativoALaCarpetaActual()
{
    for (QStringView nombre : kCarpetasLog) {
        QVERIFY(QDir().mkpath(Carpeta(nombre.toString())));
    }
    // The current folder belongs to the whole process. It is put back before the result is
    // verified, because a failing QVERIFY returns at once and would leave the process inside a
    // folder that cleanup deletes.
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(raiz_->path()));
    Glob_PpalGeneral.gsVeltoHome.clear();
    const bool ok = VerificarAccesoLogs();
    QDir::setCurrent(antes);
    QVERIFY(ok);
    // "sql rpt" is the last folder visited, so its Test.log shows that the check went through the
    // whole list.
    QVERIFY(QFileInfo(TestLog("sql rpt")).isFile());
    QCOMPARE(mostrados_.size(), 0);
}

QTEST_MAIN(TestCarpetasLog)
#include "tst_carpetas_log.moc"
