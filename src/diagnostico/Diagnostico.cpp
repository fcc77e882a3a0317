/*
 * Runs the workstation's checks in a fixed order and gathers their findings, each with a state, a
 * reason and usually a remedy. Diagnosticar drives the Comprobar functions, which add to one
 * shared Informe; the verifier's connection feeds the CONFIG check, and the VELTO_HOME read there
 * feeds the server and log checks. The user check comes last because it fills Glob_PpalGeneral
 * with a session of its own. Messages raised on the way are caught by Mensajes, and reasons and
 * remedies go through Ocultar before the list is returned. CodigoSalida reduces that list to an
 * exit code.
 */
#include "diagnostico/Diagnostico.h"

#include "db/AbrirSesion.h"
#include "db/CadenaConexion.h"
#include "db/Conexion.h"
#include "db/ConsultasVerificador.h"
#include "db/CuentaVerificador.h"
#include "db/SistemasUsuario.h"
#include "launch/CarpetasLog.h"
#include "launch/CopiaConfiable.h"
#include "launch/Lanzamiento.h"
#include "launch/RutaNativa.h"
#include "launch/TablaModulos.h"
#include "messages/Catalogo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/DataSources.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Timeouts.h"
#include "platform/os/AdminAdvice.h"
#include "platform/os/FileAccess.h"
#include "platform/os/IniFile.h"
#include "platform/os/InstallationSettings.h"
#include "platform/os/Os.h"
#include "platform/os/Trust.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "session/RequisitosPuesto.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryFile>

#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace diagnostico {
namespace {

// Compared with the NativeError of a connection's first error record. The first number also
// changes the remedy, through EsClaveIncorrecta; the other two share one wording in
// MotivoConexion.
constexpr std::int32_t kClaveIncorrecta = 1017;
constexpr std::int32_t kBaseIniciandoOCerrando = 1033;
constexpr std::int32_t kBaseNoDisponible = 1034;

QString Entre(const QString &texto) { return QStringLiteral("\"") + texto + QStringLiteral("\""); }

// Collects what the program's own code would show in its message box.
class Mensajes {
public:
    Mensajes()
    {
        // The handler holds this pointer, so the object can be neither copied nor moved, and the
        // destructor puts an empty handler back. Otherwise a message shown after its end would be
        // written to a list that no longer exists.
        DesviarMensajes([this](const MensajeMostrado &m) -> std::int16_t {
            // simplified() folds line breaks and runs of blanks, so a message of several lines
            // fits into one line of the report.
            QString texto = m.texto.simplified();
            if (!m.titulo.isEmpty())
                texto = m.titulo.simplified() + QStringLiteral(": ") + texto;
            vistos_.append(texto);
            // Answers as if OK had been pressed, so the code that showed the message carries on
            // without a window.
            return ui::IDOK;
        });
    }
    ~Mensajes() { DesviarMensajes({}); }
    Mensajes(const Mensajes &) = delete;
    Mensajes &operator=(const Mensajes &) = delete;

