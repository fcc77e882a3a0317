// The start-up on a real screen of 799 x 599 pixels, too small both ways.

#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "startup/Inicio.h"
#include "session/Glob_PpalGeneral.h"
#include "session/RequisitosPuesto.h"
#include "session/TerminarPrograma.h"

#include <QApplication>
#include <QtTest>

// Runs the start-up sequence on a screen that fails the resolution check and records the message
// boxes and the requests to terminate. The two rows differ only in the free disk figure, which
// shows that the disk check comes first and that its failure keeps the screen message away. The
// display must already measure 799 x 599 when the test starts.
class TstInicioPantalla : public QObject {
    Q_OBJECT
private slots:
    void orden_data()
    {
        QTest::addColumn<qulonglong>("libres");
        QTest::addColumn<QStringList>("mensajes");
        const QString pantalla =
            QStringLiteral("La resolición para el buen funcionamiento del sistema, no es la requerida (800x600)");
        // Both checks fail: only the disk message, which comes first.
        QTest::newRow("disk and screen fail")
            << qulonglong(kEspacioDiscoRequerido - 1)
            << QStringList{QStringLiteral("Error|El espacio en ") + QString::fromStdString(os::TempFolder()) +
                           QStringLiteral(" para el buen funcionamiento del sistema, no es el requerido (110M)")};
        // This figure just meets the disk limit, so only the screen message is left.
        QTest::newRow("screen fails") << qulonglong(kEspacioDiscoRequerido)
                                      << QStringList{QStringLiteral("Error|") + pantalla};
    }
    void orden()
    {
        QFETCH(qulonglong, libres);
        QFETCH(QStringList, mensajes);
        // On any other screen size the rows would prove nothing, so the case stops here.
        QCOMPARE(ui::TamanoPantalla(), QSize(799, 599));
        QVERIFY(!ResolucionSuficiente());

        Glob_PpalGeneral.Reiniciar();
        QStringList vistos;
        QList<int> estilos;
        int terminaciones = 0;
        os::SetTotalFreeBytesForTests([&](const std::string &) { return std::uint64_t(libres); });
        ui::ResponderMessageBoxEnTests([&](const ui::MessageBoxMostrado &m) {
            // Title and text are joined so that one comparison covers both.
            vistos.append(m.titulo + QLatin1Char('|') + m.texto);
            estilos.append(m.estilo);
            return int(ui::IDOK);
        });
        FijarTerminacionEnTests([&] { ++terminaciones; });

        PuntoDeEntrada();

        QCOMPARE(vistos, mensajes);
        QCOMPARE(estilos, QList<int>{16});
        QCOMPARE(terminaciones, 1);
        // Hidden windows may exist; none may be showing.
        for (const QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
};

QTEST_MAIN(TstInicioPantalla)
#include "tst_inicio_pantalla.moc"
