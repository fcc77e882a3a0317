#pragma once
// What the workstation must offer for the program to start: free space in the temporary
// folder's volume and a large enough screen. The start-up and the workstation check ask alike.

#include <QString>
#include <cstdint>

// Free bytes the temporary folder's volume needs.
inline constexpr std::uint64_t kEspacioDiscoRequerido = 115547011;

bool EspacioDiscoSuficiente(const QString &carpeta);
// At least 800 × 600 pixels.
bool ResolucionSuficiente();