    // Call it before a step whose messages are to be quoted; otherwise Texto would also return
    // those of the steps before it.
    void Olvidar() { vistos_.clear(); }
    // What was shown since the last Olvidar, as one text ("" when nothing).
    QString Texto() const { return vistos_.join(QStringLiteral(" / ")); }

private:
    QStringList vistos_;
};

// Keeps the findings in the order they were added, which is the order of the report. The remedy
// may be left out where another entry already carries it or there is nothing to do.
struct Informe {
    std::vector<Resultado> resultados;
    void Agregar(QString id, QString titulo, Estado estado, QString motivo, QString remedio = {})
    {
        resultados.push_back(Resultado{std::move(id), std::move(titulo), estado, std::move(motivo), std::move(remedio)});
    }
};

// A failed open in the administrator's words, from the connection's first diagnostic record.
QString MotivoConexion(const ado::Connection &cn)
{
    // An open can fail without leaving a record, for instance when an exception comes before the
    // driver is asked, and Item(0) needs at least one.
    if (cn.errors().empty())
        return QStringLiteral("el cliente de base de datos falló sin decir por qué");
    const ado::Error &e = cn.errors().Item(0);
    if (e.NativeError == kClaveIncorrecta)
        return QStringLiteral("la base rechazó el usuario o la clave");
    if (e.NativeError == kBaseIniciandoOCerrando || e.NativeError == kBaseNoDisponible)
        return QStringLiteral("la base no está disponible (arrancando, cerrándose o detenida)");
    if (e.SQLState == u"IM002")
        return QStringLiteral("el administrador ODBC no encuentra el origen de datos \"Oracle\"");
    if (e.SQLState == u"IM003")
        return QStringLiteral("el administrador ODBC no puede cargar el controlador del origen de datos");
    // Class 08 of SQLState covers connection exceptions, so 08001 and 08S01 both come here. The
    // driver's description is added because the class alone does not tell which one happened.
    // States outside these tests fall through to the bare description.
    if (e.SQLState.startsWith(u"08"))
        return QStringLiteral("no se pudo llegar al servidor: ") + e.Description.simplified();
    return e.Description.simplified();
}

bool EsClaveIncorrecta(const ado::Connection &cn)
{
    // The empty test stands first so that Item(0) is asked only when there is a record. An open
    // that failed without one therefore gets the general remedy, not the one about the password.
    return !cn.errors().empty() && cn.errors().Item(0).NativeError == kClaveIncorrecta;
}

// ---- The settings file ----------------------------------------------------------------------

// Keys written twice: the last one counts, which an administrator who edits the first one
// does not see.
void ComprobarClavesRepetidas(Informe &informe, const fs::path &p, const QString &ruta)
{
    // A file that cannot be read adds nothing here; ComprobarAjustes reports on reading by itself.
    const std::optional<std::string> texto = os::ini::ReadWholeFile(p);
    if (!texto)
        return;
    QStringList repetidas;
    for (const os::ini::Entry &e : os::ini::RepeatedKeys(os::ini::Parse(*texto)))
        repetidas << u'[' + QString::fromStdString(e.section) + QStringLiteral("] ") + QString::fromStdString(e.key);
    if (repetidas.isEmpty())
        return;
    // This warning has its own id and does not take the place of the settings entry, which the
    // caller still adds afterwards. A file with repeated keys thus shows two entries.
    informe.Agregar(QStringLiteral("settings_repeated"), QStringLiteral("claves repetidas en los ajustes"),
                    Estado::Advertencia,
                    repetidas.join(QStringLiteral(", ")) + QStringLiteral(" aparece más de una vez en ") + ruta +
                        QStringLiteral(": vale la última"),
                    QStringLiteral("deje una sola línea por clave"));
}

// Adds one settings entry: each test that finds something reports it and returns. The tests go
// from what stops the program to what merely deserves attention: missing, not a regular file, not
// readable, open to everyone, readable by all accounts, writable by the group, and last the prefix
// letter. A file with two problems shows the earlier one until it is put right, so a new test has
// to be placed by its gravity.
void ComprobarAjustes(Informe &informe)
{
    const QString titulo = QStringLiteral("archivo de ajustes");
    const QString ruta = QString::fromStdString(os::SettingsPath());
    const fs::path p = RutaNativa(ruta);
    std::error_code ec;
    // The error_code form reports trouble through the status instead of throwing. It follows
    // links, so a link to a regular file passes the tests below.
    const fs::file_status st = fs::status(p, ec);
    if (!fs::exists(st)) {
        informe.Agregar(QStringLiteral("settings"), titulo, Estado::Falla,
                        ruta + QStringLiteral(" no existe: el programa no tiene la clave del verificador"),
                        QStringLiteral("instale el paquete velto o copie la plantilla a ") + ruta +
                            QStringLiteral(" (otro archivo se indica con VELTO_CONFIG) y complete verifier_password"));
        return;
    }
    if (!fs::is_regular_file(st)) {
        informe.Agregar(QStringLiteral("settings"), titulo, Estado::Falla, ruta + QStringLiteral(" no es un archivo"),
                        QStringLiteral("ponga en su lugar el archivo de ajustes"));
        return;
    }
    const std::optional<os::FileAccess> acceso = os::AccessOf(p);
    const QString modo = acceso ? QString::fromStdString(acceso->description) : QStringLiteral("acceso desconocido");
    const std::string rutaTexto = ruta.toStdString();
    // Opening the file tells whether this very account gets in, which the access description in
    // modo cannot say by itself. It precedes the permission tests because without reading there is
    // no verifier password at all.
    if (!std::ifstream(p).good()) {
        informe.Agregar(QStringLiteral("settings"), titulo, Estado::Falla,
                        ruta + QStringLiteral(" (") + modo +
                            QStringLiteral(") no es legible por esta cuenta: el programa no tiene la clave del verificador"),
                        QString::fromStdString(os::advice::SettingsUnreadable(rutaTexto)));
        return;
    }
    ComprobarClavesRepetidas(informe, p, ruta);
    // The permission tests need acceso. When it could not be obtained they are passed over, and
    // the final entry says "acceso desconocido" in place of a description.
    if (acceso && (acceso->everyoneReads || acceso->everyoneWrites)) {
        informe.Agregar(QStringLiteral("settings"), titulo, Estado::Falla,
                        ruta + QStringLiteral(" (") + modo +
                            QStringLiteral(") es accesible por todos los usuarios y guarda la clave del verificador"),
                        QString::fromStdString(os::advice::RestrictSettings(rutaTexto)));
        return;
    }
    // Windows' installer reads it to the workstation's users unless told a narrower group.
    if (acceso && acceso->allAccountsRead) {
        informe.Agregar(QStringLiteral("settings"), titulo, Estado::Advertencia,
                        ruta + QStringLiteral(" (") + modo +
                            QStringLiteral(") es legible por todas las cuentas del puesto y guarda la clave del "
                                           "verificador"),
                        QString::fromStdString(os::advice::RestrictSettings(rutaTexto)));
        return;
    }
    // Writing by the group is a warning, whereas writing by everyone was already reported as a
    // failure above.
    if (acceso && acceso->othersWrite) {
        informe.Agregar(QStringLiteral("settings"), titulo, Estado::Advertencia,
                        ruta + QStringLiteral(" (") + modo + QStringLiteral(") es modificable por su grupo"),
                        QString::fromStdString(os::advice::RestrictSettings(rutaTexto)));
        return;
    }
    // Applies the rule of LetraPrefijo to the raw setting, because LetraPrefijo itself answers "V"
    // for a bad value and would hide it. So "v" passes, while "VX" or "7" gives the warning.
    const QString prefijo = QString::fromStdString(os::Setting("database", "password_prefix", "V")).trimmed();
    if (prefijo.size() != 1 || !prefijo.at(0).isLetter()) {
        informe.Agregar(QStringLiteral("settings"), titulo, Estado::Advertencia,
                        QStringLiteral("password_prefix no es una letra: se usa \"V\""),
                        QStringLiteral("escriba en password_prefix la letra con que se crearon las cuentas de la base"));
        return;
    }
    informe.Agregar(QStringLiteral("settings"), titulo, Estado::Ok, ruta + QStringLiteral(" legible, ") + modo);
}

// ---- The bounds of the waits for the database ----------------------------------------------

void ComprobarPlazos(Informe &informe)
{
    const QString titulo = QStringLiteral("plazos de espera de la base");
    // One row per setting: its key, the value in force and the default that the warning names when
    // the text written in the file is not accepted.
    struct Plazo {
        const char *clave;
        std::chrono::seconds valor;
        int porDefecto;
    };
    const Plazo plazos[] = {{"connection_timeout", ado::ConnectionTimeout(), ado::kDefaultConnectionTimeout},
                            {"command_timeout", ado::CommandTimeout(), ado::kDefaultCommandTimeout}};
    QStringList invalidos;
    for (const Plazo &p : plazos) {
        const std::string texto = os::Setting("database", p.clave, "");
        // A missing or blank setting simply means the default and draws no warning. Only a text
        // that ParseTimeout refuses, such as "abc", is listed; the second setting is examined even
        // when the first was wrong, so one warning can name both.
        if (texto.find_first_not_of(" \t") != std::string::npos && !ado::ParseTimeout(texto))
            invalidos << QStringLiteral("%1 no es un número de segundos entre 1 y 86400: se usa %2")
                             .arg(QString::fromLatin1(p.clave))
                             .arg(p.porDefecto);
    }
    // Relies on the order of the table: row 0 is the connection, row 1 the statement. The values
    // in force appear in the warning as well as in the Ok entry.
    const QString valores = QStringLiteral("conexión %1 s, sentencia %2 s")
                                .arg(plazos[0].valor.count())
                                .arg(plazos[1].valor.count());
    if (!invalidos.isEmpty()) {
        informe.Agregar(QStringLiteral("timeouts"), titulo, Estado::Advertencia,
                        invalidos.join(QStringLiteral("; ")) + QStringLiteral(" (") + valores + u')',
                        QStringLiteral("escriba en [database] connection_timeout y command_timeout los segundos"));
        return;
    }
    informe.Agregar(QStringLiteral("timeouts"), titulo, Estado::Ok, valores);
}

// ---- The data source ------------------------------------------------------------------------

void ComprobarOrigen(Informe &informe, const QString &nombre, const QString &id, Estado siFalta, const QString &uso)
{
    // siFalta is the state given to any problem found here: Falla for the source the program
    // connects through, Advertencia for the one that only the OLE form uses. uso is added to the
    // reason when the source is not defined. One entry is made per call, since each problem
    // returns.
    const QString titulo = QStringLiteral("origen de datos ") + Entre(nombre);
    const QString remedio = QString::fromStdString(os::advice::DefineDataSource(nombre.toStdString()));
    const std::optional<ado::DataSource> ds = ado::FindDataSource(nombre);
    if (!ds) {
        informe.Agregar(id, titulo, siFalta, QStringLiteral("no está definido") + uso, remedio);
        return;
    }
    // A source can be defined and still name a driver that is not installed. That is why this case
    // is told apart from a missing source, although both share the remedy.
    if (ds->driverLibrary.isEmpty()) {
        informe.Agregar(id, titulo, siFalta,
                        QStringLiteral("usa el controlador ") + Entre(ds->driver) +
                            QStringLiteral(", que no está instalado en ") +
                            QString::fromStdString(os::advice::DriverList()),
                        remedio);
        return;
    }
    const QFileInfo biblioteca(ds->driverLibrary);
    // Only an absolute path can be tested for existence. A bare library name is resolved by the
    // loader along its own search path, so it is accepted as it is.
    if (biblioteca.isAbsolute() && !biblioteca.isFile()) {
        informe.Agregar(id, titulo, siFalta,
                        QStringLiteral("la biblioteca del controlador ") + ds->driverLibrary + QStringLiteral(" no existe"),
                        QString::fromStdString(os::advice::InstallDriver()));
        return;
    }
    informe.Agregar(id, titulo, Estado::Ok,
                    QStringLiteral("controlador ") + Entre(ds->driver) + QStringLiteral(" (") + ds->driverLibrary +
                        QStringLiteral(")"));
}

// ---- The verifier account and CONFIG --------------------------------------------------------

struct LecturaVerificador {
    // One read to try: the id of its result, the object named in the title and in the GRANT of the
    // remedy, and the text with its bound values.
    QString id;
    QString objeto;
    QString sql;
    ado::Parametros parametros;
};

// Connects as the verifier account and tries the login window's three reads. Returns the open
// connection, with a transaction begun, so that ComprobarConfig can go on using it; the caller
// rolls back and closes it. Null means that the account has no password or could not connect, and
// then the verifier entry says why and no read has been tried.
std::unique_ptr<ado::Connection> ComprobarVerificador(Informe &informe)
{
    const QString titulo = QStringLiteral("cuenta verificadora");
    const QString usuario = UsuarioVerificador();
    const QString ruta = QString::fromStdString(os::SettingsPath());
    // Comes before the test for an empty password, because a file this account cannot read leaves
    // it without one too, and the advice to write a password would then mislead. No remedy is
    // given, as the settings entry has it.
    if (os::SettingsUnreadable()) {
        informe.Agregar(QStringLiteral("verifier"), titulo, Estado::Falla,
                        QStringLiteral("sin clave: esta cuenta no puede leer ") + ruta +
                            QStringLiteral(" (vea el archivo de ajustes): la ventana de inicio no puede consultar la base"));
        return nullptr;
    }
    if (ClaveVerificador().isEmpty()) {
        informe.Agregar(QStringLiteral("verifier"), titulo, Estado::Falla,
                        QStringLiteral("verifier_password está vacío: la ventana de inicio no puede consultar la base"),
                        QStringLiteral("escriba la clave de ") + usuario + QStringLiteral(" en ") + ruta);
        return nullptr;
    }
    auto cn = std::make_unique<ado::Connection>();
    bool abierta = false;
    // Building the string is inside the try as well, so an exception there counts as a failed
    // open. The error list may then be empty, which MotivoConexion and EsClaveIncorrecta both
    // allow for.
    try {
        abierta = cn->Open(CadenaConexion(0, usuario, ClaveVerificador(), QString()));
    } catch (const std::exception &) {
        abierta = false;
    }
    if (!abierta) {
        const QString remedio = EsClaveIncorrecta(*cn)
                                    ? QStringLiteral("corrija verifier_user o verifier_password en ") + ruta +
                                          QStringLiteral(", o la clave de la cuenta en la base")
                                    : QStringLiteral("compruebe el origen de datos \"Oracle\" y que el servidor atienda");
        informe.Agregar(QStringLiteral("verifier"), titulo, Estado::Falla,
                        usuario + QStringLiteral(" no se conecta: ") + MotivoConexion(*cn), remedio);
        return nullptr;
    }
    cn->BeginTrans();
    informe.Agregar(QStringLiteral("verifier"), titulo, Estado::Ok, QStringLiteral("conectada como ") + usuario);

    // Taking the texts from ConsultasVerificador makes the result speak for what the login window
    // really sends. The account's own name in upper case serves as the bound value. Only the right
    // to read is tested, so the number of rows returned does not matter: a lookup that finds
    // nobody still counts as readable.
    const std::vector<LecturaVerificador> lecturas = {
        {QStringLiteral("verifier_all_users"), QStringLiteral("all_users"), ConsultaCuentaExiste(),
         {usuario.toUpper()}},
        {QStringLiteral("verifier_config"), QStringLiteral("OWNER_VELTO.CONFIG"), ConsultaVeltoHomeVerificador(), {}},
        {QStringLiteral("verifier_per_usuario"), QStringLiteral("OWNER_VELTO.PER_USUARIO"), ConsultaLegajo(),
         {usuario.toUpper()}},
    };
    // A failed read does not end the loop, so all the missing grants show up in a single run.
    for (const LecturaVerificador &l : lecturas) {
        ado::Recordset rs;
        const QString tituloLectura = QStringLiteral("lectura de ") + l.objeto;
        bool leida = false;
        try {
            leida = rs.Open(l.sql, *cn, l.parametros);
        } catch (const std::exception &) {
            leida = false;
        }
        if (leida) {
            informe.Agregar(l.id, tituloLectura, Estado::Ok, usuario + QStringLiteral(" puede leerla"));
        } else {
            // The description has to be taken before the list is cleared below.
            const QString detalle =
                cn->errors().empty() ? QString() : QStringLiteral(": ") + cn->errors().Item(0).Description.simplified();
            informe.Agregar(l.id, tituloLectura, Estado::Falla, usuario + QStringLiteral(" no puede leerla") + detalle,
                            QStringLiteral("GRANT SELECT ON ") + l.objeto + QStringLiteral(" TO ") + usuario);
            // Without this, a later read could be explained with the record that this one left
            // behind.
            cn->errors().Clear();
        }
    }
    return cn;
}

struct Parametro {
    const char *nombre;
    int mensaje; // the catalogue message the session opening shows when it is missing
};
constexpr Parametro kParametrosSesion[] = {{"OWNER_DB", 47}, {"MUNICIPALIDAD", 48}, {"VELTO_HOME", 83}};

// The three parameters as the verifier reads them; VELTO_HOME's value comes back.
std::optional<QString> ComprobarConfig(Informe &informe, ado::Connection *verificador)
{
    // Stays empty unless VELTO_HOME yields a text that is not empty. The server and log checks
    // take that as their sign to report "not checked" instead of testing paths built on nothing.
    std::optional<QString> home;
    for (const Parametro &par : kParametrosSesion) {
        const QString nombre = QString::fromLatin1(par.nombre);
        // The name gives the id too: OWNER_DB becomes config_owner_db. Renaming a row of the table
        // therefore changes the ids in the report.
        const QString id = QStringLiteral("config_") + nombre.toLower();
        const QString titulo = QStringLiteral("parámetro ") + nombre + QStringLiteral(" de CAS");
        // Without a connection each parameter still gets its entry, as a warning. The report then
        // lists the same ids whether or not the account connects, and the failure itself is
        // counted once, under verifier.
        if (verificador == nullptr) {
            informe.Agregar(id, titulo, Estado::Advertencia,
                            QStringLiteral("no comprobado: la cuenta verificadora no se conecta"));
            continue;
        }
        ado::Recordset rs;
        bool leido = false;
        try {
            leido = rs.Open(QStringLiteral("SELECT contenido FROM OWNER_VELTO.CONFIG WHERE sistema='CAS' AND "
                                           "nombre_parametro = ?"),
                            *verificador, {nombre});
        } catch (const std::exception &) {
            leido = false;
        }
        if (!leido) {
            informe.Agregar(id, titulo, Estado::Falla,
                            QStringLiteral("no se pudo leer OWNER_VELTO.CONFIG: ") +
                                (verificador->errors().empty() ? QString()
                                                               : verificador->errors().Item(0).Description.simplified()),
                            QStringLiteral("dé a la cuenta verificadora lectura de OWNER_VELTO.CONFIG"));
            verificador->errors().Clear();
            continue;
        }
        QVariant valor;
        try {
            if (rs.RecordCount() > 0) {
                rs.MoveFirst();
                valor = rs.Fields(0);
            }
        } catch (const std::exception &) {
        }
        const QString remedio = QStringLiteral("INSERT INTO OWNER_VELTO.CONFIG (sistema, nombre_parametro, contenido) "
                                               "VALUES ('CAS', '") +
                                nombre + QStringLiteral("', ...)");
        const QString consecuencia = QStringLiteral(": la sesión no abre (mensaje ") + QString::number(par.mensaje) +
                                     QStringLiteral(" y el programa termina)");
        // A missing row and an empty value both leave valor without text, so the row count tells
        // them apart. They need different remedies: the first an INSERT, the second an UPDATE.
        if (rs.RecordCount() < 1) {
            informe.Agregar(id, titulo, Estado::Falla, QStringLiteral("falta en CONFIG") + consecuencia, remedio);
            continue;
        }
        if (valor.isNull() || valor.toString().isEmpty()) {
            informe.Agregar(id, titulo, Estado::Falla, QStringLiteral("está vacío") + consecuencia,
                            QStringLiteral("UPDATE OWNER_VELTO.CONFIG SET contenido = ... WHERE sistema='CAS' AND "
                                           "nombre_parametro='") +
                                nombre + QStringLiteral("'"));
            continue;
        }
        const QString texto = valor.toString();
        if (nombre == u"VELTO_HOME") {
            // Set before the separator is tested: a value that lacks it is reported as a failure
            // here and is still handed on, so the checks of folders and modules run with the text
            // the program would use.
            home = texto;
            // Names are joined directly to this value. With "srv\velto" and "mod.exe" the result
            // would be "srv\veltomod.exe"; with the final separator it is "srv\velto\mod.exe".
            // Either kind of slash is accepted.
            if (!texto.endsWith(u'\\') && !texto.endsWith(u'/')) {
                informe.Agregar(id, titulo, Estado::Falla,
                                Entre(texto) + QStringLiteral(" no termina en separador: las rutas de los sistemas "
                                                              "se pegan al último nombre y no se encuentran"),
                                QStringLiteral("agregue el separador final (\"\\\" o \"/\") a VELTO_HOME"));
                continue;
            }
        }
        informe.Agregar(id, titulo, Estado::Ok, Entre(texto));
    }
    return home;
}

// ---- Server folder, modules and log folders -------------------------------------------------

bool CarpetaLegible(const fs::path &p)
{
    // Constructing the iterator opens the folder for listing, so an account without that right
    // gets an error in ec. An empty folder gives none and counts as readable.
    std::error_code ec;
    fs::directory_iterator it(p, ec);
    return !ec;
}

void ComprobarServidor(Informe &informe, const std::optional<QString> &home)
{
    const QString titulo = QStringLiteral("carpeta del servidor");
    if (!home) {
        informe.Agregar(QStringLiteral("server_folder"), titulo, Estado::Advertencia,
                        QStringLiteral("no comprobada: VELTO_HOME no se pudo leer"));
        return;
    }
    // The functions below that build module and log paths take no base folder as argument; the
    // value reaches them through this global. It must be set before the first of them is called,
    // and it remains set for ComprobarLogs.
    Glob_PpalGeneral.gsVeltoHome = *home;
    const fs::path carpeta = RutaNativa(*home);
    const QString nativa = TextoDeRuta(carpeta);
    // A folder that is missing, or cannot be listed, ends the check here. Going on would repeat
    // the same cause once for every module of the table.
    if (!os::IsDirectory(carpeta)) {
        informe.Agregar(QStringLiteral("server_folder"), titulo, Estado::Falla,
                        nativa + QStringLiteral(" no existe o no es una carpeta: ningún sistema se inicia"),
                        QStringLiteral("monte la carpeta compartida del servidor o corrija VELTO_HOME en CONFIG"));
        return;
    }
    if (!CarpetaLegible(carpeta)) {
        informe.Agregar(QStringLiteral("server_folder"), titulo, Estado::Falla,
                        nativa + QStringLiteral(" no es legible por esta cuenta"),
                        QString::fromStdString(os::advice::OpenServerFolder()));
        return;
    }
    informe.Agregar(QStringLiteral("server_folder"), titulo, Estado::Ok, nativa);

    // Each module gets one entry, from the first test that fails: the file exists, it is an
    // executable file, its working folder exists. When the file is missing nothing is said of the
    // folder, so a second run may bring up the next problem.
    for (const FilaModulo &fila : TablaModulos()) {
        const QString codigo = fila.codigo.toString();
        const QString id = QStringLiteral("module_") + codigo;
        const QString tituloModulo = QStringLiteral("sistema ") + codigo + QStringLiteral(" (") +
                                     fila.nombre.toString() + QStringLiteral(")");
        const QString ejecutable = TextoDeRuta(RutaNativa(EjecutableServidor(fila)));
        const QFileInfo info(ejecutable);
        const QString trabajo = TextoDeRuta(RutaNativa(CarpetaTrabajoModulo(fila)));
        // Only a warning, because a workstation may not need every module. For a user who is
        // allowed the module, ComprobarUsuario reports the same absence as a failure.
        if (!info.exists()) {
            informe.Agregar(id, tituloModulo, Estado::Advertencia,
                            ejecutable + QStringLiteral(" no existe: quien lo tenga permitido verá \"Archivo no Encontrado\""),
                            QStringLiteral("copie el ejecutable del sistema a la carpeta del servidor"));
        } else if (!info.isFile() || !info.isExecutable()) {
            informe.Agregar(id, tituloModulo, Estado::Falla, ejecutable + QStringLiteral(" no es un archivo ejecutable"),
                            QString::fromStdString(os::advice::MakeExecutable(ejecutable.toStdString())));
        } else if (!os::IsDirectory(RutaNativa(CarpetaTrabajoModulo(fila)))) {
            // The executable is in place, but a start needs this folder as well, so the lack of it
            // is a failure and not a warning.
            informe.Agregar(id, tituloModulo, Estado::Falla,
                            QStringLiteral("falta su carpeta de trabajo ") + trabajo +
                                QStringLiteral(": el inicio da \"Path no Encontrado\""),
                            QStringLiteral("cree la carpeta ") + trabajo + QStringLiteral(" junto al programa"));
        } else {
            informe.Agregar(id, tituloModulo, Estado::Ok, ejecutable);
        }
    }
}

void ComprobarLogs(Informe &informe, bool hayHome)
{
    for (QStringView nombre : kCarpetasLog) {
        QString id = QStringLiteral("log_") + nombre.toString();
        // Replaces the blanks of a folder name, so that the id stays a single word.
        id.replace(u' ', u'_');
        const QString titulo = QStringLiteral("carpeta de registros ") + Entre(nombre.toString());
        // The log paths depend on the VELTO_HOME that ComprobarServidor put in Glob_PpalGeneral,
        // so this check must run after it. hayHome tells whether there was a value to put there.
        if (!hayHome) {
            informe.Agregar(id, titulo, Estado::Advertencia, QStringLiteral("no comprobada: VELTO_HOME no se pudo leer"));
            continue;
        }
        const QString carpeta = TextoDeRuta(RutaNativa(RutaCarpetaLog(nombre.toString())));
        // The launcher's own test: its Test.log, created empty when missing, is all that is left.
        if (os::OpenForAppend(RutaNativa(RutaPruebaLog(nombre.toString())))) {
            informe.Agregar(id, titulo, Estado::Ok, carpeta + QStringLiteral(" admite escritura"));
        } else {
            informe.Agregar(id, titulo, Estado::Falla,
                            carpeta + QStringLiteral(" no existe o no admite escritura (o su Test.log es de solo "
                                                     "lectura): ningún sistema se inicia"),
                            QStringLiteral("cree la carpeta y dé escritura a los usuarios del puesto"));
        }
    }
}

// ---- The workstation ------------------------------------------------------------------------

// Why an entry of the local folder is not trusted, for the administrator.
QString MotivoDesconfianza(const os::TrustReport &r, bool carpeta)
{
    // When the owner could not be determined, the bracket is left out instead of being shown
    // empty.
    const QString dueno = r.owner.empty() ? QString()
                                          : QStringLiteral(" (dueño ") + QString::fromStdString(r.owner) + u')';
    switch (r.trust) {
    case os::Trust::NotPlain:
        return carpeta ? QStringLiteral("no es una carpeta")
                       : QStringLiteral("es un enlace simbólico o no es un archivo común") + dueno;
    case os::Trust::ForeignOwner:
        return QStringLiteral("su dueño es la cuenta ") + QString::fromStdString(r.owner) +
               QStringLiteral(", que no es la de este usuario ni la de los administradores");
    case os::Trust::OthersMayWrite:
        return carpeta ? QStringLiteral("otras cuentas pueden reemplazar sus archivos (admite escritura de otras "
                                        "cuentas y no tiene el bit sticky)") +
                             dueno
                       : QStringLiteral("otras cuentas pueden escribirla (permisos de grupo u otros)") + dueno;
    case os::Trust::Unreadable:
        return QStringLiteral("no se pudieron leer su dueño ni sus permisos");
    // These two verdicts have no reason to word and end in the empty text. Naming them, with no
    // default branch, lets the compiler warn when a value is added to os::Trust and this switch
    // does not treat it.
    case os::Trust::Trusted:
    case os::Trust::Missing:
        break;
    }
    return {};
}

QString RemedioCarpetaLocal(const QString &nativa)
{
    return QStringLiteral("créela (o corríjala) como administrador, de modo que solo el dueño de cada archivo "
                          "pueda cambiarlo: ") +
           QString::fromStdString(os::advice::CreateLocalFolder(nativa.toStdString()));
}

// Each module's shared copy that the launcher would not start for the account running the check,
// with its owner and the reason. In a folder that no one can swap entries of, the launcher starts
// the user's own copy in its place; in another, the server's executable.
void ComprobarCopiasLocales(Informe &informe, const QString &carpetaLocal, bool carpetaSegura)
{
    // The folder for the user's own copies, derived from the shared one. It is named in the reason
    // only when carpetaSegura holds, because otherwise the launcher does not turn to it.
    const QString propia = CarpetaPropia(carpetaLocal);
    for (const FilaModulo &m : TablaModulos()) {
        const QString copia = carpetaLocal + u'\\' + NombreEjecutableModulo(m);
        const fs::path ruta = RutaNativa(copia);
        const os::TrustReport r = os::FileTrust(ruta);
        // A copy that is not there yet is no problem, since the launcher brings it from the
        // server. Only copies that exist and would be refused make an entry, so a workstation in
        // order adds none here.
        if (r.trust == os::Trust::Trusted || r.trust == os::Trust::Missing)
            continue;
        // carpetaSegura decides how the reason ends: either with the place of the user's own copy,
        // or just with the statement that the shared copy is not started.
        informe.Agregar(QStringLiteral("local_copy_") + m.codigo.toString(),
                        QStringLiteral("copia local de ") + m.nombre.toString(), Estado::Advertencia,
                        TextoDeRuta(ruta) + QStringLiteral(": ") + MotivoDesconfianza(r, false) +
                            (carpetaSegura ? QStringLiteral(": no se inicia; se usa la copia propia del usuario en ") +
                                                 TextoDeRuta(RutaNativa(propia))
                                           : QStringLiteral(": no se inicia")),
                        QStringLiteral("bórrela, o déjela como la dejó la instalación (de los administradores, sin "
                                       "escritura para otros): el lanzador la vuelve a copiar del servidor"));
    }
}

// Adds one local_folder entry and, when the folder exists and can be written, goes on to the
// copies inside it. The first three tests return early, because without a usable folder there are
// no copies to judge.
void ComprobarCarpetaLocal(Informe &informe)
{
    const QString titulo = QStringLiteral("carpeta de copias locales");
    const QString ajuste = CarpetaLocal();
    const fs::path p = RutaNativa(ajuste);
    const QString nativa = TextoDeRuta(p);
    // A missing folder is a valid choice and gives Ok: it is the way to turn local copies off, and
    // the systems then start from the server.
    if (!os::ExistsListed(p)) {
        informe.Agregar(QStringLiteral("local_folder"), titulo, Estado::Ok,
                        nativa + QStringLiteral(" no existe: copias locales desactivadas, los sistemas se inician "
                                                "desde el servidor"));
        return;
    }
    if (!os::IsDirectory(p)) {
        informe.Agregar(QStringLiteral("local_folder"), titulo, Estado::Falla,
                        nativa + QStringLiteral(" no es una carpeta: las copias locales no se actualizan"),
                        QString::fromStdString(os::advice::LocalFolderIsAFile()));
        return;
    }
    // Writing is tested by creating a real file. The XXXXXX is replaced to make a name not yet in
    // use, so no existing file is overwritten, and QTemporaryFile removes the file when prueba
    // goes out of scope at the end of this function; close() alone leaves it there until then.
    QTemporaryFile prueba(nativa + QStringLiteral("/.velto-diagnostico-XXXXXX"));
    if (!prueba.open()) {
        informe.Agregar(QStringLiteral("local_folder"), titulo, Estado::Falla,
                        nativa + QStringLiteral(" no admite escritura: las copias locales no se actualizan"),
                        QStringLiteral("dé escritura a los usuarios del puesto, o borre la carpeta para desactivar "
                                       "las copias locales"));
        return;
    }
    prueba.close();
    const os::TrustReport carpeta = os::FolderTrust(p);
    // The wider consequence is tested first. A folder whose files other accounts could swap rules
    // out every local copy; inherited write permission on new files only moves each user to an own
    // copy. A folder with both conditions is reported under the first.
    if (carpeta.trust != os::Trust::Trusted) {
        informe.Agregar(QStringLiteral("local_folder"), titulo, Estado::Advertencia,
                        nativa + QStringLiteral(": ") + MotivoDesconfianza(carpeta, true) +
                            QStringLiteral(": otras cuentas podrían cambiar lo que guarda, así que no se inicia "
                                           "ninguna copia local, los sistemas se inician desde el servidor"),
                        RemedioCarpetaLocal(nativa));
    } else if (os::FolderGivesOthersWrite(p)) {
        informe.Agregar(QStringLiteral("local_folder"), titulo, Estado::Advertencia,
                        nativa + QStringLiteral(": los archivos que se crean en ella quedan escribibles por otras "
                                                "cuentas (permisos heredados): cada usuario usa una copia propia"),
                        RemedioCarpetaLocal(nativa));
    } else {
        informe.Agregar(QStringLiteral("local_folder"), titulo, Estado::Ok,
                        nativa + QStringLiteral(" admite escritura: copias locales activas"));
    }
    // Reached after each of the three outcomes above, warnings included, so the refused copies are
    // listed even when the folder itself already has an entry. The last argument repeats the
    // verdict on the folder, because it changes what the launcher does about a refused copy.
    ComprobarCopiasLocales(informe, ajuste, carpeta.trust == os::Trust::Trusted);
}

void ComprobarTemporal(Informe &informe)
{
    const QString carpeta = QString::fromStdString(os::TempFolder());
    const std::uint64_t libres = os::TotalFreeBytes(carpeta.toStdString());
    // For display only, rounded down by the integer division: 109.9 MB reads as 109. The verdict
    // comes from EspacioDiscoSuficiente, so the rounding cannot change it.
    const QString mb = QString::number(libres / (1024 * 1024)) + QStringLiteral(" MB libres");
    if (EspacioDiscoSuficiente(carpeta)) {
        informe.Agregar(QStringLiteral("temp_space"), QStringLiteral("espacio temporal"), Estado::Ok,
                        carpeta + QStringLiteral(": ") + mb);
    } else {
        informe.Agregar(QStringLiteral("temp_space"), QStringLiteral("espacio temporal"), Estado::Falla,
                        carpeta + QStringLiteral(": ") + mb + QStringLiteral(", el programa exige ") +
                            QString::number(kEspacioDiscoRequerido) + QStringLiteral(" bytes (110 MB) y no inicia"),
                        QStringLiteral("libere espacio en ese volumen o dé otra carpeta temporal con ") +
                            QString::fromStdString(os::advice::TempFolderVariable()));
    }
}

void ComprobarPantalla(Informe &informe)
{
    const QString titulo = QStringLiteral("pantalla");
    // The cast gives null when the process runs with a plain QCoreApplication or with no
    // application object. There is no screen to ask for its size then, and the check is reported
    // as not made instead of as failed.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (app == nullptr) {
        informe.Agregar(QStringLiteral("screen"), titulo, Estado::Advertencia,
                        QStringLiteral("sin pantalla en esta sesión: no comprobada"),
                        QStringLiteral("para comprobarla, ejecute velto-diagnostico en la sesión gráfica del puesto"));
        return;
    }
    const QString plataforma = QGuiApplication::platformName();
    // These two Qt platforms work without a real display, so a size taken from them would say
    // nothing about the workstation.
    if (plataforma == u"offscreen" || plataforma == u"minimal") {
        informe.Agregar(QStringLiteral("screen"), titulo, Estado::Advertencia,
                        QStringLiteral("la pantalla de esta sesión no se pudo abrir: no comprobada"),
                        QStringLiteral("compruebe DISPLAY y el permiso de la cuenta sobre la pantalla"));
        return;
    }
    const QSize tam = ui::TamanoPantalla();
    const QString medida = QString::number(tam.width()) + u'x' + QString::number(tam.height());
    if (ResolucionSuficiente()) {
        informe.Agregar(QStringLiteral("screen"), titulo, Estado::Ok, medida + QStringLiteral(" píxeles"));
    } else {
        informe.Agregar(QStringLiteral("screen"), titulo, Estado::Falla,
                        medida + QStringLiteral(" píxeles: el programa exige 800x600 y no inicia"),
                        QStringLiteral("configure una resolución de al menos 800x600"));
    }
}

