// Opening and closing connections against the private server: credentials, providers, quoting
// of odd values, and the error list of a failed open with Oracle's numbers.
#include "AdminAdo.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ado;
using namespace adoprueba;

namespace {

// The account that initTestCase creates on the server. Most tests here log in as it, and the
// password below is the correct one the wrong ones are measured against.
const QString kUsuario = QStringLiteral("ado_conexion");
const QString kClave = QStringLiteral("Clave-de-prueba-1");
// The Number shared by the login, no-server and unknown-data-source rows of failedOpen_data. Those
// rows are told apart by NativeError, SQLState and the words of the description.
constexpr int kProviderError = -2147467259;

// Asks the server itself who is logged in, so a test does not rely on what the connection string
// said. A failed query returns a marker text instead of stopping here, and the caller's QCOMPARE
// then shows it against the expected user.
QString UsuarioActual(Connection &cn) {
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT current_user"), cn))
        return QStringLiteral("<query failed>");
    return rs.Fields(0).toString();
}

// An environment variable that is unset or empty falls back to the folder compiled in.
// serverNotAcceptingSessions needs it to find scripts/pg_cluster.
QString SourceDir() {
    const QString env = qEnvironmentVariable("VELTO_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(VELTO_SOURCE_DIR_DEFAULT) : env;
}

} // namespace

// Qt Test runs initTestCase first, and the folders and the socket it sets up are read later by
// failedOpen_data. Apart from those and the account, the tests share nothing: each makes its own
// Connection, so an error list or an open session does not pass from one to the next.
class TstAdoConexion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(CrearCuenta(kUsuario, kClave, &error), qPrintable(error));
        QVERIFY(tmp_.isValid());
        // The folder exists but holds no socket file, so a client sent there fails with "No such
        // file or directory".
        vacia_ = tmp_.filePath(QStringLiteral("sin_servidor"));
        QVERIFY(QDir().mkpath(vacia_));

