// The client layer against the raw ODBC calls it wraps, for the statements of a login: the same
// SQL with the same bound values on the same private server, measured in alternating rounds.
// Prints the time per call of both, their ratio and the layer's extra time per call, and
// checks that the layer adds no round trip (send() calls of this process) and no statement
// (the server's own log).
//
//   bench_client_layer [--rounds N] [--iterations N] [--use-env]
//
// Without --use-env it starts a throwaway cluster with scripts/pg_cluster in /tmp; with it, it
// uses the cluster named by ODBCINI, ODBCSYSINI, PGHOST and PGPASSFILE (its folder's log).

#include "EntornoBench.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/socket.h>
#include <vector>

// Every request the driver sends to the server goes through send(); this one counts them.
static std::atomic<long> gSends{0};

// The executable's own definition of send() is found before libc's when the dynamic linker binds
// the shared libraries, so their calls land here without any change to them. C linkage keeps the
// plain symbol name they look for. Arguments and result pass through untouched, errno included.
extern "C" ssize_t send(int fd, const void *buf, size_t n, int flags) {
    using Send = ssize_t (*)(int, const void *, size_t, int);
    // RTLD_NEXT asks for the definition that follows this one in the search order; naming send
    // directly would call this function again without end. The static is filled on the first call
    // only, so later calls pay no lookup.
    static const Send real = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "send"));
    // Relaxed order is enough: only the total matters, and no other data is published through it.
    gSends.fetch_add(1, std::memory_order_relaxed);
    return real(fd, buf, n, flags);
}

namespace {

// Chooses the C type the raw side asks SQLGetData for: Text is read as SQL_C_WCHAR, Integer as
// SQL_C_SBIGINT.
enum class Kind { Text, Integer };

// One statement as both sides run it. parametros go to the question marks in order, and consulta
// decides whether rows are fetched. columnas must follow the select list, because Raw::Run reads
// exactly as many columns as it names.
struct Sentencia {
    QString sql;
    // At most eight values, the size of the arrays Raw::Run binds from. An Int is bound as an
    // integer; anything else must hold a QString.
    ado::Parametros parametros;
    bool consulta = true;       // returns rows
    std::vector<Kind> columnas; // what the raw side reads
};

// Five queries and one update, with text and integer values so that both binding paths run. The
// update writes contenido back onto itself and each iteration ends in a rollback, so every
// iteration meets the same data.
std::vector<Sentencia> Sentencias() {
    return {
        {QStringLiteral("SELECT COUNT(*) FROM all_users WHERE username = ?"),
         {QStringLiteral("DEMO")},
         true,
         {Kind::Integer}},
        {QStringLiteral("SELECT contenido FROM config WHERE sistema = ? AND nombre_parametro = ?"),
         {QStringLiteral("CAS"), QStringLiteral("OWNER_DB")},
         true,
         {Kind::Text}},
        {QStringLiteral("SELECT COUNT(*) FROM owner_velto.usuarios WHERE usuario = ?"),
         {QStringLiteral("DEMO")},
         true,
         {Kind::Integer}},
        {QStringLiteral("SELECT owner_velto.ownerdeusuario(?, ?) FROM dual"),
         {QStringLiteral("DEMO"), QStringLiteral("OWNER_VELTO")},
         true,
         {Kind::Text}},
        {QStringLiteral("SELECT mensaje, boton, tipo_ventana, boton_default, titulo FROM owner_velto.errores_vb "
                        "WHERE codigo_error = ?"),
         {58},
         true,
         {Kind::Text, Kind::Integer, Kind::Integer, Kind::Integer, Kind::Text}},
        {QStringLiteral(
             "UPDATE owner_velto.config SET contenido = contenido WHERE sistema = ? AND nombre_parametro = ?"),
         {QStringLiteral("CAS"), QStringLiteral("MUNICIPALIDAD")},
         false,
         {}},
    };
}

// The objects the statements read, when the reference database is not loaded.
const char *kScratchObjects = R"(
CREATE SCHEMA IF NOT EXISTS owner_velto;
CREATE TABLE owner_velto.config (sistema varchar(10), nombre_parametro varchar(30), descripcion varchar(100),
    contenido varchar(255), modificable varchar(1), PRIMARY KEY (sistema, nombre_parametro));
INSERT INTO owner_velto.config VALUES ('CAS', 'OWNER_DB', NULL, 'OWNER_VELTO', 'N'),
    ('CAS', 'MUNICIPALIDAD', NULL, 'Municipalidad de prueba', 'N');
CREATE TABLE owner_velto.usuarios (usuario varchar(30));
INSERT INTO owner_velto.usuarios VALUES ('DEMO');
CREATE TABLE owner_velto.errores_vb (codigo_error integer PRIMARY KEY, mensaje varchar(500), boton integer,
    tipo_ventana integer, boton_default integer, titulo varchar(100), help varchar(255), captions varchar(255));
INSERT INTO owner_velto.errores_vb VALUES (58, '¿Desea salir?', 4, 32, 0, 'Salir', NULL, NULL);
CREATE FUNCTION owner_velto.ownerdeusuario(usuario varchar, owner varchar) RETURNS varchar
    LANGUAGE sql STABLE AS $$ SELECT 'OWNER_VELTO'::varchar $$;
CREATE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;
CREATE VIEW public.all_users AS SELECT upper(rolname)::varchar AS username FROM pg_roles WHERE rolcanlogin;
ALTER DATABASE velto SET search_path = "$user", public, owner_velto;
)";

