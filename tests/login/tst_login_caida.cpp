// A database that goes down while the login window is open: the attempt shows the generic
// message, the window stays usable, and a later attempt logs in once the server is back. The
// test runs its own throwaway cluster, so that stopping it disturbs no other test.

#include "EntornoLogin.h"

#include <QProcess>
#include <QRegularExpression>

#include <memory>

using loginprueba::Entorno;

namespace {

bool Cluster(const QString &accion, const QString &carpeta, QString &salida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/scripts/pg_cluster"), accion};
    if (accion == QLatin1String("start") && !QFile::exists(carpeta + QStringLiteral("/data/PG_VERSION")))
        args << QStringLiteral("--fresh");
    args << carpeta;
    p.start(QStringLiteral("bash"), args);
    const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    salida = QString::fromUtf8(p.readAll());
    return ok;
}

} // namespace

class TstLoginCaida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void servidorCaeDuranteElLogin();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString carpeta_;
};

// The driver manager reads the data sources once: the cluster's own must be in place before
// the first connection of the process.
void TstLoginCaida::initTestCase()
{
    dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/velto-login-XXXXXX"));
    QVERIFY(dir_->isValid());
    // The server may run as another account (postgres, when the tests run as root).
    QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    carpeta_ = dir_->filePath(QStringLiteral("pg"));
    QString salida;
    QVERIFY2(Cluster(QStringLiteral("start"), carpeta_, salida), qPrintable(salida));
    qputenv("ODBCSYSINI", (carpeta_ + QStringLiteral("/odbc")).toUtf8());
    qputenv("ODBCINI", (carpeta_ + QStringLiteral("/odbc/odbc.ini")).toUtf8());
    qputenv("VELTO_CONFIG", (carpeta_ + QStringLiteral("/velto.ini")).toUtf8());
    qputenv("PGHOST", (carpeta_ + QStringLiteral("/socket")).toUtf8());
    qputenv("PGPASSFILE", (carpeta_ + QStringLiteral("/pgpass")).toUtf8());
}

void TstLoginCaida::cleanupTestCase()
{
    QString salida;
    if (!carpeta_.isEmpty())
        Cluster(QStringLiteral("stop"), carpeta_, salida);
}

void TstLoginCaida::servidorCaeDuranteElLogin()
{
    Entorno e;
    e.MostrarLogin([&](frmLogin &l) {
        QVERIFY(Glob_PpalGeneral.gcnVerificador && Glob_PpalGeneral.gcnVerificador->IsOpen());
        l.textLoginName()->setFocus();
        Entorno::Teclear(l.textLoginName(), QStringLiteral("demo"));
        QTest::keyClick(l.textLoginName(), Qt::Key_Return);
        QCOMPARE(l.gsLegajoConectado, QStringLiteral("1001"));

        QString salida;
        QVERIFY2(Cluster(QStringLiteral("stop"), carpeta_, salida), qPrintable(salida));
        Entorno::Teclear(l.textPassword(), QStringLiteral("demo"));
        QTest::keyClick(l.textPassword(), Qt::Key_Return);

        QCOMPARE(e.mensajes.size(), 1);
        QCOMPARE(e.mensajes.at(0).titulo, QStringLiteral("ERROR"));
        static const QRegularExpression generico(
            QStringLiteral("^.+\r Number: -?[0-9]+\r\rContáctese con el Administrador del Sistema$"),
            QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(generico.match(e.mensajes.at(0).texto).hasMatch(), qPrintable(e.mensajes.at(0).texto));
        QVERIFY(!Glob_PpalGeneral.gbConectado);

        // Still usable: emptied for a new attempt, nothing more reported.
        QVERIFY(l.isVisible());
        QTRY_VERIFY(l.textPassword()->text().isEmpty() && !l.Timer1()->isActive());
        QTRY_COMPARE(QApplication::focusWidget(), l.textPassword());
        QCOMPARE(l.textLoginName()->text(), QStringLiteral("DEMO"));
        QVERIFY(l.textLoginName()->isEnabled());
        QCOMPARE(e.mensajes.size(), 1);

        QVERIFY2(Cluster(QStringLiteral("start"), carpeta_, salida), qPrintable(salida));
        Entorno::Teclear(l.textPassword(), QStringLiteral("demo"));
        QTest::keyClick(l.textPassword(), Qt::Key_Return);
        QVERIFY(!l.isVisible());
    });
    QCOMPARE(e.mensajes.size(), 1);
    QVERIFY(Glob_PpalGeneral.gbConectado);
    QVERIFY(!Glob_PpalGeneral.gcnVerificador); // the dead verifier connection was let go
    QCOMPARE(Glob_PpalGeneral.gsMunicipalidad, QStringLiteral("Municipalidad de San Telmo del Valle"));
    QCOMPARE(e.terminaciones, 0);
}

QTEST_MAIN(TstLoginCaida)
#include "tst_login_caida.moc"
