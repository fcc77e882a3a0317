#include "launch/ActualizarEjecutable.h"

#include "launch/RutaNativa.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "session/TituloAplicacion.h"

#include <QDateTime>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

CopiaArchivo &CopiaEnTests()
{
    static CopiaArchivo copia;
    return copia;
}

bool Copiar(const fs::path &desde, const fs::path &hacia, std::uint64_t longitud)
{
    return CopiaEnTests() ? CopiaEnTests()(desde, hacia) : os::ReplaceWithCopy(desde, hacia, longitud);
}

std::uint64_t Longitud(const fs::path &p)
{
    return os::FileLength(p).value_or(0);
}

// Readable as a plain file: the refresh needs its content, not just its name.
bool SePuedeLeer(const fs::path &p)
{
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) {
        return false;
    }
    std::ifstream f(p, std::ios::binary);
    return f.is_open();
}

} // namespace

void FijarCopiaEnTests(CopiaArchivo copia)
{
    CopiaEnTests() = std::move(copia);
}

QString TextoFechaHora(const std::optional<std::chrono::system_clock::time_point> &instante)
{
    if (!instante) {
        return {};
    }
    const auto segundos =
        std::chrono::duration_cast<std::chrono::seconds>(instante->time_since_epoch()).count();
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString ActualizarEjecutable(const QString &ejecutableServidor, const QString &copiaLocal)
{
    static RutaNativaRecordada rutaServidor, rutaLocal;
    const fs::path &servidor = rutaServidor.De(ejecutableServidor);
    const fs::path &local = rutaLocal.De(copiaLocal);

    // One look-up per file. The same instant always gives the same text, so the texts are
    // only made (a time-zone conversion each) when the instants differ.
    const std::optional<os::FileStatus> estadoServidor = os::Status(servidor);
    // The local copy as itself: a link in its place is not followed (it has no length).
    const std::optional<os::FileStatus> estadoLocal = os::EntryStatus(local);
    const std::uint64_t longitudServidor = estadoServidor ? estadoServidor->length.value_or(0) : 0;
    std::uint64_t longitudLocal = estadoLocal ? estadoLocal->length.value_or(0) : 0;
    const auto instanteServidor = estadoServidor ? std::optional(estadoServidor->lastWrite) : std::nullopt;
    const auto instanteLocal = estadoLocal ? std::optional(estadoLocal->lastWrite) : std::nullopt;

    const bool mismaFecha =
        instanteServidor == instanteLocal || TextoFechaHora(instanteServidor) == TextoFechaHora(instanteLocal);
    const bool desactualizada = !mismaFecha || (longitudLocal != 0 && longitudLocal != longitudServidor);
    if (desactualizada) {
        // Without a readable server file there is nothing to refresh from: keep the local copy.
        const bool servidorLegible = !TextoFechaHora(instanteServidor).isEmpty() && SePuedeLeer(servidor);
        const bool haycopia = estadoLocal.has_value();
        if (!servidorLegible && haycopia) {
            return longitudLocal != 0 ? copiaLocal : ejecutableServidor;
        }
        if (!servidorLegible) {
            return ejecutableServidor;
        }
        if (haycopia && os::IsReadOnly(local).value_or(false) && !os::ClearReadOnly(local)) {
            return ejecutableServidor;
        }
        // The copy takes the local copy's place only when whole; a failed or interrupted one
        // leaves nothing behind, and the temporaries of earlier interrupted ones are cleared.
        if (!Copiar(servidor, local, longitudServidor)) {
            return ejecutableServidor;
        }
        longitudLocal = Longitud(local);
        if (longitudLocal != 0) {
            ui::MessageBoxSistema(QStringLiteral("Se procedió a la actualización del ejecutable del Sistema."),
                                  TituloAplicacion(), 0);
        }
    }
    return longitudLocal != 0 ? copiaLocal : ejecutableServidor;
}
