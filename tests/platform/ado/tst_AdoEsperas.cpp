// The bounds of the waits for the server: a server that accepts and never answers, one that
// stops after the login, one that stops during a statement, and a statement the server itself
// is slow with. Each call ends at its bound with an entry in the error list, and what comes
// after works again once the server answers.
#include "AdminAdo.h"

#include "platform/ado/ClientCodes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Timeouts.h"
#include "support/Intermediario.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace ado;
using namespace adoprueba;
using prueba::EscucharSinResponder;
using prueba::Intermediario;

namespace {

const QString kUsuario = QStringLiteral("ado_esperas");
const QString kClave = QStringLiteral("Clave-de-esperas-1");
constexpr int kPlazo = 2; // seconds, both bounds
constexpr int kGraciaCancelar = 2;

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
            mudo = EscucharSinResponder(carpeta);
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
