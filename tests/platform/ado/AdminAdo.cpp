/*
 * Runs psql and other programs as child processes to prepare accounts and servers for the database
 * tests. Admin is the base: it passes values through environment variables and feeds the script to
 * psql on standard input, and both account functions are built on it. Ejecutar runs a program
 * directly, while ComoServidor changes the account first when the tests run as root. The remaining
 * functions build a quoted connection string, read the administrator's password and turn an error
 * list into text.
 */
#include "AdminAdo.h"

#include "platform/ado/ConnectionString.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <unistd.h>

namespace adoprueba {

Salida Admin(const QString &sql, const QMap<QString, QString> &variables) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString script;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        env.insert(QStringLiteral("ADO_PRUEBA_") + it.key(), it.value());
        // For the key nombre this writes "\getenv nombre ADO_PRUEBA_nombre", which makes :'nombre'
        // usable in the SQL that follows. The value itself never appears in the script.
        script += QStringLiteral("\\getenv %1 ADO_PRUEBA_%1\n").arg(it.key());
    }
    script += sql + u'\n';
    // Keeps notices out of standard error, which becomes the error text. It replaces an inherited
    // PGOPTIONS.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
    QProcess psql;
    psql.setProcessEnvironment(env);
    // -X skips the user's psqlrc, and "-f -" reads the script from standard input. ON_ERROR_STOP
    // makes the first failing statement end psql with a non-zero code, on which ok depends.
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), QStringLiteral("-")});
    Salida out;
    if (!psql.waitForStarted()) {
        out.error = QStringLiteral("psql did not start");
        return out;
    }
    psql.write(script.toUtf8());
    // Signals the end of the script; psql would otherwise keep waiting for input until the time
    // limit.
    psql.closeWriteChannel();
    psql.waitForFinished(120000);
    out.texto = QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    out.error = QString::fromUtf8(psql.readAllStandardError()).trimmed();
    out.ok = psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
    return out;
}

bool CrearCuenta(const QString &nombre, const QString &clave, QString *error) {
    // \gset stores the answer in the variable hay and \if picks ALTER or CREATE from it, so
    // repeated runs against the same server work.
    const Salida s =
        Admin(QStringLiteral(R"(SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'nombre') AS hay \gset
\if :hay
ALTER ROLE :"nombre" LOGIN PASSWORD :'clave';
\else
CREATE ROLE :"nombre" LOGIN PASSWORD :'clave';
\endif)"),
              {{QStringLiteral("nombre"), nombre}, {QStringLiteral("clave"), clave}});
    if (!s.ok && error != nullptr)
        *error = s.error;
    return s.ok;
}

bool CrearCuentaCon(const QString &nombre, const QString &clave, const QString &sql, QString *error) {
    // The role must exist first, because the SQL that follows may grant to it or make it an owner.
    if (!CrearCuenta(nombre, clave, error))
        return false;
    const Salida s = Admin(sql, {{QStringLiteral("usuario"), nombre}});
    if (!s.ok && error != nullptr)
        *error = s.error;
    return s.ok;
}

QString Volcado(const ado::Errors &errors) {
    QStringList lines;
    for (int i = 0; i < errors.Count(); ++i) {
        const ado::Error &e = errors.Item(i);
        lines << QStringLiteral("[%1] native %2 number %3: %4")
                     .arg(e.SQLState)
                     .arg(e.NativeError)
                     .arg(e.Number)
                     .arg(e.Description);
    }
    return lines.join(u'\n');
}

QString ClaveAdmin() {
    QFile f(qEnvironmentVariable("PGPASSFILE"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    // The fields are host, port, database, user and password. Taking everything from field 4 on
    // keeps colons in the password: "h:5432:d:u:a:b" gives "a:b".
    return line.section(u':', 4);
}

QString CadenaOdbc(const QString &usuario, const QString &clave, const QString &extra) {
    QString s = QStringLiteral("Provider=MSDASQL;;DSN=Oracle;");
    // extra goes in as it is, so the caller quotes the values inside it.
    if (!extra.isEmpty())
        s += extra + u';';
    return s + QStringLiteral("UID=") + ado::QuoteOdbcValue(usuario) + QStringLiteral(";PWD=") +
           ado::QuoteOdbcValue(clave);
}

bool Ejecutar(const QString &programa, const QStringList &argumentos, QString *salida) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted())
        return false;
    p.waitForFinished(180000);
    if (salida != nullptr)
        *salida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ComoServidor(const QString &programa, const QStringList &argumentos, QString *salida) {
    // The PostgreSQL server tools refuse to run as root. The "--" stops runuser from taking the
    // program's own options.
    if (geteuid() == 0)
        return Ejecutar(QStringLiteral("runuser"),
                        QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} +
                            argumentos,
                        salida);
    return Ejecutar(programa, argumentos, salida);
}

} // namespace adoprueba
