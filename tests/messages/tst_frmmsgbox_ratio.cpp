// The message box window at a device pixel ratio of 2: the program's icon on its title bar, as
// every other window, and its picture drawn for that ratio rather than a 32 x 32 one enlarged.

#include "messages/frmMsgBox.h"
#include "platform/ui/Dibujo.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

class TstFrmMsgBoxRatio : public QObject {
    Q_OBJECT
private slots:
    void iconoYDibujoA2x_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("recurso");
        QTest::newRow("error") << 16 << ":/velto/msgbox/error.svg";
        QTest::newRow("information") << 64 << ":/velto/msgbox/informacion.svg";
    }
    void iconoYDibujoA2x()
    {
        QFETCH(int, tipo);
        QFETCH(QString, recurso);
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        frmMsgBox &caja = frmMsgBox::Instancia();
        caja.Mensaje = QStringLiteral("Mensaje");
        caja.titulo = QStringLiteral("Título");
        caja.TipoBotones = 0;
        caja.TipoMensaje = static_cast<std::int16_t>(tipo);
        QImage icono, dibujo;
        qreal ratio = 0;
        frmMsgBox::ResponderEnTests([&](frmMsgBox &c) {
            icono = c.windowIcon().pixmap(QSize(32, 32), 2.0).toImage();
            const QPixmap p = c.PICTipo()->pixmap();
            ratio = p.devicePixelRatio();
            dibujo = p.toImage();
        });
        caja.MostrarModal();
        frmMsgBox::ResponderEnTests(nullptr);
        caja.Unload();

        QVERIFY(!icono.isNull());
        QCOMPARE(icono.convertToFormat(QImage::Format_ARGB32),
                 ui::IconoPrograma().pixmap(QSize(32, 32), 2.0).toImage().convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(ratio, 2.0);
        QCOMPARE(dibujo.size(), QSize(64, 64));
        QCOMPARE(dibujo.convertToFormat(QImage::Format_ARGB32),
                 ui::Dibujo(recurso, 2.0).toImage().convertToFormat(QImage::Format_ARGB32));
        // Drawn for the ratio: not the 1x picture made twice as large.
        const QImage agrandado = ui::Dibujo(recurso, 1.0)
                                     .toImage()
                                     .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                     .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(dibujo.convertToFormat(QImage::Format_ARGB32) != agrandado);
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TstFrmMsgBoxRatio t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_frmmsgbox_ratio.moc"
