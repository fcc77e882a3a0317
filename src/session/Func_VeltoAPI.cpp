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

namespace {

// The live value of an item through the 40-character buffer; nullopt when it cannot be read.
std::optional<QString> ValorVivo(std::int32_t item)
{
    std::string buffer(kLargoBuffer, ' ');
    TomarConfgRegional(item, buffer);
    // Trimmed while the NUL is still in place, so a value ending in a blank keeps it.
    const std::size_t fin = buffer.find_last_not_of(' ');
    if (fin == std::string::npos)
        return std::nullopt;
    buffer.resize(fin); // drops the NUL, the last character left
    return QString::fromStdString(buffer);
}

} // namespace

void GuardarConfgRegional()
{
    // Values kept by a session that ended without giving them back are the user's own, but only
    // for the items that still hold the program's value that session left: an item the user has
    // set by hand since is the user's now. A copy that no item still needs is dropped.
    const std::optional<ValoresConfgRegional> copia = LeerCopiaConfgRegional();
    bool copiaUsada = false;
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i) {
        const std::optional<QString> vivo = ValorVivo(kItemsConfgRegional[i]);
        const std::optional<QString> guardado = copia ? (*copia)[i] : std::nullopt;
        if (!vivo) {
            // Unreadable: this item and the later ones keep what they held, or what the copy holds.
            for (std::size_t j = i; copia && j < kItemsConfgRegional.size(); ++j)
                if ((*copia)[j]) {
                    gsConfgRegional[j] = (*copia)[j];
                    copiaUsada = true;
                }
            break;
        }
        const bool delPrograma = *vivo == QLatin1String(kValoresConfgRegional[i]);
        if (delPrograma && guardado) {
            gsConfgRegional[i] = guardado;
            copiaUsada = copiaUsada || *guardado != *vivo;
        } else {
            gsConfgRegional[i] = vivo;
        }
    }
    if (copia && !copiaUsada)
        BorrarCopiaConfgRegional();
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