        // A socket nobody listens on: the client gets "Connection refused".
        rechazo_ = tmp_.filePath(QStringLiteral("rechazo"));
        QVERIFY(QDir().mkpath(rechazo_));
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket_ >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // libpq treats a server name that is an absolute path as a folder and looks in it for a
        // socket called .s.PGSQL. plus the port. The file has to carry exactly that name to be
        // found.
        const QByteArray path = QFile::encodeName(rechazo_ + QStringLiteral("/.s.PGSQL.5432"));
        // Strictly less leaves room for the final zero, which memcpy does not copy but addr{}
        // already put there. Where sun_path has 108 bytes, the longest path that passes is 107.
        QVERIFY(path.size() < static_cast<qsizetype>(sizeof addr.sun_path));
        memcpy(addr.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        // bind creates the socket file, and no listen follows. The client therefore finds the file
        // but cannot connect, unlike in the empty folder above.
        QCOMPARE(::bind(socket_, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    }

    // The descriptor is still -1 when initTestCase stopped before making the socket. The socket
    // file itself goes with tmp_.
    void cleanupTestCase() {
        if (socket_ >= 0)
            ::close(socket_);
    }

    // One object goes through its whole life: open, refused second open, close, refused use while
    // closed, and open again. The order matters, because each check depends on the state the
    // previous step left.
    void openExecuteClose() {
        Connection cn;
        QVERIFY2(cn.Open(CadenaOdbc(kUsuario, kClave)), qPrintable(Volcado(cn.errors())));
        QVERIFY(cn.IsOpen());
        QCOMPARE(cn.errors().Count(), 0);
        QVERIFY(cn.BeginTrans());
        QVERIFY(cn.Execute(QStringLiteral("SELECT 1")));
        QCOMPARE(UsuarioActual(cn), kUsuario);

        // Opening an open connection is refused and leaves it working.
        QVERIFY(!cn.Open(CadenaOdbc(kUsuario, kClave)));
        QCOMPARE(cn.errors().Count(), 1);
        // Opening twice and using a closed connection have different numbers, this one and the
        // -2146824584 checked after Close.
        QCOMPARE(cn.errors().Item(0).Number, -2146824583);
        QVERIFY(cn.Execute(QStringLiteral("SELECT 1")));

        cn.Close();
        QVERIFY(!cn.IsOpen());
        QVERIFY(!cn.Execute(QStringLiteral("SELECT 1")));
        // Still one entry: the refusal of the second Open is no longer in the list, so entries do
        // not pile up from call to call.
        QCOMPARE(cn.errors().Count(), 1);
        QCOMPARE(cn.errors().Item(0).Number, -2146824584);
        QCOMPARE(cn.errors().Item(0).Description,
                 QStringLiteral("No se permite realizar esta operación si el objeto está cerrado."));
        QVERIFY(!cn.BeginTrans());
        QVERIFY(!cn.RollbackTrans());
        cn.errors().Clear();
        QVERIFY(cn.errors().empty());
        // Asking for an entry of an empty list throws ClientError, so callers must look at Count
        // or empty first.
        QVERIFY_THROWS_EXCEPTION(ClientError, cn.errors().Item(0));

        // A closed connection opens again.
        QVERIFY2(cn.Open(CadenaOdbc(kUsuario, kClave)), qPrintable(Volcado(cn.errors())));
        QCOMPARE(UsuarioActual(cn), kUsuario);
    }

    // The Data Source names nothing that exists and the open must still succeed: with this
    // provider that name does not choose the server. The user is given twice, as User ID and as
    // UID inside Extended Properties.
    void oracleProviderMapsOntoTheDataSource() {
        Connection cn;
        // The text "UID=..." is quoted as a whole, so its equals sign, and whatever the user name
        // holds, stay inside the value of Extended Properties.
        const QString s =
            QStringLiteral("Provider=MSDAORA.1;User ID=") + QuoteOleDbValue(kUsuario) + QStringLiteral(";Password=") +
            QuoteOleDbValue(kClave) + QStringLiteral(";Data Source=cualquiera;Extended Properties=") +
            QuoteOleDbValue(QStringLiteral("UID=") + kUsuario) + QStringLiteral(";Persist Security Info=False");
        QVERIFY2(cn.Open(s), qPrintable(Volcado(cn.errors())));
        QCOMPARE(UsuarioActual(cn), kUsuario);
    }

    // Each row is one connection string that must fail, with the Oracle number, the ADO number and
    // the SQLSTATE its single error entry has to carry.
    void failedOpen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("native");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("words"); // part of the description

        // Passed as the third argument of CadenaOdbc to send the client to one of the two folders
        // prepared in initTestCase instead of the private server.
        const QString where = QStringLiteral("Servername=");
        QTest::newRow("wrong password") << CadenaOdbc(kUsuario, QStringLiteral("mala")) << 1017 << kProviderError
                                        << "08001"
                                        << "password authentication failed";
        // PostgreSQL answers an unknown user with the same message as a wrong password, so both
        // rows expect 1017.
        QTest::newRow("unknown user") << CadenaOdbc(QStringLiteral("ado_nadie"), kClave) << 1017 << kProviderError
                                      << "08001"
                                      << "password authentication failed";
        QTest::newRow("wrong password, oracle provider")
            << QStringLiteral("Provider=MSDAORA.1;User ID=%1;Password=mala;Data Source=x").arg(kUsuario) << 1017
            << kProviderError << "08001"
            << "password authentication failed";
        // With no password to send, the client gives up by itself. This has its own Oracle number,
        // 1005, and is not reported as a wrong password.
        QTest::newRow("empty password") << CadenaOdbc(kUsuario, QString()) << 1005 << kProviderError << "08001"
                                        << "no password supplied";
        // Both ways of having no server give 12541. Only the operating system's reason in the
        // description differs, and it shows which of the two was met.
        QTest::newRow("no server: no socket")
            << CadenaOdbc(kUsuario, kClave, where + QuoteOdbcValue(vacia_)) << 12541 << kProviderError << "08001"
            << "No such file or directory";
        QTest::newRow("no server: nobody listening")
            << CadenaOdbc(kUsuario, kClave, where + QuoteOdbcValue(rechazo_)) << 12541 << kProviderError << "08001"
            << "Connection refused";
        // IM002 is the ODBC driver manager's state for a data source it cannot find, so no
        // database number comes with it. The doubled semicolon leaves an empty attribute that must
        // not stop the DSN from being read.
        QTest::newRow("unknown data source")
            << QStringLiteral("Provider=MSDASQL;;DSN=NoExiste;UID=u;PWD=p") << 0 << kProviderError << "IM002"
            << "Data source name not found";
        // A provider that is not supported has a Number of its own and an empty SQLState, and its
        // description is the Spanish text given whole here.
        QTest::newRow("unknown provider")
            << QStringLiteral("Provider=SQLOLEDB;Data Source=x;User ID=u") << 0 << -2146824582 << ""
            << "No se puede encontrar el proveedor. Es posible que no esté instalado correctamente.";
    }

    void failedOpen() {
        QFETCH(QString, text);
        QFETCH(int, native);
        QFETCH(int, number);
        QFETCH(QString, sqlState);
        QFETCH(QString, words);
        Connection cn;
        QVERIFY(!cn.Open(text));
        QVERIFY(!cn.IsOpen());
        // QVERIFY2 instead of QCOMPARE, so that a wrong count prints the entries themselves.
        QVERIFY2(cn.errors().Count() == 1, qPrintable(Volcado(cn.errors())));
        const Error &e = cn.errors().Item(0);
        QCOMPARE(e.NativeError, native);
        QCOMPARE(e.Number, number);
        QCOMPARE(e.SQLState, sqlState);
        // Only a part is compared, since the client's messages may also name the socket path,
        // which changes with the temporary folder.
        QVERIFY2(e.Description.contains(words), qPrintable(e.Description));
        // libpq ends its messages with a line break, which must be gone by the time the text
        // reaches the error list.
        QVERIFY(!e.Description.endsWith(u'\n'));
        // The description never carries the password.
        QVERIFY(!e.Description.contains(kClave));
    }

    // The driver's lengths are 16-bit: a value of 65536 + k characters would arrive as its first
    // k, and one that begins with the right password would open. Up to 32767 characters the
    // value goes whole to the driver; beyond, the open is refused before the driver is called.
    void longValues_data() {
        // The sizes sit on both sides of the limit. kClave has 17 characters, so 32750 more make
        // 32767, the longest value passed on, and 32751 more make 32768, the first one refused.
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("refused");
        QTest::newRow("password of 32767, whole to the driver")
            << kUsuario << kClave + QString(32767 - kClave.size(), u'x') << false;
        QTest::newRow("password of 32768") << kUsuario << kClave + QString(32768 - kClave.size(), u'x') << true;
        // 65536 + 17 is 65553, and its low 16 bits are 17: cut to that length, the value would be
        // exactly the right password and the login would succeed.
        QTest::newRow("password of 65536 + k, k the right one")
            << kUsuario << kClave + QString(65536, u'x') << true;
        // The same with the user: 65536 + 12 characters would be cut to the 12 of the real name.
        QTest::newRow("user of 65536 + k, k the right one") << kUsuario + QString(65536, u'x') << kClave << true;
    }

    void longValues() {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(bool, refused);
        Connection cn;
        QVERIFY(!cn.Open(CadenaOdbc(usuario, clave)));
        QCOMPARE(cn.errors().Count(), 1);
        const Error &e = cn.errors().Item(0);
        // Every row fails to open, so the failure alone proves nothing. The number tells whether
        // the length check refused the value or the server rejected the password.
        if (refused) {
            QCOMPARE(e.Number, -2146825287);
            QVERIFY2(e.Description.contains(u"32767"), qPrintable(e.Description));
        } else {
            QCOMPARE(e.NativeError, 1017); // the driver saw the whole, wrong password
        }
    }

    // Two failures of different kinds on the same object. If the first entry stayed, the count
    // would be 2 and Item(0) would still be the provider's.
    void nextFailureReplacesTheList() {
        Connection cn;
        QVERIFY(!cn.Open(QStringLiteral("Provider=Nada;x=y")));
        QCOMPARE(cn.errors().Item(0).Number, -2146824582);
        QVERIFY(!cn.Open(CadenaOdbc(kUsuario, QStringLiteral("mala"))));
        QCOMPARE(cn.errors().Count(), 1);
        QCOMPARE(cn.errors().Item(0).NativeError, 1017);
    }

    // Accounts made with odd names and passwords log in with both providers, and a value can
    // only ever be the value of its own attribute.
    void quotedValues_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        // In an ODBC connection string a semicolon ends an attribute and a closing brace ends a
        // braced value, so these characters must come through quoting unchanged.
        QTest::newRow("semicolon, equals, braces") << "ado;u=s{x}"
                                                   << "p;a=s}s{";
        // Both kinds of quote in one value, so wrapping it in the kind it does not contain is not
        // enough.
        QTest::newRow("quotes") << "ado_o'hara\"q"
                                << "it's \"quoted\"";
        // %41 is the percent-encoded letter A. If some layer decoded it, the user would become
        // ado_pctA, which is another account. The password also ends in a lone percent sign.
        QTest::newRow("percent") << "ado_pct%41"
                                 << "x%41y%";
        // Blanks at both ends are part of the name and of the password. Trimmed, the user would be
        // "ado blancos", which is not the account created.
        QTest::newRow("blanks around") << " ado blancos "
                                       << "  clave con blancos  ";
        // The user has 9 characters but 11 bytes in UTF-8, so a length counted in the wrong unit
        // would cut it.
        QTest::newRow("non-ASCII") << "ado_ñandú"
                                   << "contraseña-ÁÉÍÓÚ-ü";
        // Read as an attribute, the second half would send the client to a folder with no server
        // and the open would fail.
        QTest::newRow("attribute injection in the user") << "ado_x;Servername=/nada"
                                                         << "clave";
        QTest::newRow("attribute injection in the password") << "ado_inyeccion"
                                                             << "x};DSN={NoExiste;UID=otro";
        QTest::newRow("plain") << "ado_simple"
                               << "VDEMOOMED";
    }

