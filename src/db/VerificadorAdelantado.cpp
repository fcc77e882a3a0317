#include "db/VerificadorAdelantado.h"

#include "db/CadenaConexion.h"
#include "db/CuentaVerificador.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Timeouts.h"
#include "platform/os/Worker.h"

#include <QCoreApplication>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct Abierta {
    std::unique_ptr<ado::Connection> conexion;
    bool abierta = false;
};

struct Adelanto {
    QString cadena;
    // Written by the worker, read once it has ended; the open inside is bounded by the client,
    // so the wait for it is too. Dropped before it ends, the worker closes its own connection.
    std::shared_ptr<Abierta> resultado;
    std::unique_ptr<os::Worker> trabajo;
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
        qAddPostRoutine([] {
            if (Pendiente())
                Pendiente()->trabajo->WaitUntil(os::DeadlineIn(ado::ConnectionTimeout() + std::chrono::seconds(2)));
            Pendiente().reset();
        });
        return true;
    }();
    Q_UNUSED(limpieza);
    QString cadena;
    try {
        cadena = CadenaConexion(0, UsuarioVerificador(), ClaveVerificador(), QString());
    } catch (const std::exception &) {
        return; // the open in place reports it
    }
    auto resultado = std::make_shared<Abierta>();
    auto trabajo = std::make_unique<os::Worker>([resultado, cadena] { *resultado = Abrir(cadena); });
    Pendiente().emplace(Adelanto{std::move(cadena), std::move(resultado), std::move(trabajo)});
}

std::unique_ptr<ado::Connection> TomarVerificadorAdelantado(const QString &cadena, bool &abierta)
{
    abierta = false;
    std::optional<Adelanto> &pendiente = Pendiente();
    if (!pendiente)
        return nullptr;
    Adelanto adelanto = std::move(*pendiente);
    pendiente.reset();
    // The windows go on painting meanwhile.
    os::Await(*adelanto.trabajo, os::NoDeadline());
    Abierta r = std::move(*adelanto.resultado);
    if (adelanto.cadena != cadena)
        return nullptr; // another account: closed here, opened again in place
    abierta = r.abierta;
    return std::move(r.conexion);
}
