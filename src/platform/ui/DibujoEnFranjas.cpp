#include "platform/ui/DibujoEnFranjas.h"

#include "platform/ui/Dibujo.h"
#include "platform/ui/DibujoCrudo.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QResource>

namespace ui {

DibujoEnFranjas DibujoEnFranjas::De(const QString &recurso, qreal ratio)
{
    DibujoEnFranjas dibujo;
    if (!qFuzzyCompare(ratio, 1.0))
        return dibujo;
    dibujo.recurso_ = recurso;
    const QResource indice(RecursoPrerenderizado(recurso, 1, ExtensionIndiceFranjas()));
    if (indice.isValid())
        dibujo.indice_ = DecodificarIndiceFranjas(indice.uncompressedData());
    return dibujo;
}

void DibujoEnFranjas::Pintar(QPainter &pintor, const QRegion &region, const QRect &area) const
{
    const int ancho = indice_.ancho;
    const int alto = indice_.alto;
    for (int i = 0; i < indice_.cuenta; ++i) {
        const int y = i * indice_.filas;
        const int filas = std::min(indice_.filas, alto - y);
        const bool ultima = i == indice_.cuenta - 1;
        // What this strip paints: its rows, drawn out to the right edge and, for the last one,
        // to the bottom edge.
        QRect banda(0, y, std::max(ancho, area.right() + 1), filas);
        if (ultima)
            banda.setBottom(std::max(banda.bottom(), area.bottom()));
        if (!region.intersects(banda))
            continue;
        // Decoded into a buffer of its own, let go after the draw.
        const QImage franja = CargarCrudo(RecursoPrerenderizado(recurso_, 1, ExtensionFranja(i)));
        if (franja.width() != ancho || franja.height() != filas)
            continue; // a damaged build: leave what was there rather than draw it misplaced
        pintor.drawImage(QPoint(0, y), franja);
        if (area.right() >= ancho)
            pintor.drawImage(QRect(ancho, y, area.right() - ancho + 1, filas), franja, QRect(ancho - 1, 0, 1, filas));
        if (ultima && area.bottom() >= alto) {
            pintor.drawImage(QRect(0, alto, ancho, area.bottom() - alto + 1), franja, QRect(0, filas - 1, ancho, 1));
            if (area.right() >= ancho)
                pintor.drawImage(QRect(ancho, alto, area.right() - ancho + 1, area.bottom() - alto + 1), franja,
                                 QRect(ancho - 1, filas - 1, 1, 1));
        }
    }
}

} // namespace ui
