#include "launch/EjecutarPrograma.h"

#include "db/Conexion.h"
#include "launch/RutaNativa.h"
#include "platform/ado/Connection.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"
#include "session/VentanaPrincipal.h"

namespace {

constexpr int kMostrarNormal = 1;   // SW_SHOWNORMAL
constexpr int kEstiloCritico = 16;  // stop icon, OK button only

// The stored credentials must still open a connection; when they do not, the user logs in
// again. False when the program has been ended (the caller must return at once).
bool VerificarCredenciales()
{
    auto &g = Glob_PpalGeneral;
    g.gbConectado = false;
    ConectarBase(g.gsUsuario, g.gsPassword, g.gsOrigenDatos);
    if (g.gbConectado) {
        if (g.gcnConexion) {
            g.gcnConexion->RollbackTrans();
            g.gcnConexion->Close();
        }
        g.gcnConexion.reset();
        return true;
    }
    // The login window, shown again from the main window that owns it.
    if (g.gfrmPrincipal)
        g.gfrmPrincipal->PedirNuevoIngreso();
    g.gsParametros = ArmarParametros();
    if (!g.gbConectado) {
        TerminarPrograma();
        return false;
    }
    return true;
}

} // namespace

QString TextoErrorShell(int codigo)
{
    switch (codigo) {
    case 2:
        return QStringLiteral("Archivo no Encontrado");
    case 3:
        return QStringLiteral("Path no Encontrado");
    case 5:
        return QStringLiteral("Acceso Denegado");
    case 8:
        return QStringLiteral("Memoria Insuficiente");
    case 11:
        return QStringLiteral("Archivo con Formato Inválido");
    case 26:
        return QStringLiteral("Violación de Compartición");
    case 27:
    case 31:
        return QStringLiteral("Asociación Incompleta");
    case 28:
        return QStringLiteral("DDE Timeout");
    case 29:
        return QStringLiteral("DDE Falla");
    case 30:
        return QStringLiteral("DDE Ocupada");
    case 32:
        return QStringLiteral("DLL no Encontrado");
    default:
        return {};
    }
}

QString ArmarParametros()
{
    const auto &g = Glob_PpalGeneral;
    return g.gsUsuario + u' ' + g.gsPassword + u' ' + g.gsVeltoHome + u' ' + QString::fromUtf16(kVersionModulos);
}

void EjecutarPrograma(const QString &ruta, QString &parametros, const QString &carpetaTrabajo)
{
    auto &g = Glob_PpalGeneral;
    if (g.gbModuloEjecutado && !VerificarCredenciales()) {
        return;
    }
    ui::FijarPuntero(ui::Puntero::RelojArena);
    // The shell takes the system's own texts and makes them native itself.
    const int resultado = os::ShellStart(ruta.toStdString(), parametros.toStdString(), carpetaTrabajo.toStdString(),
                                         kMostrarNormal);
    const QString error = TextoErrorShell(resultado);
    if (!error.isEmpty()) {
        // The path as the shell was given it, as it is on this system.
        ui::MessageBoxSistema(error + u'\r' + QStringLiteral("En ") + TextoDeRuta(RutaNativa(ruta)),
                              QStringLiteral("Error"), kEstiloCritico);
    } else {
        g.gbModuloEjecutado = true;
    }
    ui::FijarPuntero(ui::Puntero::Default);
}
