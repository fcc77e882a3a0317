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
        if (!region.intersects(QRect(0, y, ancho, filas)))
            continue;
        // Decoded into a buffer of its own, let go after the draw.
        const QImage franja = CargarCrudo(RecursoPrerenderizado(recurso_, 1, ExtensionFranja(i)));
        if (franja.width() == ancho && franja.height() == filas)
            pintor.drawImage(QPoint(0, y), franja);
        // else a damaged build: leave what was there rather than draw it misplaced
    }
    // The edges drawn out from the last column and row alone: a paint of the window's thin
    // margins decodes no strip.
    const QRect derecha(ancho, 0, area.right() - ancho + 1, alto);
    if (derecha.isValid() && region.intersects(derecha)) {
        const QImage columna = CargarCrudo(RecursoPrerenderizado(recurso_, 1, ExtensionUltimaColumna()));
        if (columna.size() == QSize(1, alto))
            pintor.drawImage(derecha, columna);
    }
    const QRect abajo(0, alto, std::max(ancho, area.right() + 1), area.bottom() - alto + 1);
    if (abajo.isValid() && region.intersects(abajo)) {
        const QImage fila = CargarCrudo(RecursoPrerenderizado(recurso_, 1, ExtensionUltimaFila()));
        if (fila.size() == QSize(ancho, 1)) {
            pintor.drawImage(QRect(0, alto, ancho, abajo.height()), fila);
            if (area.right() >= ancho)
                pintor.drawImage(QRect(ancho, alto, area.right() - ancho + 1, abajo.height()), fila,
                                 QRect(ancho - 1, 0, 1, 1));
        }
    }
}

} // namespace ui
