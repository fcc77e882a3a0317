#pragma once
// The process-wide session state. Every subsystem reads and assigns these fields directly,
// always on the user-interface thread; there is no locking and no change notification.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace ado {
class Connection;
}
class VentanaPrincipal;

struct EstadoSesion {
    EstadoSesion();
    ~EstadoSesion();
    EstadoSesion(const EstadoSesion &) = delete;
    EstadoSesion &operator=(const EstadoSesion &) = delete;

    // Command-line arguments; index 0 is always empty, at most 10 arguments follow.
    QStringList gvArgumentos;
    bool gbPrimeraVez = false;
    // The main window (FrmInicio), as the subsystems below it see it.
    VentanaPrincipal *gfrmPrincipal = nullptr;
    bool gbModuloEjecutado = false;
    QString gsOrigenDatos;
    bool gbConectado = false;
    QString gsUsuario;
    QString gsPassword;
    std::int32_t glTipoConexion = 0;
    QString gsCadenaConexion;
    std::unique_ptr<ado::Connection> gcnConexion;
    std::unique_ptr<ado::Connection> gcnVerificador;
    std::int32_t glErrorNativo = 0;
    QString gsOwner;
    QString gsMunicipalidad;
    QString gsVeltoHome;
    QString gsParametros;
    // The server's date read by the session opening for panel 4, kept for the main window's
    // first activation that follows it, so that the server is asked once per login.
    std::optional<QDate> gdFechaServidor;
    QString gsMsgSalirTexto;
    std::int16_t giMsgSalirBoton = 0;
    std::int16_t giMsgSalirTipoVentana = 0;
    std::int16_t giMsgSalirBotonDefault = 0;
    QString gsMsgSalirTitulo;
    QString gsMsgSalirHelp;

    // Back to the start values (tests only: the program never resets its session).
    void Reiniciar();
};

extern EstadoSesion Glob_PpalGeneral;

// owner (gsOwner when empty), a dot and the name, neither checked nor quoted.
QString NombreConOwner(const QString &nombre, const QString &owner = {});
