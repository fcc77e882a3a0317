// The artwork rendered at build time: the same pixels as the SVG rendered on screen, and the
// loading that picks the prerendered picture for the device pixel ratio.

#include "platform/ui/Dibujo.h"
#include "platform/ui/DibujoCrudo.h"
#include "platform/ui/DibujoEnFranjas.h"
#include "platform/ui/RenderSvg.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QResource>
#include <QtTest>

namespace {

// The prerendered PNG files of the build, which also holds those not embedded in this one.
QString Prerenderizado(const QString &base, const QString &sufijo)
{
    return QStringLiteral(VELTO_PRE_DIR "/") + base + sufijo;
}

// Pixels compared in one format; the number of those that differ.
qsizetype Diferentes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qsizetype n = 0;
    for (int fila = 0; fila < x.height(); ++fila) {
        const auto *px = reinterpret_cast<const QRgb *>(x.constScanLine(fila));
        const auto *py = reinterpret_cast<const QRgb *>(y.constScanLine(fila));
        for (int col = 0; col < x.width(); ++col)
            n += px[col] != py[col];
    }
    return n;
}

} // namespace

class TstDibujo : public QObject {
    Q_OBJECT

private slots:
    void prerenderizadoIgualAlSvg_data()
    {
        QTest::addColumn<QString>("base");
        for (const QString &archivo : QStringLiteral(VELTO_ART_FILES).split(QLatin1Char(','))) {
            const QString base = archivo.chopped(4);
            QTest::newRow(qPrintable(base)) << base;
        }
    }

    // Every picture at 1× and 2×, decoded as the program decodes it, has the pixels of the SVG
    // rendered at run time: the PNG round trip of premultiplied pixels loses nothing.
    void prerenderizadoIgualAlSvg()
    {
        QFETCH(QString, base);
        const QString svg = QStringLiteral(VELTO_SOURCE_DIR "/resources/") + base + QStringLiteral(".svg");
        if (!ui::HaySvg())
            QSKIP("no SVG renderer in this build");
        for (int ratio : {1, 2}) {
            const QImage png(Prerenderizado(base, QStringLiteral("@%1x.png").arg(ratio)));
            QVERIFY2(!png.isNull(), qPrintable(base));
            QCOMPARE(Diferentes(png, ui::RenderizarSvg(svg, ratio)), 0);
        }
    }

    // What the windows are given, through every route of the loading: the PNG or the SVG at 1×
    // and 2×, and a ratio with no picture of its own.
    void dibujoSegunRatio_data()
    {
        QTest::addColumn<QString>("recurso");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixeles");
        QTest::newRow("fondo 1") << ":/velto/fondo.svg" << 1.0 << QSize(960, 600);
        QTest::newRow("fondo 2") << ":/velto/fondo.svg" << 2.0 << QSize(1920, 1200);
        QTest::newRow("fondo 1.25") << ":/velto/fondo.svg" << 1.25 << QSize(1200, 750);
        QTest::newRow("baldosa 1") << ":/velto/modulos/PRE.svg" << 1.0 << QSize(400, 40);
        QTest::newRow("baldosa 1.5") << ":/velto/modulos/PRE_gris.svg" << 1.5 << QSize(600, 60);
        QTest::newRow("enlace 2") << ":/velto/links/zurpa.svg" << 2.0 << QSize(168, 54);
        QTest::newRow("icono de caja 1") << ":/velto/msgbox/error.svg" << 1.0 << QSize(32, 32);
        QTest::newRow("icono de caja 1.5") << ":/velto/msgbox/pregunta.svg" << 1.5 << QSize(48, 48);
    }

