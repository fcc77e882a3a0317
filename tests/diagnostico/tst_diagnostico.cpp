// The workstation check, run as administrators run it (the real command, its output and exit
// status) against a healthy installation on the test server and a table of broken ones.

#include "support/ServidorPrueba.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The outcome of two runs of the program, one plain and one with --json. The exit status is
// shared, and Ejecutar sets it to -2 when the two runs disagree.
struct Salida {
    // Stays at -1 when the first run does not start or does not finish in time, and is also -1
    // after a crash. No test expects a negative value, so those cases fail the comparison.
    int codigo = -1;
    QString texto;
    QByteArray json;
    // Both forms joined, so that one search for a secret covers all that the two runs wrote to
    // standard output.
    QString Todo() const { return texto + QString::fromUtf8(json); }
};

// The line of a check in the JSON report; an empty object when it is missing.
QJsonObject Linea(const QByteArray &json, const QString &id)
{
    // Text that is not valid JSON gives an empty document, and a missing list an empty array. The
    // loop then does nothing and the caller sees an empty object, as for an unknown check.
    for (const QJsonValue &v : QJsonDocument::fromJson(json).object().value(u"checks").toArray()) {
        if (v.toObject().value(u"check").toString() == id)
            return v.toObject();
    }
    return {};
}

// What a broken installation differs in; each row of the table sets one.
enum class Averia {
    SinAjustes,
    AjustesLegiblesPorTodos,
    PlazoInvalido,
    SinOrigenDatos,
    ControladorAusente,
    ClaveVerificadorErronea,
    VerificadorSinLegajos,
    SinOwnerDb,
    SinMunicipalidad,
    HomeSinSeparador,
    SinCarpetaServidor,
    ModuloNoEjecutable,
    ModuloAusente,
    SinCarpetaLog,
    TestLogSoloLectura,
    CarpetaLocalEsArchivo,
    CarpetaLocalSinSticky,
    CopiaLocalEscribible,
    CopiaLocalAjena,
    SinCarpetaTemporal,
    PantallaInalcanzable,
    UsuarioClaveErronea,
    UsuarioNoListado,
    UsuarioSinSistemas,
    ClaveRepetida,
    SinPantalla,
    UsuarioSinEntrada,
};

} // namespace
// Lets the enumeration travel through a QVariant, as the column of a data table and QFETCH need.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Averia)

class TstDiagnostico : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void instalacionSana();
    void usuarioSano();
    void instalacionAveriada_data();
    void instalacionAveriada();
    void argumentoDesconocido();
    void ajustesIlegibles_data();
    void ajustesIlegibles();
    void lineaDeComandos_data();
    void lineaDeComandos();

private:
    // Runs the program with entorno_, feeding entrada to its standard input in both runs.
    Salida Ejecutar(const QStringList &argumentos = {}, const QByteArray &entrada = {});
    // Writes a sound settings file. The text in extra goes after the [launch] section, so it may
    // add keys there or open a section of its own; a null claveVerificador means the real
    // password.
    void EscribirAjustes(const QString &extra = {}, const QString &claveVerificador = {});

    QTemporaryDir dir_;
    QString servidor_; // VELTO_HOME, with its final "/"
    // The file VELTO_CONFIG names unless a row changes the variable. It is written afresh before
    // each row.
    QString ajustes_;
    QString local_;
    QString clave_; // the verifier's password
    // The environment given to the program, rebuilt by init. Rows alter this copy and not the
    // environment of the test process, so there is nothing to undo afterwards.
    QProcessEnvironment entorno_;
    // Held by pointer because it can only be made once initTestCase runs, and has to be released
    // in cleanupTestCase.
    std::unique_ptr<prueba::GuardaParametro> guardaHome_;
};