bool Psql(const QString &sql, QString *out = nullptr) {
    QProcess p;
    // -X ignores the user's psqlrc, and -q with -At leaves bare values, so a boolean arrives as
    // just "t". Without ON_ERROR_STOP psql would go on after a failed statement and still exit
    // with 0. The connection comes from the PG* variables of this process.
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), QStringLiteral("-")});
    if (!p.waitForStarted())
        return false;
    p.write(sql.toUtf8());
    // psql reads its script from standard input and ends only when it sees the end of it.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (out != nullptr)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitCode() != 0)
        std::fprintf(stderr, "psql: %s\n", p.readAllStandardError().constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Run(const QStringList &args, QString *out = nullptr) {
    QProcess p;
    // With both streams merged, the script's error text reaches out in its place among the normal
    // output, ready for the caller to print.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), args);
    if (!p.waitForStarted())
        return false;
    p.waitForFinished(300000);
    if (out != nullptr)
        *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// --- the raw side: what a careful hand-written ODBC client does for the same statements ---

class Raw {
public:
    // Connects to the DSN with lengths counted in UTF-16 units, not bytes. env must already have
    // its ODBC version set.
    bool Open(SQLHENV env, const QString &user, const QString &password) {
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc_);
        const QString dsn = QStringLiteral("Oracle");
        SQLRETURN rc =
            SQLConnectW(dbc_, W(dsn), static_cast<SQLSMALLINT>(dsn.size()), W(user),
                        static_cast<SQLSMALLINT>(user.size()), W(password), static_cast<SQLSMALLINT>(password.size()));
        if (!SQL_SUCCEEDED(rc))
            return false;
        // Manual commit keeps the statements of an iteration in one transaction for Rollback to
        // end. The attribute is an integer carried in the pointer argument, so its length is 0.
        rc = SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        return SQL_SUCCEEDED(rc);
    }

    // The order matters: ODBC refuses to disconnect while a transaction is open, and a handle is
    // freed only once disconnected. Clearing dbc_ makes a second Close do nothing.
    void Close() {
        if (dbc_ == SQL_NULL_HDBC)
            return;
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }

    bool Rollback() { return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK)); }

    // Runs s, reads every row; returns the rows read, -1 on failure.
    long Run(const Sentencia &s) {
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
        // The driver keeps the addresses given to SQLBindParameter and reads them at execution, so
        // both arrays live outside the loop that fills them.
        SQLLEN indicators[8];
        SQLINTEGER integers[8];
        for (std::size_t i = 0; i < s.parametros.size(); ++i) {
            const QVariant &v = s.parametros[i];
            if (v.typeId() == QMetaType::Int) {
                integers[i] = v.toInt();
                // For a fixed-size type the indicator only has to differ from SQL_NULL_DATA; 0
                // says that a value is present.
                indicators[i] = 0;
                SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0,
                                 &integers[i], 0, &indicators[i]);
            } else {
                // Refers to the string inside the variant itself, without a conversion. s outlives
                // the execution, so the bound pointer stays valid.
                const QString &text = *static_cast<const QString *>(v.constData());
                // ODBC wants this length in bytes: "DEMO" has 4 UTF-16 units and gives 8.
                indicators[i] = text.size() * 2;
                SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                 static_cast<SQLULEN>(std::max<qsizetype>(1, text.size())), 0, W(text), indicators[i],
                                 &indicators[i]);
            }
        }
        long rows = 0;
        SQLRETURN rc = SQLExecDirectW(st, W(s.sql), static_cast<SQLINTEGER>(s.sql.size()));
        // SQL_NO_DATA is what ODBC 3 returns for an update that touched no row. It counts as
        // success here, with 0 rows.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) {
            rows = -1;
        } else if (s.consulta) {
            // Room for 1023 characters and the terminator. Each column is asked for once, so a
            // longer text is read only up to that point.
            SQLWCHAR text[1024];
            SQLBIGINT number = 0;
            SQLLEN ind = 0;
            while (SQL_SUCCEEDED(SQLFetch(st))) {
                // Columns are numbered from 1 and read in ascending order, the only order ODBC
                // requires each driver to support. The values are overwritten and dropped, as only
                // the cost of fetching them counts.
                for (std::size_t c = 0; c < s.columnas.size(); ++c) {
                    if (s.columnas[c] == Kind::Integer)
                        SQLGetData(st, static_cast<SQLUSMALLINT>(c + 1), SQL_C_SBIGINT, &number, sizeof number, &ind);
                    else
                        SQLGetData(st, static_cast<SQLUSMALLINT>(c + 1), SQL_C_WCHAR, text, sizeof text, &ind);
                }
                ++rows;
            }
        }
        // Reached after a failure too: frees the cursor and the bindings, so that the rollback
        // finds no open statement and the next run starts from a new handle.
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return rows;
    }

