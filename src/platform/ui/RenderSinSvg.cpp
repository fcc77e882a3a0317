// The build without an SVG renderer: only the pictures rendered at build time are shown.
#include "platform/ui/RenderSvg.h"

namespace ui {

QImage RenderizarSvg(const QString &, qreal)
{
    return {};
}

bool HaySvg()
{
    return false;
}

} // namespace ui
