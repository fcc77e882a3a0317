#include "launch/CarpetasLog.h"

#include "launch/RutaNativa.h"
#include "messages/Catalogo.h"
#include "platform/os/Os.h"
#include "startup/Glob_PpalGeneral.h"

QString RutaCarpetaLog(const QString &carpeta)
{
    return Glob_PpalGeneral.gsVeltoHome + QStringLiteral("LogsFiles\\") + carpeta;
}

bool VerificarAccesoLogs()
{
    for (QStringView carpeta : kCarpetasLog) {
        if (!ProbarCarpetaLog(carpeta.toString())) {
            return false;
        }
    }
    return true;
}

bool ProbarCarpetaLog(const QString &carpeta)
{
    const QString ruta = RutaCarpetaLog(carpeta);
    if (os::OpenForAppend(RutaNativa(ruta + QStringLiteral("\\Test.log")))) {
        return true;
    }
    // The folder as it is on this system, the one tested.
    MostrarTexto(QStringLiteral("Este usuario no tiene Acceso de Lectura/Escritura a la Carpeta ") +
                     TextoDeRuta(RutaNativa(ruta)) +
                     QStringLiteral(" (o no existe).") + QStringLiteral("\n\r\r") +
                     QStringLiteral("Comuníquese con el Administrador de la Red."),
                 QStringLiteral("Error Crítico - Sistema Inestable."));
    return false;
}
