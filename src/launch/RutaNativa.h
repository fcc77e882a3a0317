#pragma once
// The launcher keeps paths as the system's own texts (Windows style, "bienes\bienes.exe") and
// turns them into native paths only where a file is touched or a program started.

#include "platform/os/Os.h"

#include <QString>
#include <filesystem>
#include <string>

inline std::filesystem::path RutaNativa(const QString &texto)
{
    return os::NativePath(texto.toStdString());
}

inline QString TextoDeRuta(const std::filesystem::path &ruta)
{
    const std::u8string s = ruta.u8string();
    return QString::fromUtf8(reinterpret_cast<const char *>(s.data()), static_cast<qsizetype>(s.size()));
}