    void dibujoSegunRatio()
    {
        QFETCH(QString, recurso);
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixeles);
        const QPixmap dibujo = ui::Dibujo(recurso, ratio);
        QCOMPARE(dibujo.size(), pixeles);
        QCOMPARE(dibujo.devicePixelRatio(), ratio);
        const QString base = recurso.mid(8).chopped(4);
        if (ui::HaySvg()) {
            // Rendered exactly as before the pictures were prerendered.
            const QString svg = QStringLiteral(VELTO_SOURCE_DIR "/resources/") + base + QStringLiteral(".svg");
            QCOMPARE(Diferentes(dibujo.toImage(), ui::RenderizarSvg(svg, ratio)), 0);
        } else if (ratio == 1.0 || ratio == 2.0) {
            const QImage png(Prerenderizado(base, QStringLiteral("@%1x.png").arg(int(ratio))));
            QCOMPARE(Diferentes(dibujo.toImage(), png), 0);
        }
        // Asked again, the same pixels without loading them again.
        QCOMPARE(ui::Dibujo(recurso, ratio).cacheKey(), dibujo.cacheKey());
    }

    void dibujoAusente()
    {
        QVERIFY(ui::Dibujo(QString(), 1.0).isNull());
        QVERIFY(ui::Dibujo(QStringLiteral(":/velto/modulos/XXX.svg"), 1.0).isNull());
        QVERIFY(ui::Dibujo(QStringLiteral(":/velto/modulos/XXX.svg"), 1.5).isNull());
    }

    // The background at 1× is drawn from its strips, never loaded whole: painted over any part
    // of a box larger than the picture, it gives the pixels of the whole picture drawn with its
    // last column and row drawn out, and leaves the rest of the box as it was.
    void fondoEnFranjas_data()
    {
        QTest::addColumn<QRect>("parte");
        QTest::newRow("todo") << QRect(0, 0, 965, 605);
        QTest::newRow("una fila de la primera franja") << QRect(100, 3, 300, 1);
        QTest::newRow("entre dos franjas") << QRect(500, 15, 200, 10);
        QTest::newRow("borde derecho") << QRect(958, 0, 7, 605);
        QTest::newRow("borde inferior") << QRect(0, 598, 965, 7);
        QTest::newRow("esquina") << QRect(962, 602, 3, 3);
    }

    void fondoEnFranjas()
    {
        QFETCH(QRect, parte);
        const QString fondo = QStringLiteral(":/velto/fondo.svg");
        const ui::DibujoEnFranjas franjas = ui::DibujoEnFranjas::De(fondo, 1.0);
        QVERIFY(!franjas.isNull());
        QCOMPARE(franjas.size(), QSize(960, 600));
        QVERIFY(ui::DibujoEnFranjas::De(fondo, 2.0).isNull());
        QVERIFY(ui::DibujoEnFranjas::De(QStringLiteral(":/velto/modulos/PRE.svg"), 1.0).isNull());

        const QImage png(Prerenderizado(QStringLiteral("fondo"), QStringLiteral("@1x.png")));
        QVERIFY(!png.isNull());
        const QRect caja(0, 0, 965, 605);
        QImage esperada(caja.size(), QImage::Format_RGB32);
        esperada.fill(Qt::magenta);
        {
            QPainter p(&esperada);
            p.setClipRect(parte);
            p.drawImage(0, 0, png);
            p.drawImage(QRect(960, 0, 5, 600), png, QRect(959, 0, 1, 600));
            p.drawImage(QRect(0, 600, 960, 5), png, QRect(0, 599, 960, 1));
            p.drawImage(QRect(960, 600, 5, 5), png, QRect(959, 599, 1, 1));
        }
        QImage pintada(caja.size(), QImage::Format_RGB32);
        pintada.fill(Qt::magenta);
        {
            QPainter p(&pintada);
            p.setClipRect(parte);
            franjas.Pintar(p, QRegion(parte), caja);
        }
        QCOMPARE(Diferentes(pintada, esperada), 0);
    }

    // The strips stay compressed in the program: only the strip being drawn is decoded.
    void franjasComprimidas()
    {
        for (int i = 0;; ++i) {
            const QResource franja(ui::RecursoPrerenderizado(QStringLiteral(":/velto/fondo.svg"), 1,
                                                             ui::ExtensionFranja(i)));
            if (!franja.isValid()) {
                QCOMPARE(i, ui::DibujoEnFranjas::De(QStringLiteral(":/velto/fondo.svg"), 1.0).size().height() / 20);
                break;
            }
            QVERIFY(franja.compressionAlgorithm() != QResource::NoCompression);
        }
    }

    void indiceMalFormado_data()
    {
        QTest::addColumn<QByteArray>("datos");
        const QByteArray bueno = ui::CodificarIndiceFranjas({960, 600, 20, 30});
        QVERIFY(ui::DecodificarIndiceFranjas(bueno).cuenta == 30);
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("otra marca") << QByteArray("XFRJ") + bueno.mid(4);
        QTest::newRow("corto") << bueno.chopped(1);
        QTest::newRow("franjas de más") << ui::CodificarIndiceFranjas({960, 600, 20, 31});
        QTest::newRow("franjas de menos") << ui::CodificarIndiceFranjas({960, 600, 20, 29});
        QTest::newRow("sin filas") << ui::CodificarIndiceFranjas({960, 600, 0, 30});
        QTest::newRow("enorme") << ui::CodificarIndiceFranjas({40000, 600, 20, 30});
    }

    void indiceMalFormado()
    {
        QFETCH(QByteArray, datos);
        QCOMPARE(ui::DecodificarIndiceFranjas(datos).cuenta, 0);
    }

    void icono()
    {
        const QIcon icono = ui::IconoPrograma();
        QVERIFY(!icono.isNull());
        const QList<QSize> tamanos = icono.availableSizes();
        QCOMPARE(tamanos, (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
        if (!ui::HaySvg())
            return;
        // The sizes the window system is given are those it rendered from the SVG before.
        const QIcon svg(QStringLiteral(VELTO_SOURCE_DIR "/resources/icono.svg"));
        for (const QSize &t : tamanos)
            QCOMPARE(Diferentes(icono.pixmap(t).toImage(), svg.pixmap(t).toImage()), 0);
    }

    void crudoMalFormado_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QImage dos(2, 1, QImage::Format_RGB32);
        dos.fill(Qt::red);
        const QByteArray bueno = ui::CodificarCrudo(dos);
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("sólo media cabecera") << bueno.left(8);
        QTest::newRow("otra marca") << QByteArray("XRAW") + bueno.mid(4);
        QTest::newRow("falta un píxel") << bueno.chopped(4);
        QTest::newRow("sobra un píxel") << bueno + QByteArray(4, '\0');
        QByteArray formato = bueno;
        formato[12] = char(QImage::Format_Indexed8);
        QTest::newRow("formato de 8 bits") << formato;
        QByteArray ancho = bueno;
        ancho[4] = 0;
        QTest::newRow("ancho cero") << ancho;
    }

    void crudoMalFormado()
    {
        QFETCH(QByteArray, datos);
        QVERIFY(ui::DecodificarCrudo(reinterpret_cast<const uchar *>(datos.constData()), datos.size()).isNull());
    }

    void crudoIdaYVuelta()
    {
        QImage imagen(3, 2, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(qRgba(10, 20, 30, 40));
        imagen.setPixel(2, 1, qRgba(1, 2, 3, 255));
        // One byte in front: rows that do not start on a 4-byte boundary are copied, not refused.
        const QByteArray datos = QByteArray(1, '\0') + ui::CodificarCrudo(imagen);
        const QImage leida =
            ui::DecodificarCrudo(reinterpret_cast<const uchar *>(datos.constData()) + 1, datos.size() - 1);
        QCOMPARE(leida.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(Diferentes(leida, imagen), 0);
    }
};

QTEST_MAIN(TstDibujo)
#include "tst_dibujo.moc"