private:
    // ODBC declares its input texts as non-const, hence the cast; it needs a 16-bit SQLWCHAR to
    // match QString's UTF-16. The pointer is borrowed from s, so s must live until the call that
    // reads it.
    static SQLWCHAR *W(const QString &s) {
        return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(s.utf16()));
    }
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// Counterpart of Raw::Run with the same results: the rows read, 0 for a statement without rows, -1
// on failure. It touches every field of each row, so that both sides fetch the same values.
long RunLayer(ado::Connection &cn, const Sentencia &s) {
    if (!s.consulta)
        return cn.Execute(s.sql, s.parametros) ? 0 : -1;
    ado::Recordset rs;
    if (!rs.Open(s.sql, cn, s.parametros))
        return -1;
    long rows = 0;
    while (!rs.Eof()) {
        for (int c = 0; c < rs.FieldCount(); ++c)
            (void)rs.Fields(c);
        rs.MoveNext();
        ++rows;
    }
    return rows;
}

// One login's statements and the rollback that ends them; false on any failure.
bool IterationRaw(Raw &raw, const std::vector<Sentencia> &ss) {
    for (const Sentencia &s : ss)
        if (raw.Run(s) < 0)
            return false;
    return raw.Rollback();
}

// Same order and same ending as IterationRaw. With six statements and the rollback, one iteration
// is seven calls on either side.
bool IterationLayer(ado::Connection &cn, const std::vector<Sentencia> &ss) {
    for (const Sentencia &s : ss)
        if (RunLayer(cn, s) < 0)
            return false;
    return cn.RollbackTrans();
}

