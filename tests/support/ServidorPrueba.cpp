/*
 * Gives the tests their access to the database by running psql, and a shell script for new users,
 * as child processes. The SQL helpers go through Psql, which hands the script and its variables to
 * Correr and returns plain text in a ResultadoSql. SQL texts refer to values as :'x' for literals
 * and :"x" for identifiers, leaving the quoting to psql. Cuenta and GuardaParametro tie database
 * state to a scope: one creates an account and removes it, the other puts a configuration row
 * back. The settings come from the ini file named by VELTO_CONFIG.
 */
#include "support/ServidorPrueba.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextStream>
#include <QtDebug>

#include <algorithm>

namespace prueba {

namespace {

// Applied to the start and to the finish separately, so one call can take up to two minutes.
constexpr int kEsperaMs = 60000;

QString CarpetaFuentes()
{
    // The built-in path applies only when the variable is unset; a variable set to nothing gives
    // an empty path.
    return qEnvironmentVariable("VELTO_SOURCE_DIR", QStringLiteral(VELTO_SOURCE_DIR_DEFAULT));
}

// Runs program with args, feeding entrada on stdin. The exit status is the result.
bool Correr(const QString &programa, const QStringList &args, const QProcessEnvironment &entorno,
            const QString &entrada, QString &salida, QString &error)
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, args);
    if (!p.waitForStarted(kEsperaMs)) {
        error = QStringLiteral("cannot start %1: %2").arg(programa, p.errorString());
        return false;
    }
    p.write(entrada.toUtf8());
    // psql reads its script from standard input up to the end, so without this it would wait for
    // more until the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(kEsperaMs)) {
        p.kill();
        // Waits for the killed process to be gone, so that p is not destroyed while it still runs.
        p.waitForFinished();
        error = QStringLiteral("%1 did not finish in time").arg(programa);
        return false;
    }
    salida = QString::fromUtf8(p.readAllStandardOutput());
    error = QString::fromUtf8(p.readAllStandardError());
    // Warnings can fill error even when the run succeeds, so callers must go by the result and not
    // by error being empty.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Each variable becomes an environment entry plus a line ahead of the SQL: u = ana sets
// VELTO_PRUEBA_VAR_u to ana and adds "\getenv u VELTO_PRUEBA_VAR_u". entorno is taken by value
// because these entries belong to this call alone.
ResultadoSql Psql(const QString &sql, const VariablesSql &variables, QProcessEnvironment entorno)
{
    ResultadoSql r;
    // The variables reach psql through its environment (\getenv), never its command line.
    QString guion;
    // Names are written into the script unquoted, where a space or line break would change its
    // meaning. Values travel in the environment and need no such limit.
    static const QRegularExpression nombreValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        if (!nombreValido.match(it.key()).hasMatch()) {
            r.error = QStringLiteral("invalid psql variable name: %1").arg(it.key());
            return r;
        }
        const QString env = QStringLiteral("VELTO_PRUEBA_VAR_") + it.key();
        entorno.insert(env, it.value());
        guion += QStringLiteral("\\getenv %1 %2\n").arg(it.key(), env);
    }
    guion += sql;
    guion += QLatin1Char('\n');
    entorno.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    // Added to any options already set. It silences notices, such as those of DROP ... IF EXISTS
    // on a missing object, which would otherwise land in error.
    entorno.insert(QStringLiteral("PGOPTIONS"),
                   entorno.value(QStringLiteral("PGOPTIONS")) + QStringLiteral(" -c client_min_messages=warning"));
    // ON_ERROR_STOP turns a failing statement into a non-zero exit status; without it psql would
    // run on and r.ok would be true. -X keeps a personal psqlrc from altering the output, and -A
    // -t leave bare rows without headings.
    r.ok = Correr(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                   QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), QStringLiteral("-")},
                  entorno, guion, r.salida, r.error);
    return r;
}

} // namespace

QStringList ResultadoSql::Filas() const
{
    // "a\nb\n" splits into "a", "b" and an empty piece, and only that last piece is dropped, so
    // empty rows in between are kept. No output gives an empty list.
    QStringList filas = salida.split(QLatin1Char('\n'));
    if (!filas.isEmpty() && filas.last().isEmpty())
        filas.removeLast();
    return filas;
}

ResultadoSql EjecutarSqlAdmin(const QString &sql, const VariablesSql &variables)
{
    return Psql(sql, variables, QProcessEnvironment::systemEnvironment());
}

// claveBase is the password as the database knows it, the form ClaveBase builds, not the one
// typed. Host, port and database still come from the environment of the tests.
ResultadoSql EjecutarSqlComo(const QString &usuario, const QString &claveBase, const QString &sql,
                             const VariablesSql &variables)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PGUSER"), usuario);
    entorno.insert(QStringLiteral("PGPASSWORD"), claveBase);
    entorno.remove(QStringLiteral("PGPASSFILE"));
    return Psql(sql, variables, entorno);
}

