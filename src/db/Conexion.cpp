#include "db/Conexion.h"

#include "db/CadenaConexion.h"
#include "db/PunteroEspera.h"
#include "db/VerificadorAdelantado.h"
#include "messages/Catalogo.h"
#include "platform/ado/Connection.h"
#include "session/Glob_PpalGeneral.h"

#include <exception>
#include <memory>

namespace {

constexpr std::int32_t kClaveIncorrecta = 1017;
constexpr std::int32_t kBaseIniciandoOCerrando = 1033;
constexpr std::int32_t kBaseNoDisponible = 1034;

QString MensajeGenerico(const QString &detalle)
{
    return detalle + QStringLiteral("\r\rContáctese con el Administrador del Sistema");
}

void Mostrar(const QString &texto, const QString &titulo)
{
    try {
        MostrarTexto(texto, titulo);
    } catch (const std::exception &) {
        // the message could not be shown; the attempt has failed all the same
    }
}

// Opens cn with gsCadenaConexion and begins its transaction. False when the open failed, after
// the failure has been shown.
bool AbrirConTransaccion(ado::Connection &cn)
{
    bool abierta = false;
    try {
        abierta = cn.Open(Glob_PpalGeneral.gsCadenaConexion);
    } catch (const std::exception &) {
        abierta = false;
    }
    if (!abierta) {
        MostrarErrorConexion(cn);
        return false;
    }
    try {
        cn.BeginTrans();
    } catch (const std::exception &) {
        // without a transaction the connection still serves the program's reads
    }
    return true;
}

} // namespace

void ConectarBase(const QString &usuario, const QString &password, const QString &origenDatos)
{
    auto &g = Glob_PpalGeneral;
    const QString clave = ClaveBase(password);
    g.gsUsuario = usuario;
    g.gsPassword = password;

    // Only a statement error raised during this attempt may refuse it: a number left by an
    // earlier, unrelated failure (a verifier query, a web-link INSERT) would otherwise refuse
    // every later login and re-check without a word.
    const std::int32_t errorPrevio = g.glErrorNativo;

    PunteroEspera espera(ui::Puntero::Default);
    g.gsCadenaConexion = CadenaConexion(g.glTipoConexion, usuario, clave, origenDatos);
    // The previous object goes now: closing it discards whatever its transaction held.
    g.gcnConexion = std::make_unique<ado::Connection>();
    if (!AbrirConTransaccion(*g.gcnConexion)) {
        g.gbConectado = false;
        return;
    }
    g.gbConectado = g.glErrorNativo == 0 || g.glErrorNativo == errorPrevio;
}

void Conectarse2(const QString &login, const QString &password)
{
    auto &g = Glob_PpalGeneral;
    PunteroEspera espera(ui::Puntero::Default);
    g.gsCadenaConexion = CadenaConexion(0, login, password, QString());
    // The connection opened ahead at start-up for this account, when there is one: its failure is
    // shown now, as an open made here would show it.
    bool abierta = false;
    if (std::unique_ptr<ado::Connection> adelantada = TomarVerificadorAdelantado(g.gsCadenaConexion, abierta)) {
        g.gcnVerificador = std::move(adelantada);
        if (!abierta)
            MostrarErrorConexion(*g.gcnVerificador);
        return;
    }
    g.gcnVerificador = std::make_unique<ado::Connection>();
    AbrirConTransaccion(*g.gcnVerificador);
}

void MostrarErrorConexion(ado::Connection &cn)
{
    ado::Errors &errores = cn.errors();
    if (errores.empty()) {
        // The client failed before it could say why (the layer normally records the driver
        // manager's text); the user still learns that the connection did not open.
        Mostrar(MensajeGenerico(QStringLiteral("Error desconocido del cliente de base de datos")),
                QStringLiteral("ERROR"));
        return;
    }
    const ado::Error primero = errores.Item(0);
    if (primero.NativeError == kClaveIncorrecta) {
        Mostrar(QStringLiteral("El Nombre/Contraseña son Incorrectos"),
                QStringLiteral("Error al Conectarse a la Base"));
    } else if (primero.NativeError != kBaseIniciandoOCerrando && primero.NativeError != kBaseNoDisponible) {
        Mostrar(MensajeGenerico(primero.Description + QChar(13) + QStringLiteral(" Number: ") +
                                QString::number(primero.Number)),
                QStringLiteral("ERROR"));
    }
    errores.Clear();
}
