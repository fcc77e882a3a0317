// The screen line of the workstation check on a real display, at the launcher's thresholds: the
// test runs on an Xvfb screen of the size CTest gives it, built with the status to expect.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

class TstDiagnosticoPantalla : public QObject {
    Q_OBJECT

private slots:
    void lineaDePantalla()
    {
        QProcess p;
        p.start(QStringLiteral(DIAG_PROGRAMA), {QStringLiteral("--json")});
        QVERIFY(p.waitForFinished(60000));
        QJsonObject pantalla;
        for (const QJsonValue &v : QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(u"checks").toArray()) {
            if (v.toObject().value(u"check").toString() == u"screen")
                pantalla = v.toObject();
        }
        QCOMPARE(pantalla.value(u"status").toString(), QStringLiteral(DIAG_ESTADO));
        QVERIFY2(pantalla.value(u"reason").toString().startsWith(QStringLiteral(DIAG_MEDIDA)),
                 qPrintable(pantalla.value(u"reason").toString()));
    }
};

QTEST_GUILESS_MAIN(TstDiagnosticoPantalla)
#include "tst_diagnostico_pantalla.moc"
