/*
 * Stores the user's regional values as an INI file in the user's state folder, one line per item
 * that has a value. Writing and reading both build their keys with Clave and walk
 * kItemsConfgRegional, so a value returns to the index it came from.
 */
#include "session/CopiaConfgRegional.h"

#include "platform/os/IniFile.h"
#include "platform/os/Os.h"
#include "session/Func_VeltoAPI.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char *kSeccion = "usuario";

std::string Clave(std::int32_t item)
{
    // Item 0x0E becomes "0x0E"; the eight characters hold up to five hex digits and the NUL.
    char clave[8];
    std::snprintf(clave, sizeof clave, "0x%02X", static_cast<unsigned>(item));
    return clave;
}

} // namespace

std::filesystem::path RutaCopiaConfgRegional()
{
    return os::UserStateFolder() / "regional-usuario.ini";
}

std::optional<ValoresConfgRegional> LeerCopiaConfgRegional()
{
    const std::optional<std::string> texto = os::ini::ReadWholeFile(RutaCopiaConfgRegional());
    if (!texto)
        return std::nullopt;
    const std::vector<os::ini::Entry> entradas = os::ini::Parse(*texto);
    ValoresConfgRegional valores;
    bool alguno = false;
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i) {
        if (const auto valor = os::ini::Find(entradas, kSeccion, Clave(kItemsConfgRegional[i]))) {
            valores[i] = QString::fromStdString(*valor);
            alguno = true;
        }
    }
    // A file with none of the keys counts as no copy; one with some of them leaves the other items
    // empty.
    return alguno ? std::optional(valores) : std::nullopt;
}

bool EscribirCopiaConfgRegional(const ValoresConfgRegional &valores)
{
    // The section name written here must stay equal to kSeccion, or reading finds nothing.
    std::string texto = "; The user's own regional items, kept while the velto program's values are in place;\n"
                        "; the next start takes them as the user's. Removed once they are given back.\n[usuario]\n";
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i)
        if (valores[i])
            texto += Clave(kItemsConfgRegional[i]) + " = " + os::ini::Quote(valores[i]->toStdString()) + "\n";
    return os::WriteFileDurably(RutaCopiaConfgRegional(), texto);
}

void BorrarCopiaConfgRegional()
{
    os::RemoveFile(RutaCopiaConfgRegional());
}
