#include "launch/CarpetasLog.h"

#include "launch/RutaNativa.h"
#include "messages/Catalogo.h"
#include "platform/os/Os.h"
#include "startup/Glob_PpalGeneral.h"

#include <array>
#include <filesystem>

QString RutaCarpetaLog(const QString &carpeta)
{
    return Glob_PpalGeneral.gsVeltoHome + QStringLiteral("LogsFiles\\") + carpeta;
}

QString RutaPruebaLog(const QString &carpeta)
{
    return RutaCarpetaLog(carpeta) + QStringLiteral("\\Test.log");
}

namespace {

// The six test files as native paths, made again only when the server folder changes: a path
// object is built of parts, an allocation each, and every click tests all six.
const std::array<std::filesystem::path, kCarpetasLog.size()> &RutasPrueba()
{
    static bool hechas = false;
    static QString home;
    static std::array<std::filesystem::path, kCarpetasLog.size()> rutas;
    if (!hechas || home != Glob_PpalGeneral.gsVeltoHome) {
        for (std::size_t i = 0; i < rutas.size(); ++i) {
            rutas[i] = RutaNativa(RutaPruebaLog(kCarpetasLog[i].toString()));
        }
        home = Glob_PpalGeneral.gsVeltoHome;
        hechas = true;
    }
    return rutas;
}

void AvisarSinAcceso(const QString &carpeta)
{
    // The folder as it is on this system, the one tested.
    MostrarTexto(QStringLiteral("Este usuario no tiene Acceso de Lectura/Escritura a la Carpeta ") +
                     TextoDeRuta(RutaNativa(RutaCarpetaLog(carpeta))) +
                     QStringLiteral(" (o no existe).") + QStringLiteral("\n\r\r") +
                     QStringLiteral("Comuníquese con el Administrador de la Red."),
                 QStringLiteral("Error Crítico - Sistema Inestable."));
}

} // namespace

bool VerificarAccesoLogs()
{
    const auto &rutas = RutasPrueba();
    for (std::size_t i = 0; i < rutas.size(); ++i) {
        if (!os::OpenForAppend(rutas[i])) {
            AvisarSinAcceso(kCarpetasLog[i].toString());
            return false;
        }
    }
    return true;
}

bool ProbarCarpetaLog(const QString &carpeta)
{
    if (os::OpenForAppend(RutaNativa(RutaPruebaLog(carpeta)))) {
        return true;
    }
    AvisarSinAcceso(carpeta);
    return false;
}
