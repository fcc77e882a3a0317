// The bounds of the waits for the server: a server that accepts and never answers, one that
// stops after the login, one that stops during a statement, and a statement the server itself
// is slow with. Each call ends at its bound with an entry in the error list, and what comes
// after works again once the server answers.
#include "AdminAdo.h"

#include "platform/ado/ClientCodes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Timeouts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ado;
using namespace adoprueba;

namespace {

const QString kUsuario = QStringLiteral("ado_esperas");
const QString kClave = QStringLiteral("Clave-de-esperas-1");
constexpr int kPlazo = 2; // seconds, both bounds
constexpr int kGraciaCancelar = 2;

int Escuchar(const QString &carpeta) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(carpeta + QStringLiteral("/.s.PGSQL.5432"));
    qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
    ::unlink(path.constData());
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(s, 16) != 0)
        return -1;
    return s;
}

int ConectarA(const QByteArray &path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
    if (::connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// A pass-through to the private server's socket. Detenido: as a stopped process, it neither
// accepts nor passes anything on (what is sent waits in the kernel). DetenerTrasLogin: it stops
// by itself once the server has accepted a login (AuthenticationOk has gone through).
class Intermediario {
public:
    enum class Modo { Pasa, DetenerTrasLogin, Detenido };

    Intermediario(const QString &carpeta, const QByteArray &servidor) : servidor_(servidor) {
        escucha_ = Escuchar(carpeta);
        hilo_ = std::thread([this] { Bucle(); });
    }
    ~Intermediario() {
        fin_ = true;
        hilo_.join();
        for (auto &[a, b] : pares_) {
            ::close(a);
            ::close(b);
        }
        ::close(escucha_);
    }
    bool Listo() const { return escucha_ >= 0; }
    void FijarModo(Modo m) { modo_ = m; }

private:
    void Bucle() {
        static const char kLoginAceptado[] = {'R', 0, 0, 0, 8, 0, 0, 0, 0};
        std::vector<char> buffer(1 << 16);
        while (!fin_) {
            std::vector<pollfd> fds;
            const bool detenido = modo_ == Modo::Detenido;
            fds.push_back({escucha_, static_cast<short>(detenido ? 0 : POLLIN), 0});
            for (auto &[cliente, servidor] : pares_) {
                fds.push_back({cliente, static_cast<short>(detenido ? 0 : POLLIN), 0});
                fds.push_back({servidor, static_cast<short>(detenido ? 0 : POLLIN), 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
                const int s = c >= 0 ? ConectarA(servidor_) : -1;
                if (s >= 0)
                    pares_.push_back({c, s});
                else if (c >= 0)
                    ::close(c);
            }
            for (std::size_t i = 0; i < pares_.size(); ++i) {
                for (int lado = 0; lado < 2; ++lado) {
                    if (!(fds[1 + 2 * i + lado].revents & (POLLIN | POLLHUP)) || modo_ == Modo::Detenido)
                        continue;
                    const int desde = lado == 0 ? pares_[i].first : pares_[i].second;
                    const int hacia = lado == 0 ? pares_[i].second : pares_[i].first;
                    const ssize_t n = ::read(desde, buffer.data(), buffer.size());
                    if (n <= 0) {
                        ::shutdown(hacia, SHUT_WR);
                        continue;
                    }
                    ssize_t pasar = n;
                    if (lado == 1 && modo_ == Modo::DetenerTrasLogin) {
                        const auto it = std::search(buffer.begin(), buffer.begin() + n, std::begin(kLoginAceptado),
                                                    std::end(kLoginAceptado));
                        if (it != buffer.begin() + n) {
                            pasar = (it - buffer.begin()) + static_cast<ssize_t>(sizeof kLoginAceptado);
                            modo_ = Modo::Detenido;
                        }
                    }
                    for (ssize_t hecho = 0; hecho < pasar;) {
                        const ssize_t w = ::write(hacia, buffer.data() + hecho, static_cast<std::size_t>(pasar - hecho));
                        if (w <= 0)
                            break;
                        hecho += w;
                    }
                }
            }
        }
    }

    QByteArray servidor_;
    int escucha_ = -1;
    std::vector<std::pair<int, int>> pares_;
    std::atomic<Modo> modo_{Modo::Pasa};
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

QString Cadena(const QString &carpetaServidor) {
    return CadenaOdbc(kUsuario, kClave, QStringLiteral("Servername=") + carpetaServidor);
}

// The call took its bound, and not much more.
#define QVERIFY_EN_PLAZO(reloj, segundos)                                                                  \
    QVERIFY2((reloj).elapsed() >= (segundos)*1000 - 300 && (reloj).elapsed() <= (segundos)*1000 + 1500,    \
             qPrintable(QStringLiteral("%1 ms").arg((reloj).elapsed())))

} // namespace

class TstAdoEsperas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(CrearCuenta(kUsuario, kClave, &error), qPrintable(error));
        QVERIFY(tmp_.isValid());
        // The installation's settings with both bounds short.
        QFile original(qEnvironmentVariable("VELTO_CONFIG"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray ini = original.readAll();
        ini.replace("[database]\n", QStringLiteral("[database]\nconnection_timeout = %1\ncommand_timeout = %1\n")
                                        .arg(kPlazo)
                                        .toUtf8());
        QFile copia(tmp_.filePath(QStringLiteral("velto.ini")));
        QVERIFY(copia.open(QIODevice::WriteOnly) && copia.write(ini) == ini.size());
        copia.close();
        qputenv("VELTO_CONFIG", QFile::encodeName(copia.fileName()));
        QCOMPARE(ConnectionTimeout().count(), kPlazo);
        QCOMPARE(CommandTimeout().count(), kPlazo);
        servidor_ = QFile::encodeName(qEnvironmentVariable("PGHOST") + QStringLiteral("/.s.PGSQL.5432"));
    }

    void conexionSinRespuesta_data() {
        QTest::addColumn<bool>("traslogin");
        QTest::newRow("accepts and never answers") << false;
        QTest::newRow("stops after the login") << true;
    }

    // The driver's own set-up after the login has no time-out of its own: the bound is the
    // waiting side's.
    void conexionSinRespuesta() {
        QFETCH(bool, traslogin);
        const QString carpeta = tmp_.filePath(traslogin ? QStringLiteral("tras") : QStringLiteral("mudo"));
        QVERIFY(QDir().mkpath(carpeta));
        std::unique_ptr<Intermediario> intermediario;
        int mudo = -1;
        if (traslogin) {
            intermediario = std::make_unique<Intermediario>(carpeta, servidor_);
            QVERIFY(intermediario->Listo());
            intermediario->FijarModo(Intermediario::Modo::DetenerTrasLogin);
        } else {
            mudo = Escuchar(carpeta);
            QVERIFY(mudo >= 0);
        }
        Connection cn;
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!cn.Open(Cadena(carpeta)));
        QVERIFY_EN_PLAZO(reloj, kPlazo);
        QVERIFY(!cn.IsOpen());
        QVERIFY2(!cn.errors().empty(), "no entry for the failure");
        if (traslogin) {
            QCOMPARE(cn.errors().Item(0).Number, codes::kTimeout);
            QCOMPARE(cn.errors().Item(0).NativeError, 0);
        }
        if (mudo >= 0)
            ::close(mudo);

        // Once the server answers, the same object opens.
        if (intermediario)
            intermediario->FijarModo(Intermediario::Modo::Pasa);
        Connection otra;
        QVERIFY2(otra.Open(Cadena(traslogin ? carpeta : qEnvironmentVariable("PGHOST"))), qPrintable(Volcado(otra.errors())));
    }

    // A server (or link) that stops answering in the middle of a statement: the cancel cannot
    // reach it either, and the connection is given up; its handle is no longer the caller's.
    void sentenciaSinRespuesta() {
        const QString carpeta = tmp_.filePath(QStringLiteral("detenido"));
        QVERIFY(QDir().mkpath(carpeta));
        Intermediario intermediario(carpeta, servidor_);
        QVERIFY(intermediario.Listo());
        Connection cn;
        QVERIFY2(cn.Open(Cadena(carpeta)), qPrintable(Volcado(cn.errors())));
        QVERIFY(cn.Execute(QStringLiteral("CREATE TEMP TABLE marca (x int)")));

        intermediario.FijarModo(Intermediario::Modo::Detenido);
        Recordset rs;
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!rs.Open(QStringLiteral("SELECT 1"), cn));
        QVERIFY_EN_PLAZO(reloj, kPlazo + kGraciaCancelar);
        QVERIFY(!rs.IsOpen());
        QCOMPARE(cn.errors().Count(), 1);
        QCOMPARE(cn.errors().Item(0).Number, codes::kTimeout);
        QCOMPARE(cn.errors().Item(0).NativeError, 1013);
        QVERIFY(!cn.IsOpen());
        // Later calls fail at once, as on any closed connection; closing costs nothing.
        reloj.restart();
        QVERIFY(!cn.Execute(QStringLiteral("SELECT 1")));
        cn.Close();
        QVERIFY(reloj.elapsed() < 500);

        intermediario.FijarModo(Intermediario::Modo::Pasa);
        QVERIFY2(cn.Open(Cadena(carpeta)), qPrintable(Volcado(cn.errors())));
        QVERIFY(cn.Execute(QStringLiteral("SELECT 1")));
    }

    // A statement the server is slow with is cancelled at the bound: the server's answer to the
    // cancel is the failure (Oracle's 1013), and the connection goes on.
    void sentenciaLentaCancelada() {
        Connection cn;
        QVERIFY2(cn.Open(Cadena(qEnvironmentVariable("PGHOST"))), qPrintable(Volcado(cn.errors())));
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!cn.Execute(QStringLiteral("SELECT pg_sleep(20)")));
        QVERIFY_EN_PLAZO(reloj, kPlazo);
        QCOMPARE(cn.errors().Item(0).NativeError, 1013);
        QVERIFY(cn.IsOpen());
        Recordset rs;
        QVERIFY2(rs.Open(QStringLiteral("SELECT 41 + 1"), cn), qPrintable(Volcado(cn.errors())));
        QCOMPARE(rs.Fields(0).toInt(), 42);
    }

private:
    QTemporaryDir tmp_;
    QByteArray servidor_;
};

QTEST_GUILESS_MAIN(TstAdoEsperas)
#include "tst_AdoEsperas.moc"
