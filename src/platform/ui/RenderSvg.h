#pragma once
// Renders an SVG picture at its natural size for a device pixel ratio. The build-time prerender
// tool and the program's run-time fallback share this one function, so that a picture rendered
// ahead of time has the same pixels as one rendered on screen.

#include <QImage>
#include <QString>

namespace ui {

// The picture at ceil(natural size × ratio), premultiplied ARGB, transparent where the drawing
// leaves it; null when the file cannot be read or where the build has no SVG renderer.
QImage RenderizarSvg(const QString &archivo, qreal ratio);

// Whether this build can render SVG at run time.
bool HaySvg();

} // namespace ui
