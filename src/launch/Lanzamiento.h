#pragma once
// A click on a module's tile: the log-folder check, the choice between the local copy and the
// server executable, and the start.

#include <QString>

// The folder that holds the workstation's local copies; the program never creates it.
QString CarpetaLocal();

// The click on the tile of the module with this code. Does nothing unless the module is
// permitted; closes the main window when the server's log folders are not writable.
// Nothing escapes it.
void ClickEnModulo(const QString &codigo) noexcept;

// Checks the log folders, refreshes and picks the local copy when the local folder exists,
// writes "Local" or "Remoto" into status panel 6 and starts the executable. parametros is a
// reference to gsParametros.
void EjecutarModulo(const QString &ejecutableServidor, QString &parametros, const QString &carpetaTrabajo,
                    const QString &nombreEjecutable);