// ---- A user ---------------------------------------------------------------------------------

void ComprobarUsuario(Informe &informe, const Usuario &u, Mensajes &mensajes)
{
    // Follows a login through the program's own functions: connection, row in USUARIOS, opening of
    // the session, systems assigned. Each step runs only if the one before it succeeded, since it
    // uses the session state left there, and a failure leaves the later entries out. At the end
    // the connection is closed, gbConectado is cleared and gsVeltoHome gets its earlier value
    // back; gsUsuario and gsOwner are not restored.
    auto &g = Glob_PpalGeneral;
    // The login window upper-cases what is typed in both boxes.
    const QString nombre = u.nombre.toUpper();
    const QString password = u.password.toUpper();
    const QString tituloConexion = QStringLiteral("inicio de sesión de ") + nombre;

    auto cn = std::make_unique<ado::Connection>();
    bool abierta = false;
    try {
        // The database password is not the typed one. ClaveBase makes it from the prefix letter,
        // the typed password and the same password reversed, as the remedy below explains: with V
        // and ABC it is VABCCBA. It is given the upper-cased text because the login window works
        // with that.
        abierta = cn->Open(CadenaConexion(0, nombre, ClaveBase(password), QString()));
    } catch (const std::exception &) {
        abierta = false;
    }
    if (!abierta) {
        const QString remedio = EsClaveIncorrecta(*cn)
                                    ? QStringLiteral("compruebe la clave del usuario y password_prefix (la clave de la "
                                                     "base es esa letra, la clave tecleada y la tecleada al revés)")
                                    : QStringLiteral("compruebe el origen de datos y el servidor");
        informe.Agregar(QStringLiteral("user_login"), tituloConexion, Estado::Falla,
                        QStringLiteral("no se conecta: ") + MotivoConexion(*cn), remedio);
        return;
    }
    // Begun here so that the rollback at the end can undo whatever the session functions leave
    // uncommitted on this connection.
    cn->BeginTrans();
    informe.Agregar(QStringLiteral("user_login"), tituloConexion, Estado::Ok,
                    QStringLiteral("conectado con la clave derivada"));

    // UsuarioValido and AbrirSesion take no arguments, and the functions of SistemasUsuario use
    // gcnConexion, so the connection and the session's values must be in the globals before the
    // first of them is called. cn is empty after the move; from here on the connection is reached
    // only through g.
    g.gcnConexion = std::move(cn);
    g.gbConectado = true;
    g.gsUsuario = nombre;
    // A starting value for the reads that come before the session is open. The entry for an opened
    // session shows gsOwner again, as it stands after AbrirSesion.
    g.gsOwner = QStringLiteral("OWNER_VELTO");
    // Opening the session may replace gsVeltoHome with what this user reads from CONFIG. The value
    // set by the verifier is kept here and put back at the end.
    const QString homeVerificador = g.gsVeltoHome;

    mensajes.Olvidar();
    if (!UsuarioValido()) {
        informe.Agregar(QStringLiteral("user_usuarios"), QStringLiteral("fila de USUARIOS"), Estado::Falla,
                        nombre + QStringLiteral(" no tiene exactamente una fila en owner_velto.USUARIOS: la ventana "
                                                "de inicio responde \"No es un usuario válido para usar aplicaciones\""),
                        QStringLiteral("dé de alta al usuario (una sola fila) en USUARIOS"));
    } else {
        informe.Agregar(QStringLiteral("user_usuarios"), QStringLiteral("fila de USUARIOS"), Estado::Ok,
                        QStringLiteral("una fila"));

        mensajes.Olvidar();
        if (!AbrirSesion()) {
            // What AbrirSesion would have shown was caught by mensajes since the last Olvidar and
            // now explains the failure. It can be empty, and then the introduction "mostraría" is
            // left out too.
            const QString vistos = mensajes.Texto();
            informe.Agregar(QStringLiteral("user_session"), QStringLiteral("apertura de la sesión"), Estado::Falla,
                            QStringLiteral("la sesión no abre y el programa termina") +
                                (vistos.isEmpty() ? QString() : QStringLiteral("; mostraría: ") + vistos),
                            QStringLiteral("revise OWNER_DB, OwnerDeUsuario, MUNICIPALIDAD y VELTO_HOME tal como los "
                                           "ve el usuario (config sin propietario)"));
        } else {
            informe.Agregar(QStringLiteral("user_session"), QStringLiteral("apertura de la sesión"), Estado::Ok,
                            QStringLiteral("propietario ") + g.gsOwner + QStringLiteral(", ") + Entre(g.gsMunicipalidad) +
                                QStringLiteral(", VELTO_HOME ") + Entre(g.gsVeltoHome));

            mensajes.Olvidar();
            const QString tituloSistemas = QStringLiteral("sistemas de ") + nombre;
            // Two different answers follow: nullopt is a read that failed, and its messages are
            // quoted; an empty list is a successful read for a user who has no systems. Both are
            // failures, but the first calls for a grant and the second for an assignment.
            const std::optional<QStringList> sistemas = SistemasAsignados(nombre);
            if (!sistemas) {
                informe.Agregar(QStringLiteral("user_modules"), tituloSistemas, Estado::Falla,
                                QStringLiteral("USUARIO_MENU no se pudo leer: ") + mensajes.Texto(),
                                QStringLiteral("dé al usuario lectura de USUARIO_MENU"));
            } else if (sistemas->isEmpty()) {
                informe.Agregar(QStringLiteral("user_modules"), tituloSistemas, Estado::Falla,
                                QStringLiteral("ningún sistema asignado en USUARIO_MENU: el programa muestra el "
                                               "mensaje 125 y termina"),
                                QStringLiteral("asigne sistemas al usuario"));
            } else {
                QStringList permitidos, grisados, sinFicha, faltan;
                for (const QString &sistema : *sistemas) {
                    const bool permitido = SistemaPermitido(nombre, sistema);
                    const FilaModulo *fila = BuscarModuloPorNombre(sistema);
                    // A name that the module table does not hold has neither a code to show nor an
                    // executable to look for. It is listed by its quoted name, whatever
                    // SistemaPermitido answered, and skips the other lists.
                    if (fila == nullptr) {
                        sinFicha.append(Entre(sistema));
                        continue;
                    }
                    const QString codigo = fila->codigo.toString();
                    (permitido ? permitidos : grisados).append(codigo);
                    // A greyed system cannot be started, so only a permitted one is asked for its
                    // executable. The path is built while the user's session is still open, before
                    // gsVeltoHome goes back to the verifier's value.
                    if (permitido && !QFileInfo(TextoDeRuta(RutaNativa(EjecutableServidor(*fila)))).isFile())
                        faltan.append(codigo);
                }
                // The server hands the rows in no set order; a sorted list reads and compares the same.
                permitidos.sort();
                grisados.sort();
                faltan.sort();
                QString motivo = QStringLiteral("permitidos: ") +
                                 (permitidos.isEmpty() ? QStringLiteral("ninguno") : permitidos.join(u", "));
                if (!grisados.isEmpty())
                    motivo += QStringLiteral("; asignados sin permiso (en gris): ") + grisados.join(u", ");
                if (!sinFicha.isEmpty())
                    motivo += QStringLiteral("; sin ficha (nombre distinto del de la tabla de sistemas): ") +
                              sinFicha.join(u", ");
                // The gravest finding sets the state and the remedy. A missing executable is a
                // failure; no permitted system, or an unknown name, is a warning; greyed systems
                // by themselves leave it Ok. With one executable missing and one name unknown the
                // state is Falla and the remedy speaks of copying files, while the reason still
                // mentions both.
                Estado estado = Estado::Ok;
                QString remedio;
                if (!faltan.isEmpty()) {
                    estado = Estado::Falla;
                    motivo += QStringLiteral("; sin ejecutable en el servidor: ") + faltan.join(u", ");
                    remedio = QStringLiteral("copie los ejecutables que faltan a la carpeta del servidor");
                } else if (permitidos.isEmpty() || !sinFicha.isEmpty()) {
                    estado = Estado::Advertencia;
                    remedio = QStringLiteral("revise USUARIO_MENU y UsuarioTieneTareasValidas para el usuario");
                }
                informe.Agregar(QStringLiteral("user_modules"), tituloSistemas, estado, motivo, remedio);
            }
        }
    }
    // Reached from every path after the connection was stored, since the steps above nest instead
    // of returning. An early return added between them would skip this and leave the user's
    // session in the globals.
    g.gsVeltoHome = homeVerificador;
    // The findings are already complete, so an exception while rolling back or closing is dropped;
    // the connection is released just below in either case.
    try {
        g.gcnConexion->RollbackTrans();
        g.gcnConexion->Close();
    } catch (const std::exception &) {
    }
    // Later code then finds no connection at all, in step with gbConectado, instead of one that
    // has been closed.
    g.gcnConexion.reset();
    g.gbConectado = false;
}

