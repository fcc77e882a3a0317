// Renders one SVG picture of the artwork ahead of time, for the program to embed:
//   <out>@1x.png, <out>@2x.png      the picture at its natural size at 1× and 2×
//   <out>@1x.raw, <out>@2x.raw      the same pictures uncompressed (DibujoCrudo.h), to embed
//   <out>@1x.franjas, <out>@1x.franja-NN.raw, <out>@1x.columna.raw, <out>@1x.fila.raw
//                 (--franjas K)     the same 1× picture cut into K horizontal strips, each a
//                                   picture of its own, their index, and the picture's last
//                                   column and row (DibujoCrudo.h)
//   <out>_<n>.png, <out>_<n>.raw (--icon n,...)    square icon sizes
// The pixels come from the same function the program renders SVG with at run time.
//
// usage: velto_prerender [--franjas K] [--icon n,n,...] <picture.svg> <out>   exit status 1 on failure

#include "platform/ui/DibujoCrudo.h"
#include "platform/ui/RenderSvg.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

bool Fallo(const QString &texto)
{
    std::fprintf(stderr, "velto_prerender: %s\n", qPrintable(texto));
    return false;
}

bool GuardarPng(const QImage &imagen, const QString &archivo)
{
    QSaveFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly) || !imagen.save(&salida, "PNG") || !salida.commit())
        return Fallo(QStringLiteral("cannot write ") + archivo);
    return true;
}

bool Guardar(const QByteArray &datos, const QString &archivo)
{
    QSaveFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly) || salida.write(datos) < 0 || !salida.commit())
        return Fallo(QStringLiteral("cannot write ") + archivo);
    return true;
}

// Opaque pictures are stored without alpha: the same pixels, and the display's own format.
QImage FormatoCrudo(const QImage &imagen)
{
    bool opaca = true;
    for (int y = 0; y < imagen.height() && opaca; ++y) {
        const auto *fila = reinterpret_cast<const QRgb *>(imagen.constScanLine(y));
        for (int x = 0; x < imagen.width(); ++x) {
            if (qAlpha(fila[x]) != 255) {
                opaca = false;
                break;
            }
        }
    }
    return opaca ? imagen.convertToFormat(QImage::Format_RGB32) : imagen;
}

bool GuardarCrudo(const QImage &imagen, const QString &archivo)
{
    return Guardar(ui::CodificarCrudo(FormatoCrudo(imagen)), archivo);
}

bool GuardarFranjas(const QImage &imagen, int cuenta, const QString &salida)
{
    const QImage crudo = FormatoCrudo(imagen);
    const int filas = (crudo.height() + cuenta - 1) / cuenta;
    if (filas * (cuenta - 1) >= crudo.height())
        return Fallo(QStringLiteral("%1 strips leave some empty").arg(cuenta));
    for (int i = 0; i < cuenta; ++i) {
        const QImage franja = crudo.copy(0, i * filas, crudo.width(), std::min(filas, crudo.height() - i * filas));
        if (!Guardar(ui::CodificarCrudo(franja), salida + QStringLiteral("@1x.") + ui::ExtensionFranja(i)))
            return false;
    }
    const QString base = salida + QStringLiteral("@1x.");
    return Guardar(ui::CodificarCrudo(crudo.copy(crudo.width() - 1, 0, 1, crudo.height())),
                   base + ui::ExtensionUltimaColumna()) &&
           Guardar(ui::CodificarCrudo(crudo.copy(0, crudo.height() - 1, crudo.width(), 1)),
                   base + ui::ExtensionUltimaFila()) &&
           Guardar(ui::CodificarIndiceFranjas({crudo.width(), crudo.height(), filas, cuenta}),
                   base + ui::ExtensionIndiceFranjas());
}

bool Prerenderizar(const QStringList &args)
{
    int franjas = 0;
    QList<int> iconos;
    QStringList posicionales;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--franjas") && i + 1 < args.size()) {
            bool ok = false;
            franjas = args[++i].toInt(&ok);
            if (!ok || franjas <= 0)
                return Fallo(QStringLiteral("bad strip count ") + args[i]);
        } else if (args[i] == QLatin1String("--icon") && i + 1 < args.size()) {
            for (const QString &n : args[++i].split(QLatin1Char(','))) {
                bool ok = false;
                const int lado = n.toInt(&ok);
                if (!ok || lado <= 0)
                    return Fallo(QStringLiteral("bad icon size ") + n);
                iconos.append(lado);
            }
        } else {
            posicionales.append(args[i]);
        }
    }
    if (posicionales.size() != 2)
        return Fallo(QStringLiteral("usage: velto_prerender [--franjas K] [--icon n,n,...] <picture.svg> <out>"));
    const QString &svg = posicionales[0];
    const QString &salida = posicionales[1];

    const QImage uno = ui::RenderizarSvg(svg, 1.0);
    if (uno.isNull())
        return Fallo(QStringLiteral("cannot render ") + svg);
    const QImage dos = ui::RenderizarSvg(svg, 2.0);
    if (!GuardarPng(uno, salida + QStringLiteral("@1x.png")) || !GuardarPng(dos, salida + QStringLiteral("@2x.png")) ||
        !GuardarCrudo(uno, salida + QStringLiteral("@1x.raw")) || !GuardarCrudo(dos, salida + QStringLiteral("@2x.raw")))
        return false;
    if (franjas > 0 && !GuardarFranjas(uno, franjas, salida))
        return false;
    for (int lado : iconos) {
        const QImage icono = ui::RenderizarSvg(svg, qreal(lado) / uno.width());
        if (!GuardarPng(icono, salida + QStringLiteral("_%1.png").arg(lado)) ||
            !GuardarCrudo(icono, salida + QStringLiteral("_%1.raw").arg(lado)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // No display is needed at build time.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return Prerenderizar(app.arguments().mid(1)) ? EXIT_SUCCESS : EXIT_FAILURE;
}
