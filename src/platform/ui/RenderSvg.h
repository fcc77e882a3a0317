#pragma once
// Renders an SVG picture at its natural size for a device pixel ratio: the build-time prerender
// tool draws with it, and the tests compare what the program shows against it (the program
// renders SVG through the image plugin, the same renderer, loaded only when needed).

#include <QImage>
#include <QString>

namespace ui {

// The picture at ceil(natural size × ratio), premultiplied ARGB, transparent where the drawing
// leaves it; null when the file cannot be read or where the build has no SVG renderer.
QImage RenderizarSvg(const QString &archivo, qreal ratio);

// Whether this build can render SVG at run time.
bool HaySvg();

} // namespace ui