// Every secret, and what the database password is made of, replaced wherever it appears.
QString Ocultar(QString texto, const QStringList &secretos)
{
    for (const QString &s : secretos) {
        // The limit passes over the empty text, which a missing verifier password gives:
        // QString::replace would find it between all the characters and fill the report with
        // asterisks. It also keeps texts of one or two letters from breaking up ordinary words.
        if (s.size() >= 3)
            texto.replace(s, QStringLiteral("****"));
    }
    return texto;
}

} // namespace

std::vector<Resultado> Diagnosticar(const Opciones &opciones)
{
    // Created before the first check and alive until the return, so a message shown by any of them
    // is collected and does not open a box.
    Mensajes mensajes;
    Informe informe;
    ComprobarAjustes(informe);
    ComprobarPlazos(informe);
    ComprobarOrigen(informe, QStringLiteral("Oracle"), QStringLiteral("data_source"), Estado::Falla, QString());
    const QString ole = QString::fromStdString(os::Setting("database", "oledb_data_source", "")).trimmed();
    // The OLE source gets its own entry only when the setting names one and it is not the source
    // checked above. "ORACLE" counts as the same, since the comparison ignores case.
    if (!ole.isEmpty() && ole.compare(u"Oracle", Qt::CaseInsensitive) != 0)
        ComprobarOrigen(informe, ole, QStringLiteral("data_source_ole"), Estado::Advertencia,
                        QStringLiteral(" (solo lo usa la forma \"OLE\" de la conexión)"));
    std::unique_ptr<ado::Connection> verificador = ComprobarVerificador(informe);
    if (!verificador) {
        // Stands in for the three read entries that ComprobarVerificador did not make, under the
        // same ids. The part after the last point is taken and lower-cased:
        // OWNER_VELTO.PER_USUARIO gives verifier_per_usuario, and all_users, which has no point,
        // gives verifier_all_users.
        for (const char *objeto : {"all_users", "OWNER_VELTO.CONFIG", "OWNER_VELTO.PER_USUARIO"}) {
            QString id = QStringLiteral("verifier_") + QString::fromLatin1(objeto).section(u'.', -1).toLower();
            informe.Agregar(id, QStringLiteral("lectura de ") + QString::fromLatin1(objeto), Estado::Advertencia,
                            QStringLiteral("no comprobada: la cuenta verificadora no se conecta"));
        }
    }
    const std::optional<QString> home = ComprobarConfig(informe, verificador.get());
    if (verificador) {
        // Ends the transaction begun in ComprobarVerificador. It waits until ComprobarConfig is
        // done with the connection and comes before the user check opens another.
        verificador->RollbackTrans();
        verificador->Close();
    }
    // Has to precede the log and user checks, because it puts VELTO_HOME into Glob_PpalGeneral.
    ComprobarServidor(informe, home);
    ComprobarLogs(informe, home.has_value());
    ComprobarCarpetaLocal(informe);
    ComprobarTemporal(informe);
    ComprobarPantalla(informe);

    QStringList secretos{ClaveVerificador()};
    if (opciones.usuario) {
        const QString password = opciones.usuario->password;
        // Both spellings are listed because the replacement respects case. The reversed text is
        // needed as well: with ABC typed, masking ABC in VABCCBA leaves V****CBA, which no longer
        // matches the whole derived password, and CBA then masks the rest, giving V********.
        secretos << password << password.toUpper() << ClaveBase(password.toUpper())
                 << InvertirCadena(password.toUpper());
        ComprobarUsuario(informe, *opciones.usuario, mensajes);
    } else if (opciones.usuarioSinDatos) {
        // A user check was asked for but its data did not arrive. Recording it as a failure under
        // user_login makes the exit code 1, so the run cannot pass for one in which the user was
        // checked.
        informe.Agregar(QStringLiteral("user_login"), QStringLiteral("inicio de sesión del usuario"), Estado::Falla,
                        QStringLiteral("la entrada estándar no trajo el usuario y la clave"),
                        QStringLiteral("escriba el usuario y su clave en la entrada estándar, una línea cada uno"));
    }
    // Done once over the finished list, so a text from the driver or the server is covered
    // whichever check quoted it, and a new check needs no masking of its own.
    for (Resultado &r : informe.resultados) {
        r.motivo = Ocultar(r.motivo, secretos);
        r.remedio = Ocultar(r.remedio, secretos);
    }
    return informe.resultados;
}

// Only Falla counts: a list of warnings gives 0, and so does an empty one. The order does not
// matter, as a single failure settles the result.
int CodigoSalida(const std::vector<Resultado> &resultados)
{
    for (const Resultado &r : resultados) {
        if (r.estado == Estado::Falla)
            return 1;
    }
    return 0;
}

} // namespace diagnostico
