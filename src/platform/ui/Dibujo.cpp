#include "platform/ui/Dibujo.h"

#include "platform/ui/DibujoCrudo.h"
#include "platform/ui/RenderSvg.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QResource>

#include <cmath>

namespace ui {

namespace {

const QString kRaiz = QStringLiteral(":/velto/");
const QString kPre = QStringLiteral(":/velto/pre/");
constexpr int kTamanosIcono[] = {16, 32, 64, 128};

// The uncompressed picture, shown straight from the resource data; null when it is not
// embedded or is stored compressed.
QImage CargarCrudo(const QString &ruta)
{
    const QResource recurso(ruta);
    if (!recurso.isValid() || recurso.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return DecodificarCrudo(recurso.data(), recurso.size());
}

QImage Cargar(const QString &recurso, qreal ratio)
{
    if (qFuzzyCompare(ratio, 1.0)) {
        QImage crudo = CargarCrudo(RecursoPrerenderizado(recurso, 1, QStringLiteral("raw")));
        if (!crudo.isNull())
            return crudo;
    }
    for (int entero : {1, 2}) {
        if (!qFuzzyCompare(ratio, qreal(entero)))
            continue;
        QImage png(RecursoPrerenderizado(recurso, entero, QStringLiteral("png")));
        if (!png.isNull())
            return png.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (QFile::exists(recurso)) {
        QImage svg = RenderizarSvg(recurso, ratio);
        if (!svg.isNull())
            return svg;
    }
    // No renderer for this ratio: the nearest prerendered picture, scaled.
    const QImage base(RecursoPrerenderizado(recurso, 1, QStringLiteral("png")));
    if (base.isNull())
        return {};
    const QImage fuente = ratio > 1.0 ? QImage(RecursoPrerenderizado(recurso, 2, QStringLiteral("png"))) : base;
    const QSize tamano(static_cast<int>(std::ceil(base.width() * ratio)),
                       static_cast<int>(std::ceil(base.height() * ratio)));
    return (fuente.isNull() ? base : fuente)
        .scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QString RecursoPrerenderizado(const QString &recurso, int ratio, const QString &extension)
{
    QString nombre = recurso.startsWith(kRaiz) ? recurso.mid(kRaiz.size()) : recurso;
    if (nombre.endsWith(QLatin1String(".svg")))
        nombre.chop(4);
    return kPre + nombre + QLatin1Char('@') + QString::number(ratio) + QStringLiteral("x.") + extension;
}

QPixmap Dibujo(const QString &recurso, qreal ratio)
{
    if (recurso.isEmpty())
        return {};
    // The same pictures are asked for again on every hover: load each once per ratio.
    static QHash<QString, QPixmap> cache;
    const QString clave = recurso + QLatin1Char('@') + QString::number(ratio);
    const auto hallado = cache.constFind(clave);
    if (hallado != cache.constEnd())
        return *hallado;

    QImage imagen = Cargar(recurso, ratio);
    QPixmap dibujo;
    if (!imagen.isNull()) {
        imagen.setDevicePixelRatio(ratio);
        // Moved in: the pixmap takes the image's pixels (for the uncompressed background, the
        // resource data itself) instead of copying them.
        dibujo = QPixmap::fromImage(std::move(imagen));
    }
    cache.insert(clave, dibujo);
    return dibujo;
}

QIcon IconoPrograma()
{
    // Files at each size: the icon engine decodes them only when a size is asked for, and no
    // SVG is rendered at show().
    QIcon icono;
    for (int lado : kTamanosIcono) {
        const QString archivo = kPre + QStringLiteral("icono_%1.png").arg(lado);
        if (QFile::exists(archivo))
            icono.addFile(archivo, QSize(lado, lado));
    }
    if (icono.isNull() && QFile::exists(kRaiz + QStringLiteral("icono.svg")))
        icono = QIcon(kRaiz + QStringLiteral("icono.svg"));
    return icono;
}

} // namespace ui
