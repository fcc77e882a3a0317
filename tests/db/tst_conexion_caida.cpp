// A server that cannot take connections: starting up or shutting down shows nothing (the user
// simply tries again), a server that is not there at all shows the generic message. The data
// source of this test points at a socket folder of its own, where a stand-in server answers.

#include "MensajesVistos.h"
#include "ServidorFalso.h"
#include "db/Conexion.h"
#include "platform/ado/Connection.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Each row makes one attempt, on the main or on the verifier connection. The session state is
// reset before and after it, so no row sees the connection or the flags of another.
class TestConexionCaida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { Glob_PpalGeneral.Reiniciar(); }
    void cleanup() { Glob_PpalGeneral.Reiniciar(); }

    void servidorQueNoAtiende_data();
    void servidorQueNoAtiende();

private:
    std::unique_ptr<QTemporaryDir> carpeta_;
};

// The driver manager keeps the data sources it has read, so the test's own one must be in
// place before the first connection of the process.
void TestConexionCaida::initTestCase()
{
    // A short template directly under /tmp: the socket's path is built on it, and Unix socket
    // paths are limited to about a hundred bytes.
    carpeta_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/velto-db-XXXXXX"));
    QVERIFY(carpeta_->isValid());
    QFile original(qEnvironmentVariable("ODBCINI"));
    QVERIFY2(original.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(original.fileName()));
    QString ini = QString::fromUtf8(original.readAll());
    // With the multiline option ^ and $ match at each line, so the replacement changes the
    // Servername lines and leaves the other settings as they were.
    static const QRegularExpression servidor(QStringLiteral("^Servername\\s*=.*$"),
                                             QRegularExpression::MultilineOption);
    // Without a match the replacement would change nothing, and the rows would run against the
    // server of the original file.
    QVERIFY(ini.contains(servidor));
    ini.replace(servidor, QStringLiteral("Servername = ") + carpeta_->path());
    const QString propio = carpeta_->filePath(QStringLiteral("odbc.ini"));
    QFile f(propio);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(ini.toUtf8());
    f.close();
    // Set after the file is closed, so that its whole text is on disk when the driver manager
    // looks for it.
    qputenv("ODBCINI", propio.toUtf8());
}

void TestConexionCaida::servidorQueNoAtiende_data()
{
    QTest::addColumn<bool>("escucha");
    QTest::addColumn<QByteArray>("sqlState");
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("verificador");
    QTest::addColumn<bool>("avisa");
    // Four server states for each of the two connections, eight rows in all.
    for (bool verificador : {false, true}) {
        const char *cual = verificador ? "verificador" : "principal";
        QTest::addRow("%s, arrancando", cual)
            << true << QByteArray("57P03") << QByteArray("the database system is starting up") << verificador << false;
        QTest::addRow("%s, cerrando", cual)
            << true << QByteArray("57P03") << QByteArray("the database system is shutting down") << verificador
            << false;
        // Nothing listens here, so there is no SQLSTATE or text to expect, but the user is told.
        QTest::addRow("%s, detenido", cual) << false << QByteArray() << QByteArray() << verificador << true;
        // Also refused during the start-up exchange, yet reported: being refused is not enough for
        // silence, which the 57P03 rows get.
        QTest::addRow("%s, sin lugar", cual)
            << true << QByteArray("53300") << QByteArray("sorry, too many clients already") << verificador << true;
    }
}

void TestConexionCaida::servidorQueNoAtiende()
{
    QFETCH(bool, escucha);
    QFETCH(QByteArray, sqlState);
    QFETCH(QByteArray, texto);
    QFETCH(bool, verificador);
    QFETCH(bool, avisa);

    std::unique_ptr<ServidorFalso> servidor;
    if (escucha) {
        // The port is part of the socket's name, .s.PGSQL.5432, and must agree with the one the
        // data source uses.
        servidor = std::make_unique<ServidorFalso>(carpeta_->path(), 5432);
        QVERIFY(servidor->Escuchando());
        servidor->Responder(sqlState, texto);
    }

    MensajesVistos mensajes;
    ado::Connection *cn = nullptr;
    if (verificador) {
        Conectarse2(QStringLiteral("usuario_verificador"), QStringLiteral("clave"));
        cn = Glob_PpalGeneral.gcnVerificador.get();
    } else {
        ConectarBase(QStringLiteral("JPEREZ"), QStringLiteral("clave"), QStringLiteral("2:"));
        cn = Glob_PpalGeneral.gcnConexion.get();
    }
    if (servidor)
        QVERIFY(servidor->Atendidos() >= 1);
    // The connection object exists even though opening failed, and its error list is empty whether
    // or not a message was shown.
    QVERIFY(cn && !cn->IsOpen());
    QCOMPARE(cn->errors().Count(), 0);
    QVERIFY(!Glob_PpalGeneral.gbConectado);
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
    if (!avisa) {
        QCOMPARE(mensajes.vistos.size(), 0);
        return;
    }
    QCOMPARE(mensajes.vistos.size(), 1);
    const MensajeVisto &m = mensajes.vistos.at(0);
    QCOMPARE(m.titulo, QString("ERROR"));
    // The dot also matches line breaks, because the driver's description may run over several
    // lines before the number.
    static const QRegularExpression generico(
        QStringLiteral("^.+\r Number: -?[0-9]+\r\rContáctese con el Administrador del Sistema$"),
        QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(generico.match(m.texto).hasMatch(), qPrintable(m.texto));
    if (!texto.isEmpty())
        QVERIFY2(m.texto.contains(QString::fromUtf8(texto)), qPrintable(m.texto));
}

QTEST_MAIN(TestConexionCaida)
#include "tst_conexion_caida.moc"
