#include "platform/ui/Dibujo.h"

#include "platform/ui/RenderSvg.h"

#include <QFile>
#include <QHash>
#include <QImage>

#include <cmath>

namespace ui {

namespace {

const QString kRaiz = QStringLiteral(":/velto/");
const QString kPre = QStringLiteral(":/velto/pre/");
constexpr int kTamanosIcono[] = {16, 32, 64, 128};

QImage Cargar(const QString &recurso, qreal ratio)
{
    for (int entero : {1, 2}) {
        if (!qFuzzyCompare(ratio, qreal(entero)))
            continue;
        QImage png(RecursoPrerenderizado(recurso, entero, QStringLiteral("png")), "PNG");
        if (!png.isNull())
            return png.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (QFile::exists(recurso)) {
        QImage svg = RenderizarSvg(recurso, ratio);
        if (!svg.isNull())
            return svg;
    }
    // No renderer for this ratio: the nearest prerendered picture, scaled.
    const QImage base(RecursoPrerenderizado(recurso, 1, QStringLiteral("png")), "PNG");
    if (base.isNull())
        return {};
    const QImage fuente = ratio > 1.0 ? QImage(RecursoPrerenderizado(recurso, 2, QStringLiteral("png")), "PNG") : base;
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
        // Moved in: the pixmap takes the image's pixels instead of copying them.
        dibujo = QPixmap::fromImage(std::move(imagen));
    }
    cache.insert(clave, dibujo);
    return dibujo;
}

QIcon IconoPrograma()
{
    // The prerendered sizes, decoded as PNG by name: a file handed to the icon engine is probed
    // by every image plugin (each loaded for it), and no SVG is rendered at show().
    QIcon icono;
    for (int lado : kTamanosIcono) {
        const QImage imagen(kPre + QStringLiteral("icono_%1.png").arg(lado), "PNG");
        if (!imagen.isNull())
            icono.addPixmap(QPixmap::fromImage(imagen));
    }
    if (icono.isNull() && QFile::exists(kRaiz + QStringLiteral("icono.svg")))
        icono = QIcon(kRaiz + QStringLiteral("icono.svg"));
    return icono;
}

} // namespace ui
