#include "launch/CarpetasLog.h"

#include "launch/RutaNativa.h"
#include "messages/Catalogo.h"
#include "platform/ado/Timeouts.h"
#include "platform/os/Os.h"
#include "platform/os/Worker.h"
#include "session/Glob_PpalGeneral.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

QString RutaCarpetaLog(const QString &carpeta)
{
    // gsVeltoHome must bring its own trailing separator: "S:\velto\" and "forms" give
    // "S:\velto\LogsFiles\forms", while "S:\velto" would give "S:\veltoLogsFiles\forms".
    return Glob_PpalGeneral.gsVeltoHome + QStringLiteral("LogsFiles\\") + carpeta;
}

QString RutaPruebaLog(const QString &carpeta)
{
    return RutaCarpetaLog(carpeta) + QStringLiteral("\\Test.log");
}

namespace {

void AvisarSinAcceso(const QString &carpeta)
{
    // The folder as it is on this system, the one tested.
    MostrarTexto(QStringLiteral("Este usuario no tiene Acceso de Lectura/Escritura a la Carpeta ") +
                     TextoDeRuta(RutaNativa(RutaCarpetaLog(carpeta))) +
                     QStringLiteral(" (o no existe).") + QStringLiteral("\n\r\r") +
                     QStringLiteral("Comuníquese con el Administrador de la Red."),
                 QStringLiteral("Error Crítico - Sistema Inestable."));
}

// The opens, in order, on a worker (a share can hang on an open) while the windows keep
// painting: the number that opened before the first that did not. An open that has not answered
// by the command time-out counts as not opened.
std::size_t Abiertas(std::vector<std::filesystem::path> pruebas)
{
    auto abiertas = std::make_shared<std::atomic<std::size_t>>(0);
    os::Worker trabajo([abiertas, pruebas = std::move(pruebas)] {
        for (const std::filesystem::path &p : pruebas) {
            if (!os::OpenForAppend(p))
                return;
            ++*abiertas;
        }
    });
    os::Await(trabajo, os::DeadlineIn(ado::CommandTimeout()));
    return abiertas->load();
}

} // namespace

bool VerificarAccesoLogs()
{
    // Every click tests all six: their native paths are kept from one click to the next.
    static std::array<RutaNativaRecordada, kCarpetasLog.size()> rutas;
    std::vector<std::filesystem::path> pruebas;
    for (std::size_t i = 0; i < rutas.size(); ++i)
        pruebas.push_back(rutas[i].De(RutaPruebaLog(kCarpetasLog[i].toString())));
    const std::size_t abiertas = Abiertas(std::move(pruebas));
    if (abiertas < kCarpetasLog.size()) {
        AvisarSinAcceso(kCarpetasLog[abiertas].toString());
        return false;
    }
    return true;
}

bool ProbarCarpetaLog(const QString &carpeta)
{
    if (Abiertas({RutaNativa(RutaPruebaLog(carpeta))}) == 1)
        return true;
    AvisarSinAcceso(carpeta);
    return false;
}
