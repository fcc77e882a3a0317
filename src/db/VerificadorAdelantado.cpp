#include "db/VerificadorAdelantado.h"

#include "db/CadenaConexion.h"
#include "db/CuentaVerificador.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>

#include <exception>
#include <future>
#include <optional>
#include <utility>

namespace {

struct Abierta {
    std::unique_ptr<ado::Connection> conexion;
    bool abierta = false;
};

struct Adelanto {
    QString cadena;
    // Its destructor waits for the worker, so the connection is never left half-open.
    std::future<Abierta> resultado;
};

// Touched only from the GUI thread; the worker sees nothing but its own copy of the string.
std::optional<Adelanto> &Pendiente()
{
    static std::optional<Adelanto> pendiente;
    return pendiente;
}

Abierta Abrir(QString cadena)
{
    Abierta r;
    r.conexion = std::make_unique<ado::Connection>();
    try {
        r.abierta = r.conexion->Open(cadena);
    } catch (const std::exception &) {
        r.abierta = false;
    }
    if (r.abierta) {
        try {
            r.conexion->BeginTrans();
        } catch (const std::exception &) {
            // without a transaction the connection still serves the program's reads
        }
    }
    return r;
}

} // namespace

void AdelantarVerificador()
{
    Pendiente().reset();
    // Closed with the application, while the client library is still whole; never left to the
    // destructors of the process's end.
    static const bool limpieza = [] {
        qAddPostRoutine([] { Pendiente().reset(); });
        return true;
    }();
    Q_UNUSED(limpieza);
    QString cadena;
    try {
        cadena = CadenaConexion(0, UsuarioVerificador(), ClaveVerificador(), QString());
    } catch (const std::exception &) {
        return; // the open in place reports it
    }
    try {
        std::future<Abierta> resultado = std::async(std::launch::async, Abrir, cadena);
        Pendiente().emplace(Adelanto{std::move(cadena), std::move(resultado)});
    } catch (const std::exception &) {
        // no thread to be had: the connection is opened in place
    }
}

std::unique_ptr<ado::Connection> TomarVerificadorAdelantado(const QString &cadena, bool &abierta)
{
    abierta = false;
    std::optional<Adelanto> &pendiente = Pendiente();
    if (!pendiente)
        return nullptr;
    Adelanto adelanto = std::move(*pendiente);
    pendiente.reset();
    Abierta r = adelanto.resultado.get();
    if (adelanto.cadena != cadena)
        return nullptr; // another account: closed here, opened again in place
    abierta = r.abierta;
    return std::move(r.conexion);
}