// The first match in the section wins, and names are compared with case. The fallback serves an
// unreadable file or an absent key; a key present with no value gives an empty string.
QString Ajuste(const QString &seccion, const QString &clave, const QString &fallback)
{
    QFile f(qEnvironmentVariable("VELTO_CONFIG", QStringLiteral("/etc/velto/velto.ini")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    QTextStream in(&f);
    QString actual;
    // A semicolon starts a comment only after a blank: "abc ; note" gives "abc", while "a;b" stays
    // whole.
    static const QRegularExpression comentario(QStringLiteral("[ \\t]+;.*$"));
    while (!in.atEnd()) {
        const QString linea = in.readLine().trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#')))
            continue;
        if (linea.startsWith(QLatin1Char('['))) {
            // For "[database]" the bracket is at index 9, so 8 characters are taken from index 1.
            actual = linea.mid(1, linea.indexOf(QLatin1Char(']')) - 1).trimmed();
            continue;
        }
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (actual != seccion || igual < 0 || linea.left(igual).trimmed() != clave)
            continue;
        // Cut at the first equals sign, so the value may itself contain others.
        return linea.mid(igual + 1).remove(comentario).trimmed();
    }
    return fallback;
}

QString PrefijoClave()
{
    return Ajuste(QStringLiteral("database"), QStringLiteral("password_prefix"), QStringLiteral("V"));
}

QString UsuarioVerificador()
{
    return Ajuste(QStringLiteral("database"), QStringLiteral("verifier_user"), QStringLiteral("usuario_verificador"));
}

QString ClaveVerificador()
{
    return Ajuste(QStringLiteral("database"), QStringLiteral("verifier_password"));
}

// Joins the prefix, the typed password and its reverse: "abc" with the prefix "V" gives "Vabccba".
QString ClaveBase(const QString &tipeada)
{
    QString invertida = tipeada;
    std::reverse(invertida.begin(), invertida.end());
    return PrefijoClave() + tipeada + invertida;
}

bool CrearUsuario(const QString &usuario, const QString &tipeada)
{
    QString salida, error;
    const bool ok =
        Correr(QStringLiteral("bash"),
               {CarpetaFuentes() + QStringLiteral("/database/create_user.sh"), usuario, tipeada, PrefijoClave()},
               QProcessEnvironment::systemEnvironment(), {}, salida, error);
    if (!ok)
        qWarning().noquote() << "create_user.sh failed:" << error;
    return ok;
}

// A missing role counts as success, but PostgreSQL refuses to drop a role that still owns objects
// or holds privileges; QuitarCuenta clears those first.
bool BorrarUsuario(const QString &usuario)
{
    return EjecutarSqlAdmin(QStringLiteral("DROP ROLE IF EXISTS :\"u\";"), {{QStringLiteral("u"), usuario}}).ok;
}

bool QuitarCuenta(const QString &usuario)
{
    // The role goes last because it cannot be dropped while anything depends on it. DROP OWNED has
    // no IF EXISTS form, so the SELECT produces the command only when the role exists and \gexec
    // runs it. An account that does not exist therefore passes without error.
    const ResultadoSql r = EjecutarSqlAdmin(QStringLiteral("DELETE FROM owner_velto.usuarios WHERE usuario = :'u';\n"
                                                           "DROP SCHEMA IF EXISTS :\"u\" CASCADE;\n"
                                                           "SELECT format('DROP OWNED BY %I', :'u') WHERE EXISTS "
                                                           "(SELECT 1 FROM pg_roles WHERE rolname = :'u') \\gexec\n"
                                                           "DROP ROLE IF EXISTS :\"u\";"),
                                            {{QStringLiteral("u"), usuario}});
    if (!r.ok)
        qWarning().noquote() << "cannot drop account" << usuario << r.error;
    return r.ok;
}

Cuenta::Cuenta(const QString &usuario, const QString &tipeada, int filasUsuarios) : usuario_(usuario), tipeada_(tipeada)
{
    // Clears what an interrupted earlier run may have left under the same name. With filasUsuarios
    // at 0 the role exists without a row in usuarios; the first insert that fails ends the loop
    // and leaves ok_ false.
    QuitarCuenta(usuario_);
    ok_ = CrearUsuario(usuario_, tipeada_);
    for (int i = 0; ok_ && i < filasUsuarios; ++i)
        ok_ = EjecutarSqlAdmin(QStringLiteral("INSERT INTO owner_velto.usuarios (usuario) VALUES (:'u');"),
                               {{QStringLiteral("u"), usuario_}})
                  .ok;
}

Cuenta::~Cuenta()
{
    // Runs even if the constructor failed halfway, since the role may exist without its rows.
    QuitarCuenta(usuario_);
}

std::optional<TextoCatalogo> LeerCatalogo(int codigo)
{
    // JSON keeps both columns on one line and escapes line breaks in the message, so they can be
    // told apart again. A NULL column comes back as an empty string, a missing row as nullopt.
    const ResultadoSql r = EjecutarSqlAdmin(
        QStringLiteral("SELECT json_build_object('m', mensaje, 't', titulo) FROM owner_velto.errores_vb"
                       " WHERE codigo_error = CAST(:'c' AS integer);"),
        {{QStringLiteral("c"), QString::number(codigo)}});
    if (!r.ok || r.salida.trimmed().isEmpty())
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(r.salida.trimmed().toUtf8()).object();
    return TextoCatalogo{o.value(QStringLiteral("m")).toString(), o.value(QStringLiteral("t")).toString()};
}

QString PonerParametro(QString texto, const QString &parametro)
{
    // Only the first @ is replaced. A text without one gets the parameter on a line of its own:
    // "Falta" with "x" becomes "Falta\r\nx".
    if (!texto.contains(QLatin1Char('@')))
        texto += QStringLiteral("\r\n@");
    texto.replace(texto.indexOf(QLatin1Char('@')), 1, parametro);
    return texto;
}

bool FijarParametro(const QString &sistema, const QString &nombre, const QString &contenido)
{
    // For an existing row only contenido changes; modificable keeps its value, and 'N' applies to
    // new rows only.
    return EjecutarSqlAdmin(
               QStringLiteral("INSERT INTO owner_velto.config (sistema, nombre_parametro, contenido, modificable)"
                              " VALUES (:'s', :'n', :'c', 'N')"
                              " ON CONFLICT (sistema, nombre_parametro) DO UPDATE SET contenido = EXCLUDED.contenido;"),
               {{QStringLiteral("s"), sistema}, {QStringLiteral("n"), nombre}, {QStringLiteral("c"), contenido}})
        .ok;
}

bool BorrarParametro(const QString &sistema, const QString &nombre)
{
    return EjecutarSqlAdmin(
               QStringLiteral("DELETE FROM owner_velto.config WHERE sistema = :'s' AND nombre_parametro = :'n';"),
               {{QStringLiteral("s"), sistema}, {QStringLiteral("n"), nombre}})
        .ok;
}

std::optional<QString> LeerParametro(const QString &sistema, const QString &nombre)
{
    const ResultadoSql r = EjecutarSqlAdmin(QStringLiteral("SELECT coalesce(contenido, '') FROM owner_velto.config"
                                                           " WHERE sistema = :'s' AND nombre_parametro = :'n';"),
                                            {{QStringLiteral("s"), sistema}, {QStringLiteral("n"), nombre}});
    // The output is not trimmed because a row with empty content still prints a line end, while no
    // row prints nothing. That is how an empty value differs from nullopt.
    if (!r.ok || r.salida.isEmpty())
        return std::nullopt;
    QString valor = r.salida;
    valor.chop(1); // psql's line end
    return valor;
}

GuardaParametro::GuardaParametro(const QString &sistema, const QString &nombre) : sistema_(sistema), nombre_(nombre)
{
    // The whole row is kept as JSON, so the destructor can restore columns this code never names.
    // An empty fila_ with ok_ true means there was no row.
    const ResultadoSql r = EjecutarSqlAdmin(QStringLiteral("SELECT row_to_json(c) FROM owner_velto.config c"
                                                           " WHERE sistema = :'s' AND nombre_parametro = :'n';"),
                                            {{QStringLiteral("s"), sistema_}, {QStringLiteral("n"), nombre_}});
    ok_ = r.ok;
    fila_ = r.salida.trimmed();
    if (!ok_)
        qWarning().noquote() << "cannot keep CONFIG" << sistema_ << nombre_ << ":" << r.error;
}

GuardaParametro::~GuardaParametro()
{
    // After a failed read an empty fila_ says nothing about the row, and restoring from it would
    // delete one that exists.
    if (!ok_)
        return;
    // Delete and insert share a transaction: if the insert fails, psql stops before COMMIT and the
    // deletion is rolled back too.
    QString sql = QStringLiteral("BEGIN;\n"
                                 "DELETE FROM owner_velto.config WHERE sistema = :'s' AND nombre_parametro = :'n';\n");
    if (!fila_.isEmpty())
        sql += QStringLiteral("INSERT INTO owner_velto.config"
                              " SELECT * FROM json_populate_record(NULL::owner_velto.config, :'fila');\n");
    sql += QStringLiteral("COMMIT;");
    const ResultadoSql r = EjecutarSqlAdmin(
        sql, {{QStringLiteral("s"), sistema_}, {QStringLiteral("n"), nombre_}, {QStringLiteral("fila"), fila_}});
    if (!r.ok)
        qWarning().noquote() << "cannot restore CONFIG" << sistema_ << nombre_ << ":" << r.error;
}

} // namespace prueba