    // Creates the row's account and logs in through both string formats, each with its own quoting
    // function. Comparing the server's current_user with the name shows that it arrived whole.
    void quotedValues() {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QString error;
        QVERIFY2(CrearCuenta(usuario, clave, &error), qPrintable(error));

        Connection odbc;
        QVERIFY2(odbc.Open(CadenaOdbc(usuario, clave)), qPrintable(Volcado(odbc.errors())));
        QCOMPARE(UsuarioActual(odbc), usuario);

        Connection oledb;
        const QString s = QStringLiteral("Provider=MSDAORA.1;User ID=") + QuoteOleDbValue(usuario) +
                          QStringLiteral(";Password=") + QuoteOleDbValue(clave) + QStringLiteral(";Data Source=") +
                          QuoteOleDbValue(QStringLiteral("Oracle")) + QStringLiteral(";Extended Properties=") +
                          QuoteOleDbValue(QStringLiteral("UID=") + usuario) +
                          QStringLiteral(";Persist Security Info=False");
        QVERIFY2(oledb.Open(s), qPrintable(Volcado(oledb.errors())));
        QCOMPARE(UsuarioActual(oledb), usuario);

        // A password one character short is refused, so the one above really was checked.
        Connection wrong;
        // In the row with blanks this drops one trailing blank, so that blank is shown to count as
        // well.
        QVERIFY(!wrong.Open(CadenaOdbc(usuario, clave.chopped(1))));
        QCOMPARE(wrong.errors().Item(0).NativeError, 1017);
    }

