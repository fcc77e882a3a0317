#include "launch/ActualizarEjecutable.h"

#include "launch/RutaNativa.h"
#include "platform/ado/Timeouts.h"
#include "platform/os/Os.h"
#include "platform/os/Worker.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VentanaProgreso.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TituloAplicacion.h"
#include "session/VentanaPrincipal.h"

#include <QDateTime>
#include <fstream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

CopiaArchivo &CopiaEnTests()
{
    static CopiaArchivo copia;
    return copia;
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

namespace {

// What the refresh needs to know of the two files, read on a worker: a share can hang on any of it.
struct Comparacion {
    std::uint64_t longitudServidor = 0;
    std::uint64_t longitudLocal = 0;
    bool desactualizada = false;
    bool servidorLegible = false;
    bool haycopia = false;
    bool soloLectura = false;
};

Comparacion Comparar(const fs::path &servidor, const fs::path &local)
{
    Comparacion c;
    // One look-up per file. The same instant always gives the same text, so the texts are
    // only made (a time-zone conversion each) when the instants differ.
    const std::optional<os::FileStatus> estadoServidor = os::Status(servidor);
    // The local copy as itself: a link in its place is not followed (it has no length).
    const std::optional<os::FileStatus> estadoLocal = os::EntryStatus(local);
    c.longitudServidor = estadoServidor ? estadoServidor->length.value_or(0) : 0;
    c.longitudLocal = estadoLocal ? estadoLocal->length.value_or(0) : 0;
    const auto instanteServidor = estadoServidor ? std::optional(estadoServidor->lastWrite) : std::nullopt;
    const auto instanteLocal = estadoLocal ? std::optional(estadoLocal->lastWrite) : std::nullopt;

    const bool mismaFecha =
        instanteServidor == instanteLocal || TextoFechaHora(instanteServidor) == TextoFechaHora(instanteLocal);
    c.desactualizada = !mismaFecha || (c.longitudLocal != 0 && c.longitudLocal != c.longitudServidor);
    if (c.desactualizada) {
        c.servidorLegible = !TextoFechaHora(instanteServidor).isEmpty() && SePuedeLeer(servidor);
        c.haycopia = estadoLocal.has_value();
        c.soloLectura = c.haycopia && os::IsReadOnly(local).value_or(false);
    }
    return c;
}

// Runs what on a worker while the windows keep painting, for at most the command time-out; false
// when it did not end by then (what it owns then ends with it).
bool EnTrabajador(std::function<void()> que)
{
    os::Worker trabajo(std::move(que));
    return os::Await(trabajo, os::DeadlineIn(ado::CommandTimeout()));
}

enum class Copia { Hecha, Fallida, Cancelada };

Copia CopiarConAvance(const fs::path &servidor, const fs::path &local, std::uint64_t longitud)
{
    if (CopiaEnTests())
        return CopiaEnTests()(servidor, local) ? Copia::Hecha : Copia::Fallida;
    auto progreso = std::make_shared<os::CopyProgress>();
    auto hecha = std::make_shared<bool>(false);
    os::Worker trabajo([progreso, hecha, servidor, local, longitud] {
        *hecha = os::ReplaceWithCopy(servidor, local, longitud, progreso.get());
    });
    ui::AvanceTrabajo avance;
    avance.titulo = TituloAplicacion();
    avance.texto = QStringLiteral("Actualizando la copia local de ") +
                   QString::fromStdWString(servidor.filename().wstring()) + QStringLiteral("…");
    avance.hecho = [progreso] { return progreso->copied.load(); };
    avance.total = longitud;
    avance.cancelar = [progreso] { progreso->cancel = true; };
    VentanaPrincipal *principal = Glob_PpalGeneral.gfrmPrincipal;
    if (!ui::EsperarConProgreso(trabajo, avance, principal ? &principal->Ventana() : nullptr))
        return Copia::Cancelada;
    return *hecha ? Copia::Hecha : Copia::Fallida;
}

} // namespace

QString ActualizarEjecutable(const QString &ejecutableServidor, const QString &copiaLocal, bool *cancelada)
{
    if (cancelada)
        *cancelada = false;
    static RutaNativaRecordada rutaServidor, rutaLocal;
    const fs::path &servidor = rutaServidor.De(ejecutableServidor);
    const fs::path &local = rutaLocal.De(copiaLocal);

    auto comparacion = std::make_shared<Comparacion>();
    if (!EnTrabajador([comparacion, servidor, local] { *comparacion = Comparar(servidor, local); }))
        return ejecutableServidor; // the share does not answer: the shell reports the server path
    const Comparacion c = *comparacion;
    std::uint64_t longitudLocal = c.longitudLocal;
    if (c.desactualizada) {
        // Without a readable server file there is nothing to refresh from: keep the local copy.
        if (!c.servidorLegible && c.haycopia) {
            return longitudLocal != 0 ? copiaLocal : ejecutableServidor;
        }
        if (!c.servidorLegible) {
            return ejecutableServidor;
        }
        if (c.soloLectura && !os::ClearReadOnly(local)) {
            return ejecutableServidor;
        }
        // The copy takes the local copy's place only when whole; a failed, interrupted or
        // cancelled one leaves nothing behind, and the temporaries of earlier interrupted ones
        // are cleared.
        switch (CopiarConAvance(servidor, local, c.longitudServidor)) {
        case Copia::Cancelada:
            if (cancelada)
                *cancelada = true;
            return longitudLocal != 0 ? copiaLocal : ejecutableServidor;
        case Copia::Fallida:
            return ejecutableServidor;
        case Copia::Hecha:
            break;
        }
        longitudLocal = Longitud(local);
        if (longitudLocal != 0) {
            ui::MessageBoxSistema(QStringLiteral("Se procedió a la actualización del ejecutable del Sistema."),
                                  TituloAplicacion(), 0);
        }
    }
    return longitudLocal != 0 ? copiaLocal : ejecutableServidor;
}
