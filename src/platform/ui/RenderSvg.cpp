/*
 * Draws SVG files with QSvgRenderer, defining the same two functions that RenderSinSvg.cpp answers
 * with null and false.
 */
#include "platform/ui/RenderSvg.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace ui {

QImage RenderizarSvg(const QString &archivo, qreal ratio)
{
    QSvgRenderer svg(archivo);
    if (!svg.isValid() || svg.defaultSize().isEmpty())
        return {};
    const QSize natural = svg.defaultSize();
    QImage imagen(static_cast<int>(std::ceil(natural.width() * ratio)),
                  static_cast<int>(std::ceil(natural.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, which would show wherever the drawing leaves
    // gaps.
    imagen.fill(Qt::transparent);
    {
        // Scoped so that the painter ends before the image it draws on is returned.
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        svg.render(&pintor);
    }
    return imagen;
}

bool HaySvg()
{
    return true;
}

} // namespace ui