    // A server that is shutting down, or up but not yet open to sessions: Oracle's 1033. A
    // throwaway cluster of this test's own.
    void serverNotAcceptingSessions() {
        // Directly under /tmp to keep the path short, because the cluster's socket lives below it.
        QTemporaryDir base(QStringLiteral("/tmp/ado-XXXXXX"));
        QVERIFY(base.isValid());
        // QTemporaryDir gives access to its owner alone. Mode 0755 lets a server that runs under
        // another account reach its folder.
        QVERIFY(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther));
        const QString dir = base.filePath(QStringLiteral("c"));
        const QString script = SourceDir() + QStringLiteral("/scripts/pg_cluster");
        QString out;
        QVERIFY2(
            Ejecutar(QStringLiteral("bash"), {script, QStringLiteral("start"), QStringLiteral("--fresh"), dir}, &out),
            qPrintable(out));
        // A failing QVERIFY returns at once, so the cluster is stopped by a destructor. The object
        // is declared after base and is destroyed before it, which stops the server before its
        // folder is removed.
        struct Stop {
            QString script, dir;
            ~Stop() { Ejecutar(QStringLiteral("bash"), {script, QStringLiteral("stop"), dir}); }
        } stop{script, dir};

        QFile pgpass(dir + QStringLiteral("/pgpass"));
        QVERIFY(pgpass.open(QIODevice::ReadOnly));
        // A pgpass line is host:port:database:user:password. Sections count from 0, so section 4
        // onwards is the password, up to the end of the line even if it has colons.
        const QString clave = QString::fromUtf8(pgpass.readLine()).trimmed().section(u':', 4);
        const QString cadena =
            CadenaOdbc(QStringLiteral("velto_admin"), clave,
                       QStringLiteral("Servername=") + QuoteOdbcValue(dir + QStringLiteral("/socket")));

