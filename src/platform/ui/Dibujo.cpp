#include "platform/ui/Dibujo.h"

#include "platform/ui/DibujoCrudo.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <cmath>

namespace ui {

namespace {

const QString kRaiz = QStringLiteral(":/velto/");
const QString kPre = QStringLiteral(":/velto/pre/");
constexpr int kTamanosIcono[] = {16, 32, 64, 128};

// The SVG through the image plugin, which brings its renderer in only when a picture is asked
// for at a ratio none was prerendered for.
QImage RenderizarSvgConPlugin(const QString &archivo, qreal ratio)
{
    QImageReader lector(archivo, "svg");
    const QSize natural = lector.size();
    if (!natural.isValid() || natural.isEmpty())
        return {};
    lector.setScaledSize(QSize(static_cast<int>(std::ceil(natural.width() * ratio)),
                               static_cast<int>(std::ceil(natural.height() * ratio))));
    const QImage imagen = lector.read();
    return imagen.isNull() ? imagen : imagen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Cargar(const QString &recurso, qreal ratio)
{
    for (int entero : {1, 2}) {
        if (!qFuzzyCompare(ratio, qreal(entero)))
            continue;
        QImage crudo = CargarCrudo(RecursoPrerenderizado(recurso, entero, QStringLiteral("raw")));
        if (!crudo.isNull())
            return crudo;
    }
    if (QFile::exists(recurso)) {
        QImage svg = RenderizarSvgConPlugin(recurso, ratio);
        if (!svg.isNull())
            return svg;
    }
    // No renderer for this ratio: the nearest prerendered picture, scaled.
    const QImage base = CargarCrudo(RecursoPrerenderizado(recurso, 1, QStringLiteral("raw")));
    if (base.isNull())
        return {};
    const QImage fuente = ratio > 1.0 ? CargarCrudo(RecursoPrerenderizado(recurso, 2, QStringLiteral("raw"))) : base;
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
    // Decoded once; every window shares it (its copies are one icon). Never destroyed: the
    // pixmaps must not outlive the application's end in a static destructor.
    static const QIcon *icono = [] {
        // The prerendered sizes, handed over decoded: a file given to the icon engine is probed
        // by every image plugin (each loaded for it), and no SVG is rendered at show().
        auto *nuevo = new QIcon;
        for (int lado : kTamanosIcono) {
            QImage imagen = CargarCrudo(kPre + QStringLiteral("icono_%1.raw").arg(lado));
            if (!imagen.isNull())
                nuevo->addPixmap(QPixmap::fromImage(std::move(imagen)));
        }
        if (nuevo->isNull() && QFile::exists(kRaiz + QStringLiteral("icono.svg")))
            *nuevo = QIcon(kRaiz + QStringLiteral("icono.svg"));
        return nuevo;
    }();
    return *icono;
}

} // namespace ui
