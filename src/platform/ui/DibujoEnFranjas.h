#pragma once
// A large picture embedded as horizontal strips (DibujoCrudo.h), each compressed on its own by
// the resource system. A paint decodes only the strips it touches, one at a time, and lets each
// go once drawn: the whole picture is never held in memory, only its compressed bytes, and the
// window's own buffer keeps what was drawn.

#include "platform/ui/DibujoCrudo.h"

#include <QRect>
#include <QString>

class QPainter;
class QRegion;

namespace ui {

class DibujoEnFranjas {
public:
    // The strips prerendered for this picture (":/velto/<name>.svg") at this ratio; null when
    // the build embeds none for it.
    static DibujoEnFranjas De(const QString &recurso, qreal ratio);

    bool isNull() const { return indice_.cuenta == 0; }
    QSize size() const { return {indice_.ancho, indice_.alto}; }

    // Paints the picture at the origin wherever it meets `region`; where `area` reaches past
    // the picture, its last column and row are drawn out to the area's edges.
    void Pintar(QPainter &pintor, const QRegion &region, const QRect &area) const;

private:
    QString recurso_;
    IndiceFranjas indice_;
};

} // namespace ui
