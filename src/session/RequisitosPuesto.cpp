/*
 * Compares free disk space and screen size with fixed minimums, both inclusive: exactly 115547011
 * bytes or 800 × 600 passes.
 */
#include "session/RequisitosPuesto.h"

#include "platform/os/Os.h"
#include "platform/ui/Ui.h"

#include <QSize>

bool EspacioDiscoSuficiente(const QString &carpeta)
{
    return os::TotalFreeBytes(carpeta.toStdString()) >= kEspacioDiscoRequerido;
}

bool ResolucionSuficiente()
{
    const QSize pantalla = ui::TamanoPantalla();
    return pantalla.width() >= 800 && pantalla.height() >= 600;
}