void TstDiagnostico::initTestCase()
{
    QVERIFY(dir_.isValid());
    clave_ = prueba::ClaveVerificador();
    // The tests search whole outputs for this password. A very short one could occur there by
    // chance and make them fail for no reason.
    QVERIFY(clave_.size() >= 6);
    // The final separator is part of the value that the check on VELTO_HOME demands; the row
    // HomeSinSeparador is this same path without it.
    servidor_ = dir_.filePath(QStringLiteral("servidor")) + u'/';
    local_ = dir_.filePath(QStringLiteral("local"));
    QVERIFY(QDir().mkpath(local_));
    QProcess armar;
    // DIAG_FUENTES, DIAG_MODULO and DIAG_PROGRAMA must be defined by the build as string literals:
    // QStringLiteral accepts nothing else, and the first is joined to the path of the script at
    // compile time.
    armar.start(QStringLiteral("bash"), {QStringLiteral(DIAG_FUENTES "/demo/make_server_folder.sh"), servidor_,
                                         QStringLiteral(DIAG_MODULO), QFileInfo(QStringLiteral(DIAG_PROGRAMA)).path()});
    QVERIFY(armar.waitForFinished(30000));
    QCOMPARE(armar.exitCode(), 0);
    // The guard is taken before the parameter changes, and for the whole run. Releasing it is the
    // only thing done here to put back the value VELTO_HOME had before the tests.
    guardaHome_ = std::make_unique<prueba::GuardaParametro>(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"));
    QVERIFY(guardaHome_->ok());
    QVERIFY(prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"), servidor_));
    ajustes_ = dir_.filePath(QStringLiteral("velto.ini"));
}

// QtTest calls this after the last test even if some failed. Resetting an empty pointer does
// nothing, so it also works when initTestCase stopped before making the guard.
void TstDiagnostico::cleanupTestCase() { guardaHome_.reset(); }

void TstDiagnostico::init()
{
    // Starts again from the environment of the test process. Both display variables are removed so
    // that the result of the screen check does not depend on where the tests run; a row that wants
    // a display sets one.
    entorno_ = QProcessEnvironment::systemEnvironment();
    entorno_.remove(QStringLiteral("DISPLAY"));
    entorno_.remove(QStringLiteral("WAYLAND_DISPLAY"));
    entorno_.insert(QStringLiteral("VELTO_CONFIG"), ajustes_);
    // Rows change the content and the permissions of the settings file, so both are put back
    // before each of them.
    EscribirAjustes();
}

// The passwords, prefix and user come from the support code, so the file agrees with the test
// server. The local folder is the one this class created.
void TstDiagnostico::EscribirAjustes(const QString &extra, const QString &claveVerificador)
{
    QFile f(ajustes_);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A null claveVerificador is told apart from an empty one: null writes the real password,
    // while an empty string would be written as an empty password.
    const QString texto = QStringLiteral("[database]\npassword_prefix = ") + prueba::PrefijoClave() +
                          QStringLiteral("\nverifier_user = ") + prueba::UsuarioVerificador() +
                          QStringLiteral("\nverifier_password = ") +
                          (claveVerificador.isNull() ? clave_ : claveVerificador) +
                          QStringLiteral("\n[launch]\nlocal_folder = ") + local_ + u'\n' + extra;
    f.write(texto.toUtf8());
    f.close();
    // Read and write for the owner, read for the group, nothing for others. Left to the umask, the
    // file could be readable by all, which the settings check reports as failed, and then no
    // installation would pass as healthy.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
}

Salida TstDiagnostico::Ejecutar(const QStringList &argumentos, const QByteArray &entrada)
{
    Salida s;
    // The plain run goes first because the JSON run compares its exit status with the one stored.
    // Everything else is equal, so a difference can only come from the output form or from an
    // unstable check.
    for (bool json : {false, true}) {
        QProcess p;
        p.setProcessEnvironment(entorno_);
        p.start(QStringLiteral(DIAG_PROGRAMA), json ? argumentos + QStringList{QStringLiteral("--json")} : argumentos);
        if (!p.waitForStarted(10000))
            return s;
        p.write(entrada);
        // Ends the standard input of the program. Without it a run with --usuario and no data
        // would wait for more until the time limit instead of seeing an empty input.
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return s;
        // After a crash exitCode has no meaning, so -1 takes its place. Two crashes agree with
        // each other, but -1 still matches no expected status.
        const int codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        if (json) {
            s.json = p.readAllStandardOutput();
            if (codigo != s.codigo)
                s.codigo = -2; // the two forms must agree
        } else {
            s.codigo = codigo;
            s.texto = QString::fromUtf8(p.readAllStandardOutput());
        }
    }
    return s;
}

void TstDiagnostico::instalacionSana()
{
    const Salida s = Ejecutar();
    QCOMPARE(s.codigo, 0);
    // One line is expected for each check, which is why the number of lines is later compared with
    // the number of entries in the JSON report.
    const QStringList lineas = s.texto.split(u'\n', Qt::SkipEmptyParts);
    // Without a display the screen is not checked, a warning as every check not made.
    for (const QString &l : lineas)
        QVERIFY2(l.startsWith(u"ok ") || l.startsWith(u"warning pantalla: sin pantalla"), qPrintable(l));
    // In this order, as the launcher meets them.
    const QStringList orden{QStringLiteral("settings"),        QStringLiteral("data_source"),
                            QStringLiteral("verifier"),        QStringLiteral("verifier_per_usuario"),
                            QStringLiteral("config_velto_home"), QStringLiteral("server_folder"),
                            QStringLiteral("module_TES"),      QStringLiteral("log_sql_rpt"),
                            QStringLiteral("local_folder"),    QStringLiteral("temp_space"),
                            QStringLiteral("screen")};
    const QJsonObject raiz = QJsonDocument::fromJson(s.json).object();
    QCOMPARE(raiz.value(u"ok").toBool(), true);
    QStringList ids;
    for (const QJsonValue &v : raiz.value(u"checks").toArray())
        ids << v.toObject().value(u"check").toString();
    QCOMPARE(ids.size(), lineas.size());
    // Starting at -1 covers absence as well as order: indexOf gives -1 for a missing id, and -1 is
    // not greater than any earlier position. Other checks may stand between the listed ones.
    qsizetype anterior = -1;
    for (const QString &id : orden) {
        const qsizetype i = ids.indexOf(id);
        QVERIFY2(i > anterior, qPrintable(id));
        anterior = i;
    }
    QVERIFY(!s.Todo().contains(clave_));

    // Nothing left behind but the launcher's own empty Test.log files.
    QCOMPARE(QDir(local_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // Each of the six log folders must hold Test.log and nothing else, hidden entries included,
    // and the file must have no content. A check that left a probe file or wrote a line would fail
    // here.
    for (const char *carpeta : {"errores rpt", "errores sql", "forms", "seguimiento", "sql", "sql rpt"}) {
        const QDir d(servidor_ + QStringLiteral("LogsFiles/") + QString::fromUtf8(carpeta));
        QCOMPARE(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Test.log"});
        QCOMPARE(QFileInfo(d.filePath(QStringLiteral("Test.log"))).size(), 0);
    }
}

void TstDiagnostico::usuarioSano()
{
    // User and password go through standard input, one per line, and not among the arguments.
    const Salida s = Ejecutar({QStringLiteral("--usuario")}, "demo\ndemo\n");
    QCOMPARE(s.codigo, 0);
    for (const char *id : {"user_login", "user_usuarios", "user_session", "user_modules"})
        QCOMPARE(Linea(s.json, QString::fromLatin1(id)).value(u"status").toString(), QStringLiteral("ok"));
    // What the main window would show DEMO: six tiles, "Crédito Público" greyed.
    const QString modulos = Linea(s.json, QStringLiteral("user_modules")).value(u"reason").toString();
    // The modules are read from the reason text of the check, so the list and its order are part
    // of what is tested. CRE is expected apart from the six, after the words for the greyed ones.
    QVERIFY2(modulos.contains(u"CAS, CTA, ING, PER, PRE, TES") && modulos.contains(u"(en gris): CRE"),
             qPrintable(modulos));
    // The password of this user is the same word as the user name, so finding that word would
    // prove nothing. The derived form, made from the upper-case text, is what must not appear.
    QVERIFY(!s.Todo().contains(prueba::ClaveBase(QStringLiteral("DEMO"))));
}

void TstDiagnostico::instalacionAveriada_data()
{
    // Each row names the breakage, the check that has to notice it, the status of that check and a
    // fragment of its reason. A failed status also implies exit status 1 and an action to take; a
    // warning leaves the exit status at 0.
    QTest::addColumn<Averia>("averia");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("motivo");

    QTest::newRow("settings file missing") << Averia::SinAjustes << "settings" << "failed" << "no existe";
    QTest::newRow("settings readable by all") << Averia::AjustesLegiblesPorTodos << "settings" << "failed"
                                              << "accesible por todos";
    QTest::newRow("a bound that is no number of seconds") << Averia::PlazoInvalido << "timeouts" << "warning"
                                                          << "command_timeout no es un número de segundos";
    QTest::newRow("no data source Oracle") << Averia::SinOrigenDatos << "data_source" << "failed" << "no está definido";
    QTest::newRow("driver not installed") << Averia::ControladorAusente << "data_source" << "failed"
                                          << "no está instalado";
    QTest::newRow("wrong verifier password") << Averia::ClaveVerificadorErronea << "verifier" << "failed"
                                             << "rechazó el usuario o la clave";
    QTest::newRow("verifier cannot read PER_USUARIO") << Averia::VerificadorSinLegajos << "verifier_per_usuario"
                                                      << "failed" << "no puede leerla";
    QTest::newRow("OWNER_DB missing") << Averia::SinOwnerDb << "config_owner_db" << "failed" << "mensaje 47";
    QTest::newRow("MUNICIPALIDAD missing") << Averia::SinMunicipalidad << "config_municipalidad" << "failed"
                                           << "mensaje 48";
    QTest::newRow("VELTO_HOME without final separator") << Averia::HomeSinSeparador << "config_velto_home"
                                                        << "failed" << "no termina en separador";
    QTest::newRow("server folder missing") << Averia::SinCarpetaServidor << "server_folder" << "failed"
                                           << "no existe";
    QTest::newRow("module not executable") << Averia::ModuloNoEjecutable << "module_CTA" << "failed"
                                           << "no es un archivo ejecutable";
    // A missing module only warns, whereas the row above, with a module present but not
    // executable, fails. The pair fixes the difference between the two cases.
    QTest::newRow("module missing: a warning") << Averia::ModuloAusente << "module_BIE" << "warning"
                                               << "Archivo no Encontrado";
    QTest::newRow("log folder missing") << Averia::SinCarpetaLog << "log_sql_rpt" << "failed" << "LogsFiles/sql rpt";
    QTest::newRow("read-only Test.log") << Averia::TestLogSoloLectura << "log_forms" << "failed" << "solo lectura";
    QTest::newRow("local folder is a file") << Averia::CarpetaLocalEsArchivo << "local_folder" << "failed"
                                            << "no es una carpeta";
    QTest::newRow("local folder others may write, not sticky")
        << Averia::CarpetaLocalSinSticky << "local_folder" << "warning" << "no tiene el bit sticky";
    // The two rows on local copies use different modules, so that each id in the report belongs to
    // one row.
    QTest::newRow("local copy others may write") << Averia::CopiaLocalEscribible << "local_copy_PRE" << "warning"
                                                 << "otras cuentas pueden escribirla";
    QTest::newRow("local copy of another account") << Averia::CopiaLocalAjena << "local_copy_CTA" << "warning"
                                                   << "su dueño es la cuenta 54321";
    QTest::newRow("temporary folder missing") << Averia::SinCarpetaTemporal << "temp_space" << "failed"
                                              << "110 MB";
    QTest::newRow("display that cannot be reached") << Averia::PantallaInalcanzable << "screen" << "warning"
                                                    << "no se pudo abrir";
    QTest::newRow("user: wrong password") << Averia::UsuarioClaveErronea << "user_login" << "failed"
                                          << "rechazó el usuario o la clave";
    QTest::newRow("user: not in USUARIOS") << Averia::UsuarioNoListado << "user_usuarios" << "failed"
                                           << "No es un usuario válido";
    QTest::newRow("user: no modules") << Averia::UsuarioSinSistemas << "user_modules" << "failed" << "mensaje 125";
    QTest::newRow("a key written twice") << Averia::ClaveRepetida << "settings_repeated" << "warning"
                                         << "[launch] local_folder aparece más de una vez";
    QTest::newRow("no display: a warning, as every check not made") << Averia::SinPantalla << "screen" << "warning"
                                                                    << "no comprobada";
    QTest::newRow("user: empty input is a failed check") << Averia::UsuarioSinEntrada << "user_login" << "failed"
                                                         << "no trajo el usuario y la clave";
}

// Breaks one thing, runs the program twice through Ejecutar, undoes the change and only then looks
// at the results. Settings and environment need no undoing, since init rebuilds them; changes to
// the server, the database or files do, through deshacer or guarda.
void TstDiagnostico::instalacionAveriada()
{
    QFETCH(Averia, averia);
    QFETCH(QString, id);
    QFETCH(QString, estado);
    QFETCH(QString, motivo);

    QStringList argumentos;
    QByteArray entrada;
    // Texts that must appear in neither output. Rows that use another password add it to the
    // verifier's own.
    QStringList secretos{clave_};
    std::unique_ptr<prueba::GuardaParametro> guarda;
    // Does nothing unless a row replaces it, so it can be called after the run in all cases.
    std::function<void()> deshacer = [] {};
    const QString otraClave = QStringLiteral("Xq7zkpwm");

    switch (averia) {
    case Averia::SinAjustes:
        entorno_.insert(QStringLiteral("VELTO_CONFIG"), dir_.filePath(QStringLiteral("ninguno.ini")));
        break;
    case Averia::AjustesLegiblesPorTodos:
        // Only the read permission for others is added to what init leaves, so that nothing else
        // in the file can explain the failure.
        QVERIFY(QFile::setPermissions(ajustes_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        break;
    case Averia::SinOrigenDatos:
    // Both rows give the program a private ODBC folder. It is the system folder through
    // ODBCSYSINI, and its odbc.ini is also the user's file through ODBCINI, so no source defined
    // on the machine can be found instead.
    case Averia::ControladorAusente: {
        // The drivers as installed; the data sources, user's and system's, of our own.
        const QString odbc = dir_.filePath(QStringLiteral("odbc"));
        QVERIFY(QDir().mkpath(odbc));
        const QString instalados = odbc + QStringLiteral("/odbcinst.ini");
        // QFile::copy refuses to overwrite, and the first of the two rows leaves its copy behind
        // for the second.
        QFile::remove(instalados);
        // The path comes from ODBCSYSINI as init left it, so this has to come before the variable
        // is redirected below. The test environment must define that variable, or the copy fails.
        QVERIFY(QFile::copy(entorno_.value(QStringLiteral("ODBCSYSINI")) + QStringLiteral("/odbcinst.ini"), instalados));
        const QString ini = odbc + QStringLiteral("/odbc.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An empty odbc.ini defines no source called Oracle. For the other row the source exists
        // but names a driver that the copied odbcinst.ini is not meant to list.
        if (averia == Averia::ControladorAusente)
            f.write("[Oracle]\nDriver = Controlador Ausente\n");
        f.close();
        entorno_.insert(QStringLiteral("ODBCSYSINI"), odbc);
        entorno_.insert(QStringLiteral("ODBCINI"), ini);
        break;
    }
    case Averia::ClaveVerificadorErronea:
        EscribirAjustes({}, otraClave);
        secretos << otraClave;
        break;
    case Averia::VerificadorSinLegajos: {
        // The form :"v" is psql's way of inserting a variable as a quoted identifier, which a role
        // name needs here; a plain string literal is not accepted in that place.
        QVERIFY(prueba::EjecutarSqlAdmin(QStringLiteral("REVOKE SELECT ON owner_velto.per_usuario FROM :\"v\""),
                                         {{QStringLiteral("v"), prueba::UsuarioVerificador()}})
                    .ok);
        // The revoked right lives in the database and would outlast this row, leaving the verifier
        // check of later rows without its table.
        deshacer = [] {
            prueba::EjecutarSqlAdmin(QStringLiteral("GRANT SELECT ON owner_velto.per_usuario TO :\"v\""),
                                     {{QStringLiteral("v"), prueba::UsuarioVerificador()}});
        };
        break;
    }
    case Averia::SinOwnerDb:
    case Averia::SinMunicipalidad: {
        const QString nombre = averia == Averia::SinOwnerDb ? QStringLiteral("OWNER_DB") : QStringLiteral("MUNICIPALIDAD");
        // The guard comes before the deletion, and resetting it after the run is the only undo
        // these two rows have; deshacer stays empty for them.
        guarda = std::make_unique<prueba::GuardaParametro>(QStringLiteral("CAS"), nombre);
        QVERIFY(guarda->ok());
        QVERIFY(prueba::BorrarParametro(QStringLiteral("CAS"), nombre));
        break;
    }
    case Averia::HomeSinSeparador:
        // The folder still exists and only the last character is gone, so the separator is the one
        // thing the check can object to.
        QVERIFY(prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"), servidor_.chopped(1)));
        deshacer = [this] { prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"), servidor_); };
        break;
    case Averia::SinCarpetaServidor:
        // The path ends in a separator, so it gets past the check on the form of VELTO_HOME and
        // fails on the folder itself.
        QVERIFY(prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"),
                                       dir_.filePath(QStringLiteral("no-existe")) + u'/'));
        deshacer = [this] { prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"), servidor_); };
        break;
    case Averia::ModuloNoEjecutable: {
        const QString exe = servidor_ + QStringLiteral("contabilidad/contabilidad.exe");
        const QFileDevice::Permissions antes = QFile::permissions(exe);
        // No execute bit is left for anyone. On Linux root may execute a file as soon as one of
        // the three bits is set, so leaving one would hide the breakage when the tests run as
        // root.
        QVERIFY(QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // Captured by value: the variables belong to this case and are gone by the time deshacer
        // is called after the switch.
        deshacer = [exe, antes] { QFile::setPermissions(exe, antes); };
        break;
    }
    case Averia::ModuloAusente: {
        const QString exe = servidor_ + QStringLiteral("bienes/bienes.exe");
        // The file is moved aside rather than deleted, because the server folder is built only
        // once, in initTestCase, and the other rows still need it.
        QVERIFY(QFile::rename(exe, exe + QStringLiteral(".aparte")));
        deshacer = [exe] { QFile::rename(exe + QStringLiteral(".aparte"), exe); };
        break;
    }
    case Averia::SinCarpetaLog: {
        const QString carpeta = servidor_ + QStringLiteral("LogsFiles/sql rpt");
        QVERIFY(QDir().rename(carpeta, carpeta + QStringLiteral(".aparte")));
        deshacer = [carpeta] { QDir().rename(carpeta + QStringLiteral(".aparte"), carpeta); };
        break;
    }
    case Averia::TestLogSoloLectura: {
        const QString test = servidor_ + QStringLiteral("LogsFiles/forms/Test.log");
        QFile f(test);
        // Opening to append creates the file if no earlier run has done so, and keeps its content
        // if it is there. The row thus does not depend on the order of the tests.
        QVERIFY(f.open(QIODevice::Append));
        f.close();
        QVERIFY(QFile::setPermissions(test, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        deshacer = [test] { QFile::setPermissions(test, QFileDevice::ReadOwner | QFileDevice::WriteOwner); };
        break;
    }
    case Averia::CarpetaLocalEsArchivo: {
        const QString archivo = dir_.filePath(QStringLiteral("local-archivo"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        EscribirAjustes();
        QFile a(ajustes_);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(a.readAll());
        a.close();
        // The path is replaced within the file instead of being appended as extra text. A second
        // local_folder would bring in the warning about repeated keys, which has a row of its own.
        texto.replace(QStringLiteral("local_folder = ") + local_, QStringLiteral("local_folder = ") + archivo);
        QVERIFY(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(texto.toUtf8());
        a.close();
        break;
    }
    case Averia::CarpetaLocalSinSticky:
        // Qt's permission values take one hexadecimal digit each for owner, user, group and
        // others, so 0x7777 becomes mode 0777. They have no place for the sticky bit, which is
        // exactly the state wanted; 0x7755 then puts back 0755.
        QVERIFY(QFile::setPermissions(local_, QFileDevice::Permissions(0x7777)));
        deshacer = [this] { QFile::setPermissions(local_, QFileDevice::Permissions(0x7755)); };
        break;
    case Averia::CopiaLocalEscribible:
    case Averia::CopiaLocalAjena: {
        // Giving a file away takes root. The skip comes before anything is created and applies to
        // this row only.
        if (averia == Averia::CopiaLocalAjena && geteuid() != 0)
            QSKIP("only the superuser can give a file to another account");
        const QString copia =
            local_ + (averia == Averia::CopiaLocalAjena ? QStringLiteral("/Contabilidad.exe") : QStringLiteral("/Presupuesto.exe"));
        QFile f(copia);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        if (averia == Averia::CopiaLocalAjena) {
            // The same account number is expected in the reason text of the row, so the two have
            // to change together.
            QCOMPARE(::chown(QFile::encodeName(copia).constData(), 54321, 54321), 0);
        } else {
            // Becomes mode 0775: the owner is right, but the group may write, which is enough for
            // the warning.
            QVERIFY(QFile::setPermissions(copia, QFileDevice::Permissions(0x7775)));
        }
        deshacer = [copia] { QFile::remove(copia); };
        break;
    }
    case Averia::SinCarpetaTemporal:
        entorno_.insert(QStringLiteral("TMPDIR"), dir_.filePath(QStringLiteral("no-existe")));
        break;
    case Averia::PlazoInvalido:
        // Opens a second [database] section after [launch]. The key is not repeated, only its
        // section, and the value is a word where a number is wanted.
        EscribirAjustes(QStringLiteral("[database]\ncommand_timeout = treinta\n"));
        break;
    case Averia::PantallaInalcanzable:
        entorno_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9997"));
        break;
    case Averia::UsuarioClaveErronea:
        argumentos << QStringLiteral("--usuario");
        // The user exists and the password is wrong, so the refusal has to come from the login and
        // not from a later check.
        entrada = "demo\n" + otraClave.toUtf8() + "\n";
        // The password is searched for as typed, in upper case and in its derived form, since any
        // of the three in the output would give it away.
        secretos << otraClave << otraClave.toUpper() << prueba::ClaveBase(otraClave.toUpper());
        break;
    case Averia::UsuarioNoListado:
        argumentos << QStringLiteral("--usuario");
        entrada = "invitado\ninvitado\n";
        break;
    case Averia::UsuarioSinSistemas:
        argumentos << QStringLiteral("--usuario");
        entrada = "sinmodulos\nsinmodulos\n";
        break;
    case Averia::ClaveRepetida:
        // The second entry repeats the same folder, so the effective value is right whichever one
        // is read and only the repetition is left to report.
        EscribirAjustes(QStringLiteral("[launch]\nlocal_folder = ") + local_ + u'\n');
        break;
    case Averia::SinPantalla:
        break; // as init leaves it
    case Averia::UsuarioSinEntrada:
        // No input is set, so the program finds its standard input already at its end.
        argumentos << QStringLiteral("--usuario");
        break;
    }

    const Salida s = Ejecutar(argumentos, entrada);
    // Undone before the first comparison. A failing QVERIFY or QCOMPARE leaves the function at
    // once, and a change still in place would then upset the rows that follow.
    deshacer();
    guarda.reset();

    const QJsonObject linea = Linea(s.json, id);
    // An id missing from the report gives an empty object. The plain output is shown in that case,
    // as there is no entry to quote.
    QVERIFY2(!linea.isEmpty(), qPrintable(s.texto));
    QCOMPARE(linea.value(u"status").toString(), estado);
    QVERIFY2(linea.value(u"reason").toString().contains(motivo), qPrintable(linea.value(u"reason").toString()));
    if (estado == u"failed")
        QVERIFY2(!linea.value(u"action").toString().isEmpty(), qPrintable(id));
    // The advice has to be a complete command with the folder of this installation in it, ready to
    // be copied, and with the mode 1777 that carries the sticky bit.
    if (averia == Averia::CarpetaLocalSinSticky)
        QVERIFY(linea.value(u"action").toString().contains(QStringLiteral("install -d -m 1777 -o root -g root ") + local_));
    // Only a failed check changes the exit status. As it must match exactly, a warning row also
    // shows that its breakage makes no other check fail.
    QCOMPARE(s.codigo, estado == u"failed" ? 1 : 0);
    // The plain line says the same.
    const QString titulo = linea.value(u"title").toString();
    // The status is padded to eight characters: "failed" gets two blanks and "warning" one,
    // followed by the title, a colon and the same reason as in the JSON report.
    QVERIFY(s.texto.contains(estado.leftJustified(8) + titulo + QStringLiteral(": ") +
                             linea.value(u"reason").toString()));
    for (const QString &secreto : secretos)
        QVERIFY2(!s.Todo().contains(secreto), qPrintable(QStringLiteral("a secret in the output of ") + id));
}

// An unreadable settings file is told apart by why: an account outside the group the file is
// given to needs the group (and a new login), a group that may not read needs the package's mode
// back; the verifier's line says the file could not be read, not that the password is empty.
void TstDiagnostico::ajustesIlegibles_data()
{
    QTest::addColumn<QStringList>("como");    // setpriv options the check runs with
    QTest::addColumn<int>("modo");            // of the file, owned by daemon:root
    QTest::addColumn<QStringList>("remedio"); // words of the settings line's action
    // Takes from the program the two capabilities that let root ignore file permissions. The
    // account is still root, but the mode of the file then applies to it like to any other.
    const QStringList sinDac{QStringLiteral("--bounding-set=-dac_override,-dac_read_search")};
    // Account 65534 is neither the owner nor in the group root, so mode 0640 gives it nothing. The
    // remedy names that account, nobody, and the group it has to join.
    QTest::newRow("account outside the group")
        << QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} << 0640
        << QStringList{"adduser nobody root", "vuelva a iniciar la sesión"};
    // The account stays root, which belongs to the group root, but the process runs with group
    // 65534 and no others. The group is therefore right on paper and not yet in force, as in a
    // session opened before the account was added.
    QTest::newRow("in the group from the next login on")
        << (QStringList{"--regid=65534", "--clear-groups"} + sinDac) << 0640
        << QStringList{"ya está en el grupo root", "próximo inicio de sesión"};
    // The same account as in the first row, so only the mode of the file differs. Joining the
    // group would not help with 0600, and the advice has to change accordingly.
    QTest::newRow("group may not read") << QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} << 0600
                                        << QStringList{"dpkg-statoverride", "root velto 640"};
}

void TstDiagnostico::ajustesIlegibles()
{
    QFETCH(QStringList, como);
    QFETCH(int, modo);
    QFETCH(QStringList, remedio);
    if (geteuid() != 0)
        QSKIP("running as other accounts needs root");
    // Beside the program, where every account may pass.
    QTemporaryDir carpeta(QCoreApplication::applicationDirPath() + QStringLiteral("/ilegible-XXXXXX"));
    // QTemporaryDir makes the folder for its owner only. Others need to pass through it, or the
    // program could not even reach the settings file and the cause would be a different one.
    QVERIFY(QFile::setPermissions(carpeta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    const QString ajustes = carpeta.filePath(QStringLiteral("velto.ini"));
    QVERIFY(QFile::copy(ajustes_, ajustes));
    // The owner becomes account 1 and the group 0. Root must not be the owner, because the row
    // that runs as root without its capabilities would then read the file through the owner's
    // permission.
    QCOMPARE(::chown(QFile::encodeName(ajustes).constData(), 1, 0), 0);
    QCOMPARE(::chmod(QFile::encodeName(ajustes).constData(), static_cast<mode_t>(modo)), 0);

    QProcess p;
    QProcessEnvironment env = entorno_;
    env.insert(QStringLiteral("VELTO_CONFIG"), ajustes);
    p.setProcessEnvironment(env);
    // setpriv changes the accounts and then replaces itself with the program, so the exit status
    // and output read below are the program's own.
    p.start(QStringLiteral("setpriv"), como + QStringList{QStringLiteral(DIAG_PROGRAMA), QStringLiteral("--json")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QByteArray json = p.readAllStandardOutput();
    const QJsonObject linea = Linea(json, QStringLiteral("settings"));
    QVERIFY2(linea.value(u"reason").toString().contains(u"no es legible por esta cuenta"), json.constData());
    const QString accion = linea.value(u"action").toString();
    for (const QString &palabra : remedio)
        QVERIFY2(accion.contains(palabra), qPrintable(accion));
    // The remedy must not tell the administrator to change the file's mode or group by hand, in
    // whichever of the three cases.
    QVERIFY2(!accion.contains(u"chmod") && !accion.contains(u"chgrp"), qPrintable(accion));
    const QString verificador = Linea(json, QStringLiteral("verifier")).value(u"reason").toString();
    // With the file unreadable the verifier's password is unknown, not empty. The reason has to
    // name the file and must not contain the word for empty.
    QVERIFY2(verificador.contains(QStringLiteral("no puede leer ") + ajustes) && !verificador.contains(u"vacío"),
             qPrintable(verificador));
}

// The usage names the settings and every exit status; the version is one line; a wrong
// command line gives 2 and the usage on standard error.
void TstDiagnostico::lineaDeComandos_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("salida");   // start of standard output
    QTest::addColumn<QString>("errores");  // start of standard error
    // An expected output that ends in a line break is taken as the whole output, which is how the
    // version is held to a single line. The other texts are only the beginning of what is
    // expected.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "velto-diagnostico 7.0.1\n" << "";
    QTest::newRow("-V") << QStringList{"-V"} << 0 << "velto-diagnostico 7.0.1\n" << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Uso: velto-diagnostico" << "";
    QTest::newRow("unknown option") << QStringList{"--clave=x"} << 2 << ""
                                    << "velto-diagnostico: argumento desconocido: --clave=x\nUso:";
}

void TstDiagnostico::lineaDeComandos()
{
    QFETCH(QStringList, argumentos);
    QFETCH(int, codigo);
    QFETCH(QString, salida);
    QFETCH(QString, errores);
    QProcess p;
    p.setProcessEnvironment(entorno_);
    // Runs the program directly and not through Ejecutar, which would add --json in its second run
    // and does not keep standard error.
    p.start(QStringLiteral(DIAG_PROGRAMA), argumentos);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), codigo);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // An empty expectation means that the stream must be empty, not that it goes unchecked. An
    // empty prefix would match anything, hence the two branches.
    QVERIFY2(salida.isEmpty() ? out.isEmpty() : out.startsWith(salida), qPrintable(out));
    QVERIFY2(errores.isEmpty() ? err.isEmpty() : err.startsWith(errores), qPrintable(err));
    if (salida.endsWith(u'\n'))
        QCOMPARE(out, salida);
    // The usage goes to standard output for --help and to standard error after a wrong option.
    // Joining both lets the same words be required wherever it appears.
    const QString uso = out + err;
    if (uso.contains(u"Uso:"))
        for (const char *palabra : {"VELTO_CONFIG", "Estado de salida", "  0  ", "  1  ", "  2  "})
            QVERIFY2(uso.contains(QLatin1String(palabra)), palabra);
}

// Here the program inherits the environment of the test process instead of entorno_, so the
// refusal is also checked without the settings that init prepares. The report on standard output
// must stay empty.
void TstDiagnostico::argumentoDesconocido()
{
    QProcess p;
    p.start(QStringLiteral(DIAG_PROGRAMA), {QStringLiteral("--clave=x")});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

// Creates a QCoreApplication, so the test itself needs no display; the screen is a matter for the
// program it starts.
QTEST_GUILESS_MAIN(TstDiagnostico)
#include "tst_diagnostico.moc"