        // A session held open makes a smart shutdown wait, refusing new sessions meanwhile.
        auto held = std::make_unique<Connection>();
        QVERIFY2(held->Open(cadena), qPrintable(Volcado(held->errors())));
        QVERIFY(held->Execute(QStringLiteral("SELECT 1")));
        QVERIFY2(Ejecutar(QStringLiteral("bash"), {script, QStringLiteral("bindir"), dir}, &out), qPrintable(out));
        const QString pgctl = out.trimmed() + QStringLiteral("/pg_ctl");
        // -W returns without waiting for the shutdown to finish. Waiting would block here, since
        // the held session is what keeps the server up.
        QVERIFY2(ComoServidor(pgctl,
                              {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-m"),
                               QStringLiteral("smart"), QStringLiteral("-W"), QStringLiteral("stop")},
                              &out),
                 qPrintable(out));
        ExpectRefusal(cadena, QStringLiteral("shutting down"));
        // The held session has to go first: the smart shutdown can end only when the last session
        // has left.
        held.reset();
        QVERIFY2(Ejecutar(QStringLiteral("bash"), {script, QStringLiteral("stop"), dir}, &out), qPrintable(out));

        // A standby without read-only sessions stays up and refuses every session.
        QFile signal(dir + QStringLiteral("/data/standby.signal"));
        // An empty file is enough. PostgreSQL starts as a standby when it finds standby.signal in
        // its data folder.
        QVERIFY(signal.open(QIODevice::WriteOnly));
        signal.close();
        QFile conf(dir + QStringLiteral("/data/postgresql.conf"));
        // Appended because the last value of a repeated setting in postgresql.conf is the one that
        // counts.
        QVERIFY(conf.open(QIODevice::Append));
        conf.write("hot_standby = off\n");
        conf.close();
        // No --fresh this time: the data folder just changed is the one that must come up.
        QVERIFY2(Ejecutar(QStringLiteral("bash"), {script, QStringLiteral("start"), dir}, &out), qPrintable(out));
        ExpectRefusal(cadena, QStringLiteral("not accepting connections"));
    }

private:
    // The server changes state some time after the command returns, so this tries every 50 ms for
    // up to 30 seconds. An open that succeeds or fails with other words is tried again; the first
    // failure with the expected words must carry 1033. Each try uses a new Connection, because an
    // open one would refuse to open again.
    static void ExpectRefusal(const QString &cadena, const QString &words) {
        QElapsedTimer timer;
        timer.start();
        QString last;
        while (timer.elapsed() < 30000) {
            Connection cn;
            if (!cn.Open(cadena)) {
                QCOMPARE(cn.errors().Count(), 1);
                const Error &e = cn.errors().Item(0);
                // Kept for the final message, which shows what the server was answering when time
                // ran out.
                last = e.Description;
                if (e.Description.contains(words)) {
                    QCOMPARE(e.NativeError, 1033);
                    QCOMPARE(e.SQLState, QStringLiteral("08001"));
                    return;
                }
            }
            QTest::qWait(50);
        }
        QFAIL(qPrintable(QStringLiteral("no refusal with \"%1\"; last: %2").arg(words, last)));
    }

    QTemporaryDir tmp_{QStringLiteral("/tmp/ado-XXXXXX")}; // short: socket paths are limited
    QString vacia_;
    QString rechazo_;
    int socket_ = -1;
};

QTEST_GUILESS_MAIN(TstAdoConexion)
#include "tst_AdoConexion.moc"
