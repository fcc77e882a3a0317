#include "startup/Inicio.h"

#include "db/VerificadorAdelantado.h"
#include "login/frmLogin.h"
#include "mainwindow/FrmInicio.h"
#include "platform/os/InstallationSettings.h"
#include "platform/os/Os.h"
#include "platform/os/ProgramArguments.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "session/RequisitosPuesto.h"
#include "session/TerminarPrograma.h"

#include <QCoreApplication>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr int kEstiloError = 16; // critical icon, OK alone
constexpr int kEstiloAviso = 48; // exclamation icon, OK alone

void MostrarError(const QString &texto, const QString &titulo)
{
    ui::MessageBoxSistema(texto, titulo, kEstiloError);
}

// Deletes the destination and copies the source onto it. A missing destination is no
// failure; a source that is not a readable file fails before anything is deleted, so the
// workstation keeps its previous copy.
bool CopiarArchivoInicio(const QString &origen, const QString &destino)
{
    const std::filesystem::path desde = os::NativePath(origen.toStdString());
    const std::filesystem::path hacia = os::NativePath(destino.toStdString());
    if (!os::Exists(desde) || os::IsDirectory(desde) || !std::ifstream(desde, std::ios::binary).is_open())
        return false;
    std::error_code ec;
    if (std::filesystem::equivalent(desde, hacia, ec))
        return true; // already in place; deleting it would lose the only copy
    // A copy of a read-only (or hidden) source carries the attribute over, and Windows then
    // refuses to delete or overwrite it: made writable first, as the module refresh does, so
    // that every later start can replace it too.
    if (os::IsReadOnly(hacia).value_or(false))
        os::ClearReadOnly(hacia);
    os::RemoveFile(hacia);
    return os::CopyFileKeepingTime(desde, hacia);
}

// Without the settings the verifier connects with no password and the driver's words would be
// all the user sees: the account is told what is missing and what to ask for, before any
// connection is tried. The start-up then goes on as without the settings.
void AvisarAjustesIlegibles()
{
    if (!os::SettingsUnreadable())
        return;
    const QString cuenta = QString::fromStdString(os::UserName());
    ui::MessageBoxSistema(
        QStringLiteral("Esta cuenta (") + cuenta + QStringLiteral(") no puede leer el archivo de ajustes ") +
            QString::fromStdString(os::SettingsPath()) +
            QStringLiteral(", que guarda la clave de la cuenta verificadora: sin ella la ventana de inicio no "
                           "puede consultar la base. Pida al administrador del puesto que agregue la cuenta al "
                           "grupo velto (adduser ") +
            cuenta + QStringLiteral(" velto); el cambio vale desde el próximo inicio de sesión."),
        QStringLiteral("Aviso"), kEstiloAviso);
}

QStringList ConIndiceCero(const std::vector<std::string> &argumentos)
{
    QStringList lista{QString()};
    for (const std::string &a : argumentos)
        lista.append(QString::fromStdString(a));
    return lista;
}

} // namespace

QStringList DividirArgumentos(const QString &lineaComando, int maximo)
{
    return ConIndiceCero(os::SplitAtBlanks(lineaComando.toStdString(), static_cast<std::size_t>(std::max(maximo, 0))));
}

QStringList ObtenerArgumentos(int maximo)
{
    return ConIndiceCero(os::ProgramArguments(static_cast<std::size_t>(std::max(maximo, 0))));
}

void InicializarSesion()
{
    Glob_PpalGeneral.gsOrigenDatos = QStringLiteral("2:");
    Glob_PpalGeneral.gbConectado = false;
}

void PuntoDeEntrada()
{
    EstadoSesion &g = Glob_PpalGeneral;
    g.gbPrimeraVez = true;
    // The main window object is made once the start-up copy is done (below): nothing before
    // reads it, and its construction then runs while the verifier connection opens.

    if (os::PreviousInstanceRunning()) {
        MostrarError(QStringLiteral("La aplicación está activa"), QStringLiteral("Aviso"));
        return;
    }
    g.gbModuloEjecutado = false;

    const QString temporal = QString::fromStdString(os::TempFolder());
    if (!EspacioDiscoSuficiente(temporal)) {
        MostrarError(QStringLiteral("El espacio en ") + temporal +
                         QStringLiteral(" para el buen funcionamiento del sistema, no es el requerido (110M)"),
                     QStringLiteral("Error"));
        TerminarPrograma();
        return;
    }
    if (!ResolucionSuficiente()) {
        MostrarError(
            QStringLiteral("La resolición para el buen funcionamiento del sistema, no es la requerida (800x600)"),
            QStringLiteral("Error"));
        TerminarPrograma();
        return;
    }

    InicializarSesion();
    g.gvArgumentos = ObtenerArgumentos();

    if (g.gvArgumentos.size() > 2 && !CopiarArchivoInicio(g.gvArgumentos[1], g.gvArgumentos[2])) {
        MostrarError(QStringLiteral("Error Interno.No se puede configurar el puesto local. No se puede acceder al "
                                    "Servidor"),
                     QStringLiteral("Error"));
        TerminarPrograma();
        return;
    }

    // The login window's load needs the verifier connection: it opens while the main window is
    // built and shown, once the start-up copy has put the workstation's data source in place.
    AvisarAjustesIlegibles();
    AdelantarVerificador();
    g.gfrmPrincipal = &FrmInicio::Instancia();
    FrmInicio &principal = FrmInicio::Instancia();
    principal.Mostrar();
    principal.repaint();

    frmLogin &login = frmLogin::Instancia();
    login.cerrar_inicio = true;
    login.MostrarModal();

    principal.StatusBar1()->setVisible(true);
    // A window manager hands the activation back to the main window when the modal login
    // closes; on a bare X server nobody does, and the tiles would wait for the first click.
    principal.activateWindow();
}