// Statements the server logged for one backend.
long StatementsOf(const QString &logPath, qint64 fromByte, long pid) {
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Skips what was logged before the measured sessions began.
    f.seek(fromByte);
    // Relies on a log line prefix that prints the process id in brackets. The brackets are part of
    // the search, so 432 does not match a line of [4321].
    const QByteArray tag = "[" + QByteArray::number(static_cast<qlonglong>(pid)) + "]";
    long n = 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        // A simple query is logged as "statement:" and a run of a prepared one as "execute";
        // matching both counts a statement whichever protocol the driver chose.
        if (line.contains(tag) && (line.contains("LOG:  statement:") || line.contains("LOG:  execute")))
            ++n;
    }
    return n;
}

const char *Verdict(bool ok) {
    return ok ? "within target" : "OVER TARGET";
}

} // namespace

// Brings up or adopts the server, creates scratch objects if needed, warms both sides, then takes
// the four measurements: time per call, send() calls, connect and close, and logged statements. A
// wrong option exits with 2 and a failed step with 1. Missing a target only changes the printed
// verdict; the exit code stays 0.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rounds = 20;
    int iterations = 100;
    bool useEnv = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option given last, without its value, falls through to the usage text. A value that
        // is not a number becomes 0 and is raised to 1.
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--iterations") && i + 1 < args.size())
            iterations = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--use-env"))
            useEnv = true;
        else {
            std::fprintf(stderr, "usage: bench_client_layer [--rounds N] [--iterations N] [--use-env]\n");
            return 2;
        }
    }

    // The server.
    QTemporaryDir base(QStringLiteral("/tmp/velto-bench-XXXXXX"));
    QString dir;
    const QString sourceDir = qEnvironmentVariable("VELTO_SOURCE_DIR", QStringLiteral(VELTO_SOURCE_DIR_DEFAULT));
    const QString script = sourceDir + QStringLiteral("/scripts/pg_cluster");
    if (useEnv) {
        dir = QFileInfo(qEnvironmentVariable("PGPASSFILE")).absolutePath();
    } else {
        if (!base.isValid())
            return 1;
        // QTemporaryDir creates the folder for its owner alone; this opens it for reading and
        // entering, so that a process of another account can reach the cluster below it.
        QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        dir = base.filePath(QStringLiteral("c"));
        QString out;
        if (!Run({script, QStringLiteral("start"), QStringLiteral("--fresh"), dir}, &out)) {
            std::fprintf(stderr, "bench_client_layer: the cluster did not start:\n%s", qPrintable(out));
            return 1;
        }
        std::printf("%s", qPrintable(out));
        // Set in this process before the first ODBC call: the driver manager reads them here, and
        // psql and the scripts inherit them.
        qputenv("ODBCSYSINI", (dir + QStringLiteral("/odbc")).toUtf8());
        qputenv("ODBCINI", (dir + QStringLiteral("/odbc/odbc.ini")).toUtf8());
        // libpq takes a host that begins with a slash as the folder of a Unix socket, so no TCP
        // connection is involved.
        qputenv("PGHOST", (dir + QStringLiteral("/socket")).toUtf8());
        qputenv("PGPORT", "5432");
        qputenv("PGUSER", "velto_admin");
        qputenv("PGDATABASE", "velto");
        qputenv("PGPASSFILE", (dir + QStringLiteral("/pgpass")).toUtf8());
    }
    // Stops the cluster on each return from here on. It is declared after base and so destroyed
    // before it: the server is down by the time its folder is deleted. With --use-env it is
    // inactive and the cluster keeps running.
    struct Stop {
        QString script, dir;
        bool active;
        ~Stop() {
            if (active)
                Run({script, QStringLiteral("stop"), dir});
        }
    } stop{script, dir, !useEnv};

    QFile pgpass(qEnvironmentVariable("PGPASSFILE"));
    if (!pgpass.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_client_layer: no PGPASSFILE\n");
        return 1;
    }
    const QString user = QStringLiteral("velto_admin");
    // A pgpass line reads host:port:database:user:password. Taking everything from the fifth field
    // on keeps a password with colons whole: h:5432:velto:velto_admin:a:b gives a:b. The first
    // line must be the one for velto_admin.
    const QString password = QString::fromUtf8(pgpass.readLine()).trimmed().section(u':', 4);

    QString loaded;
    // to_regclass gives NULL for a missing table instead of an error, which ON_ERROR_STOP would
    // turn into a failed run.
    if (!Psql(QStringLiteral("SELECT to_regclass('owner_velto.config') IS NOT NULL AND "
                             "EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'ownerdeusuario');"),
              &loaded))
        return 1;
    if (loaded != QLatin1String("t")) {
        std::printf("reference database not loaded: scratch objects of the same names\n");
        if (!Psql(QString::fromUtf8(kScratchObjects)))
            return 1;
    }

    const std::vector<Sentencia> ss = Sentencias();
    const int callsPerIteration = static_cast<int>(ss.size()) + 1; // the statements and the rollback

    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC demands the version before a connection handle can be allocated from this environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);

    // Names the same DSN as Raw::Open, so that both sides go through the same driver and settings.
    const QString cadena = QStringLiteral("Provider=MSDASQL;;DSN=Oracle;UID=") + ado::QuoteOdbcValue(user) +
                           QStringLiteral(";PWD=") + ado::QuoteOdbcValue(password);
    ado::Connection cn;
    if (!cn.Open(cadena)) {
        std::fprintf(stderr, "bench_client_layer: %s\n", qPrintable(cn.errors().Item(0).Description));
        return 1;
    }
    Raw raw;
    if (!raw.Open(env, user, password)) {
        std::fprintf(stderr, "bench_client_layer: raw connect failed\n");
        return 1;
    }

    // Warm both sides (server caches, driver, first allocations).
    for (int i = 0; i < 50; ++i) {
        if (!IterationRaw(raw, ss) || !IterationLayer(cn, ss)) {
            std::fprintf(stderr, "bench_client_layer: a statement failed while warming up\n");
            // The list is empty when it was the raw side that failed.
            if (!cn.errors().empty())
                std::fprintf(stderr, "%s\n", qPrintable(cn.errors().Item(0).Description));
            return 1;
        }
    }

    // Alternating rounds, each side first in turn, so that drift hits both alike.
    std::vector<double> rawRounds, layerRounds;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            // Even rounds run the layer first and odd rounds the raw side: round 0 is layer, raw;
            // round 1 is raw, layer.
            const bool layer = (side == 0) == (r % 2 == 0);
            t.start();
            for (int i = 0; i < iterations; ++i) {
                if (!(layer ? IterationLayer(cn, ss) : IterationRaw(raw, ss)))
                    return 1;
            }
            // Nanoseconds to microseconds, shared among the calls: 100 iterations of 7 calls in
            // 140 ms give 200 us per call.
            const double usPerCall = static_cast<double>(t.nsecsElapsed()) / 1000.0 / (iterations * callsPerIteration);
            (layer ? layerRounds : rawRounds).push_back(usPerCall);
        }
    }

    // Requests sent to the server for one iteration.
    long before = gSends.load();
    // Both connections are warm by now, so the difference in the counter holds one iteration's
    // requests and nothing from connecting.
    IterationRaw(raw, ss);
    const long rawSends = gSends.load() - before;
    before = gSends.load();
    IterationLayer(cn, ss);
    const long layerSends = gSends.load() - before;
    cn.Close();
    raw.Close();

    // Connection open and close.
    constexpr int kConnects = 30;
    t.start();
    // A new object each time, so each turn pays for the whole connection. Raw::Close includes its
    // rollback request.
    for (int i = 0; i < kConnects; ++i) {
        Raw r;
        if (!r.Open(env, user, password))
            return 1;
        r.Close();
    }
    const double rawConnectMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / kConnects;
    t.start();
    for (int i = 0; i < kConnects; ++i) {
        ado::Connection c;
        if (!c.Open(cadena))
            return 1;
        c.Close();
    }
    const double layerConnectMs = static_cast<double>(t.nsecsElapsed()) / 1e6 / kConnects;

    // Statements the server sees for one iteration, from its log.
    long rawStatements = -1, layerStatements = -1;
    const QString logPath = dir + QStringLiteral("/log/postgresql.log");
    // psql sends the two commands one by one, which ALTER SYSTEM needs, as it cannot run inside a
    // transaction block. If there is no log at this path or the change is refused, both counts
    // stay at -1 and the report leaves their line out.
    if (QFileInfo::exists(logPath) &&
        Psql(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'; SELECT pg_reload_conf();"))) {
        // pg_reload_conf only signals the server; the pause lets the new setting take effect
        // before the sessions below start.
        QThread::msleep(300);
        const qint64 from = QFileInfo(logPath).size();
        const Sentencia pid{QStringLiteral("SELECT pg_backend_pid()"), {}, true, {Kind::Integer}};
        long rawPid = 0, layerPid = 0;
        {
            // New connections, so that each side has a backend of its own whose id marks its lines
            // in the log.
            Raw r;
            r.Open(env, user, password);
            r.Run(pid); // its backend is found in the log below
            IterationRaw(r, ss);
            r.Close();
        }
        {
            ado::Connection c;
            c.Open(cadena);
            ado::Recordset rs;
            if (rs.Open(pid.sql, c))
                layerPid = static_cast<long>(rs.Fields(0).toLongLong());
            IterationLayer(c, ss);
            c.Close();
        }
        // Gives the server time to write the last lines before the log is read.
        QThread::msleep(300);
        // The raw backend is the other one that ran the same statements after "from".
        QFile f(logPath);
        if (f.open(QIODevice::ReadOnly)) {
            f.seek(from);
            while (!f.atEnd()) {
                const QByteArray line = f.readLine();
                if (!line.contains("SELECT pg_backend_pid()"))
                    continue;
                // Raw::Run returns a row count and not the value, so the raw backend's id is taken
                // from the log: a line with [4321] as its first bracket gives 4321.
                const qsizetype a = line.indexOf('[');
                const qsizetype b = line.indexOf(']', a);
                const long p = line.mid(a + 1, b - a - 1).toLong();
                if (p != layerPid)
                    rawPid = p;
            }
        }
        rawStatements = StatementsOf(logPath, from, rawPid);
        layerStatements = StatementsOf(logPath, from, layerPid);
        // Puts logging back to what the configuration says, which matters with --use-env, where
        // the cluster outlives this run.
        Psql(QStringLiteral("ALTER SYSTEM RESET log_statement; SELECT pg_reload_conf();"));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);

    // The median keeps a single slow round from moving the result; the best round is printed
    // beside it.
    const double rawUs = bench::Mediana(rawRounds);
    const double layerUs = bench::Mediana(layerRounds);
    const double ratio = layerUs / rawUs;
    const double extraUs = layerUs - rawUs;
    std::printf("bench_client_layer: %zu login statements with bound values + rollback, %d rounds x %d iterations "
                "per side\n",
                ss.size(), rounds, iterations);
    std::printf("  raw ODBC (floor)      %8.1f us per call (median of rounds; best %.1f)\n", rawUs,
                *std::min_element(rawRounds.begin(), rawRounds.end()));
    std::printf("  client layer          %8.1f us per call (median of rounds; best %.1f)\n", layerUs,
                *std::min_element(layerRounds.begin(), layerRounds.end()));
    // The limit itself passes here: 110 us against 100 us is 1.10 and within target. The extra
    // time has to stay strictly below 200 us.
    std::printf("  ratio                 %8.3f        (target <= 1.10)  %s\n", ratio, Verdict(ratio <= 1.10));
    std::printf("  extra per call        %8.1f us     (target < 200 us) %s\n", extraUs, Verdict(extraUs < 200.0));
    std::printf("  requests per login    raw %ld, layer %ld (send() calls)  %s\n", rawSends, layerSends,
                rawSends == layerSends ? "no extra round trip" : "EXTRA ROUND TRIPS");
    if (rawStatements >= 0)
        std::printf("  server statements     raw %ld, layer %ld (log_statement = all, incl. pg_backend_pid)  %s\n",
                    rawStatements, layerStatements,
                    rawStatements == layerStatements ? "no extra statement" : "EXTRA STATEMENTS");
    std::printf("  connect + close       raw %.2f ms, layer %.2f ms, ratio %.3f\n", rawConnectMs, layerConnectMs,
                layerConnectMs / rawConnectMs);
    return 0;
}
