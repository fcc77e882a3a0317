#include "session/Func_VeltoAPI.h"

#include "platform/os/RegionalProfile.h"
#include "session/CopiaConfgRegional.h"

std::array<std::optional<QString>, 7> gsConfgRegional;

namespace {
constexpr int kLargoBuffer = 40;
}

void TomarConfgRegional(std::int32_t item, std::string &buffer)
{
    if (buffer.size() < static_cast<std::size_t>(kLargoBuffer))
        buffer.resize(kLargoBuffer, ' ');
    os::GetLocaleInfoA(os::kLocaleUserDefault, item, buffer.data(), kLargoBuffer);
}

void PonerConfgRegional(std::int32_t item, const QString &valor)
{
    os::SetLocaleInfoA(os::kLocaleUserDefault, item, valor.toStdString().c_str());
}

void GuardarConfgRegional()
{
    // Values kept by a session that ended without giving them back are the user's own: what is
    // in place now are the program's values that session left.
    if (std::optional<ValoresConfgRegional> copia = LeerCopiaConfgRegional()) {
        gsConfgRegional = *copia;
        return;
    }
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i) {
        std::string buffer(kLargoBuffer, ' ');
        TomarConfgRegional(kItemsConfgRegional[i], buffer);
        // Trimmed while the NUL is still in place, so a value ending in a blank keeps it.
        const std::size_t fin = buffer.find_last_not_of(' ');
        if (fin == std::string::npos)
            return; // unreadable: this item and the later ones keep what they held
        buffer.resize(fin); // drops the NUL, the last character left
        gsConfgRegional[i] = QString::fromStdString(buffer);
    }
}

void FijarConfgRegional()
{
    // On the disk before the first item changes; without it the values are forced all the same.
    bool guardados = false;
    for (const std::optional<QString> &valor : gsConfgRegional)
        guardados = guardados || valor.has_value();
    if (guardados)
        EscribirCopiaConfgRegional(gsConfgRegional);
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i)
        PonerConfgRegional(kItemsConfgRegional[i], QString::fromLatin1(kValoresConfgRegional[i]));
}

void RestaurarConfgRegional()
{
    // An item never saved is not written: an empty value would break the user's settings.
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i)
        if (gsConfgRegional[i])
            PonerConfgRegional(kItemsConfgRegional[i], *gsConfgRegional[i]);
    // The kept copy goes once every value is back in place; a value the system refused keeps it,
    // so that the next start still has the user's own.
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i)
        if (gsConfgRegional[i] && os::LocaleValue(kItemsConfgRegional[i]) != gsConfgRegional[i]->toStdString())
            return;
    BorrarCopiaConfgRegional();
}
