#pragma once
// The artwork as the windows show it. A picture is named by its SVG resource
// (":/velto/fondo.svg"); the build embeds, under ":/velto/pre/", what it rendered ahead of time:
// PNG files at 1× and 2× where there is no SVG renderer, the background uncompressed at 1× and
// the window icon at its sizes everywhere. The SVG is rendered at run time only for a device
// pixel ratio with no picture of its own.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace ui {

// The picture at its natural size for the device pixel ratio given (its devicePixelRatio set to
// it). Null for "" or a picture that is not embedded. Rendered once per picture and ratio.
QPixmap Dibujo(const QString &recurso, qreal ratio);

// The prerendered resource for a picture at a whole ratio: ":/velto/fondo.svg", 2, "png" gives
// ":/velto/pre/fondo@2x.png".
QString RecursoPrerenderizado(const QString &recurso, int ratio, const QString &extension);

// The window icon (":/velto/icono.svg") at the sizes the window systems ask for.
QIcon IconoPrograma();

} // namespace ui
