#include "launch/Lanzamiento.h"

#include "launch/ActualizarEjecutable.h"
#include "launch/CarpetasLog.h"
#include "launch/CopiaConfiable.h"
#include "launch/EjecutarPrograma.h"
#include "launch/RutaNativa.h"
#include "launch/TablaModulos.h"
#include "platform/os/InstallationSettings.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "session/VentanaPrincipal.h"

#include <QWidget>

namespace {
constexpr int kPanelLanzamiento = 6;
}

QString CarpetaLocal()
{
    return QString::fromStdString(os::LocalCopyFolder());
}

void EjecutarModulo(const QString &ejecutableServidor, QString &parametros, const QString &carpetaTrabajo,
                    const QString &nombreEjecutable)
{
    VentanaPrincipal *principal = Glob_PpalGeneral.gfrmPrincipal;
    if (!VerificarAccesoLogs()) {
        if (principal)
            principal->Ventana().close();
        return;
    }
    QString ruta = ejecutableServidor;
    const QString local = CarpetaLocal();
    static RutaNativaRecordada carpetaLocal;
    if (os::ExistsListed(carpetaLocal.De(local))) {
        // A copy another account could have planted is never started: the user's own copy, or
        // else the server's executable.
        const QString copia = ElegirCopiaLocal(local, nombreEjecutable);
        if (!copia.isEmpty()) {
            bool cancelada = false;
            ruta = ActualizarEjecutable(ejecutableServidor, copia, &cancelada);
            if (cancelada)
                return; // the user stopped the refresh: nothing is started, nothing more shown
        }
    }
    if (principal)
        principal->EscribirPanel(kPanelLanzamiento,
                                 ruta != ejecutableServidor ? QStringLiteral("Local") : QStringLiteral("Remoto"));
    EjecutarPrograma(ruta, parametros, carpetaTrabajo);
}

void ClickEnModulo(const QString &codigo) noexcept
{
    try {
        const FilaModulo *modulo = BuscarModuloPorCodigo(codigo);
        if (modulo == nullptr) {
            return;
        }
        // Started from the main window: without one there is nothing permitted.
        VentanaPrincipal *principal = Glob_PpalGeneral.gfrmPrincipal;
        if (principal == nullptr || !principal->ModuloPermitido(modulo->codigo)) {
            return;
        }
        if (modulo->codigo == u"PRE" && !VerificarAccesoLogs()) {
            principal->Ventana().close();
            return;
        }
        EjecutarModulo(EjecutableServidor(*modulo), Glob_PpalGeneral.gsParametros, CarpetaTrabajoModulo(*modulo),
                       NombreEjecutableModulo(*modulo));
        // Stays until the mouse next moves over the main window, which sets the pointer again.
        ui::FijarPuntero(ui::Puntero::RelojArena);
    } catch (...) {
        // Nothing may reach the event loop; the launch is simply not done.
        ui::FijarPuntero(ui::Puntero::Default);
    }
}
