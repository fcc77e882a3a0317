#include "login/ContinuarIngreso.h"

#include "db/AbrirSesion.h"
#include "db/ParametrosConfig.h"
#include "login/frmLogin.h"
#include "messages/Catalogo.h"
#include "platform/ado/Errors.h"
#include "platform/os/InstallationSettings.h"
#include "session/FechaRegional.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"
#include "session/VentanaPrincipal.h"

#include <QWidget>

#include <exception>

namespace {

constexpr std::int16_t kSesionNoAbierta = 37;

template <typename Paso> void Atrapado(Paso &&paso)
{
    try {
        paso();
    } catch (const ado::ClientError &) {
    } catch (const std::exception &) {
    }
}

void Mensaje(std::int16_t codigo)
{
    Atrapado([&] { MostrarMensaje(codigo); });
}

QString Ajuste(const char *clave, const char *defecto)
{
    return QString::fromStdString(os::Setting("links", clave, defecto));
}

} // namespace

void ContinuarIngreso(frmLogin &login)
{
    auto &g = Glob_PpalGeneral;
    if (!UsuarioValido()) {
        g.gbConectado = false;
        Atrapado([] {
            MostrarTexto(QStringLiteral("No es un usuario válido para usar aplicaciones"), QStringLiteral("Error"));
        });
        return; // the main connection stays open until the next attempt replaces it
    }

    login.close();

    // Always set by the program's entry; a session opened without a main window dresses none.
    VentanaPrincipal *principal = g.gfrmPrincipal;
    auto enPrincipal = [principal](auto &&paso) {
        if (principal)
            Atrapado([&] { paso(*principal); });
    };
    if (!AbrirSesion()) {
        Mensaje(kSesionNoAbierta);
        enPrincipal([](VentanaPrincipal &p) { p.Ventana().close(); });
        TerminarPrograma();
        return;
    }

    enPrincipal([](VentanaPrincipal &p) { p.Ventana().repaint(); });
    enPrincipal([&](VentanaPrincipal &p) { p.Ventana().setWindowTitle(g.gsMunicipalidad); });
    enPrincipal([](VentanaPrincipal &p) { p.EscribirPanel(1, QStringLiteral("Seleccione el sistema a usar")); });
    enPrincipal([&](VentanaPrincipal &p) { p.EscribirPanel(3, g.gsUsuario); });
    g.gdFechaServidor.reset();
    enPrincipal([&](VentanaPrincipal &p) {
        g.gdFechaServidor = FechaServidor(false).date();
        p.EscribirPanel(4, FechaCortaRegional(*g.gdFechaServidor));
    });

    struct Enlace {
        QString *propiedad;
        const char *nombre;
        const char *descripcion;
        QString defecto;
    };
    const Enlace enlaces[] = {
        {&login.sURL_VELTO, "URL_VELTO", "URL para acceder al Sitio Oficial de VELTO",
         Ajuste("url_velto", "www.velto.com.ar")},
        {&login.sURL_ZURPA, "URL_ZURPA", "URL para acceder al Sitio Oficial de ZURPA",
         Ajuste("url_zurpa", "www.zurpa.com.ar")},
        {&login.sURL_NOLFE_WEB, "URL_NOLFE_WEB", "URL para acceder al Sitio Oficial de NOLFE WEB",
         Ajuste("url_nolfe_web", "www.velto.com.ar/suitevelto")},
    };
    for (const Enlace &e : enlaces) {
        // A read that fails (already reported) leaves the link at its default host.
        *e.propiedad = e.defecto;
        Atrapado([&] {
            *e.propiedad = ObtenerParametro(QStringLiteral("CAS"), QString::fromLatin1(e.nombre), e.defecto,
                                            QString::fromUtf8(e.descripcion), QStringLiteral("N"));
        });
    }

    enPrincipal([](VentanaPrincipal &p) { p.Get_Mensaje_Salir(); });
}
