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

// The native path of a text that comes back at every click (the same folders and files each
// time), kept from the last call and made again only when the text changes: a path object is
// built of parts, an allocation each. For the main thread's own use; the path returned holds
// until the next call.
class RutaNativaRecordada {
public:
    const std::filesystem::path &De(const QString &texto)
    {
        if (texto != texto_) {
            ruta_ = RutaNativa(texto);
            texto_ = texto;
        }
        return ruta_;
    }

private:
    QString texto_; // empty, as the path
    std::filesystem::path ruta_;
};
