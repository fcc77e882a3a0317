/*
 * Defines the single session object, which lives as long as the process, and qualifies names with
 * its owner.
 */
#include "session/Glob_PpalGeneral.h"

#include "platform/ado/Connection.h"

EstadoSesion Glob_PpalGeneral;

// Defined here, where ado::Connection is a complete type, because the unique_ptr members must be
// able to delete it.
EstadoSesion::EstadoSesion() = default;
EstadoSesion::~EstadoSesion() = default;

void EstadoSesion::Reiniciar()
{
    gvArgumentos.clear();
    gbPrimeraVez = false;
    // Only the pointer is dropped; the window itself is not deleted.
    gfrmPrincipal = nullptr;
    gbModuloEjecutado = false;
    gsOrigenDatos.clear();
    gbConectado = false;
    gsUsuario.clear();
    gsPassword.clear();
    glTipoConexion = 0;
    gsCadenaConexion.clear();
    gcnConexion.reset();
    gdFechaServidor.reset();
    gcnVerificador.reset();
    glErrorNativo = 0;
    gsOwner.clear();
    gsMunicipalidad.clear();
    gsVeltoHome.clear();
    gsParametros.clear();
    gsMsgSalirTexto.clear();
    giMsgSalirBoton = 0;
    giMsgSalirTipoVentana = 0;
    giMsgSalirBotonDefault = 0;
    gsMsgSalirTitulo.clear();
    gsMsgSalirHelp.clear();
}

QString NombreConOwner(const QString &nombre, const QString &owner)
{
    return (owner.isEmpty() ? Glob_PpalGeneral.gsOwner : owner) + QLatin1Char('.') + nombre;
}
