#include "launch/CarpetasLog.h"

#include "launch/RutaNativa.h"
#include "messages/Catalogo.h"
#include "platform/os/Os.h"
#include "session/Glob_PpalGeneral.h"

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

void AvisarSinAcceso(const QString &carpeta)
{
    // The folder as it is on this system, the one tested.
    MostrarTexto(QStringLiteral("Este usuario no tiene Acceso de Lectura/Escritura a la Carpeta ") +
                     TextoDeRuta(RutaNativa(RutaCarpetaLog(carpeta))) +
                     QStringLiteral(" (o no existe).") + QStringLiteral("\n\r\r") +
                     QStringLiteral("Comuníquese con el Administrador de la Red."),
                 QStringLiteral("Error Crítico - Sistema Inestable."));
}

bool Probar(const std::filesystem::path &prueba, const QString &carpeta)
{
    if (os::OpenForAppend(prueba))
        return true;
    AvisarSinAcceso(carpeta);
    return false;
}

} // namespace

bool VerificarAccesoLogs()
{
    // Every click tests all six: their native paths are kept from one click to the next.
    static std::array<RutaNativaRecordada, kCarpetasLog.size()> rutas;
    for (std::size_t i = 0; i < rutas.size(); ++i) {
        const QString carpeta = kCarpetasLog[i].toString();
        if (!Probar(rutas[i].De(RutaPruebaLog(carpeta)), carpeta))
            return false;
    }
    return true;
}

bool ProbarCarpetaLog(const QString &carpeta)
{
    return Probar(RutaNativa(RutaPruebaLog(carpeta)), carpeta);
}
