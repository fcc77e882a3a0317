// Which modules the session user may use, asked once per session, and the tiles that follow.

#include "db/PunteroEspera.h"
#include "db/SistemasUsuario.h"
#include "launch/TablaModulos.h"
#include "mainwindow/ControlesInicio.h"
#include "mainwindow/FrmInicio.h"
#include "mainwindow/ZonaActiva.h"
#include "messages/Catalogo.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"

#include <QStringList>

#include <array>

#include <exception>
#include <optional>

namespace {

// The image lists of the tiles, in row order: highlighted and greyed.
QString ImagenModulo(const FilaModulo &fila) {
    return QStringLiteral(":/velto/modulos/") + fila.codigo.toString() + QStringLiteral(".svg");
}
QString ImagenDeshabilitada(const FilaModulo &fila) {
    return QStringLiteral(":/velto/modulos/") + fila.codigo.toString() + QStringLiteral("_gris.svg");
}

struct Permiso {
    QStringView codigo;
    bool FrmInicio::*bandera;
};

constexpr std::array<Permiso, 11> kPermisos{{
    {u"BIE", &FrmInicio::perBIE}, {u"PRE", &FrmInicio::perPRE}, {u"ING", &FrmInicio::perING},
    {u"CRE", &FrmInicio::perCRE}, {u"CTA", &FrmInicio::perCTA}, {u"PER", &FrmInicio::perPER},
    {u"EST", &FrmInicio::perEST}, {u"INV", &FrmInicio::perINV}, {u"CTR", &FrmInicio::perCTR},
    {u"CAS", &FrmInicio::perCAS}, {u"TES", &FrmInicio::perTES},
}};

} // namespace

bool FrmInicio::*PermisoModulo(const FilaModulo &fila) {
    for (const Permiso &p : kPermisos)
        if (p.codigo == fila.codigo)
            return p.bandera;
    return nullptr;
}

bool FrmInicio::Permitido(const FilaModulo &fila) const {
    bool FrmInicio::*bandera = PermisoModulo(fila);
    return bandera != nullptr && this->*bandera;
}

bool FrmInicio::ModuloPermitido(QStringView codigo) const {
    const FilaModulo *fila = BuscarModuloPorCodigo(codigo);
    return fila != nullptr && Permitido(*fila);
}

bool FrmInicio::CargarSistemasUsuario() {
    EstadoSesion &g = Glob_PpalGeneral;
    PunteroEspera espera(ui::Puntero::Default);

    // A read that fails has been reported; the window then stays, without tiles.
    const std::optional<QStringList> sistemas = SistemasAsignados(g.gsUsuario);
    if (!sistemas)
        return true;
    if (sistemas->isEmpty()) {
        try {
            MostrarMensaje(125);
        } catch (const std::exception &) {
            // the catalogue has reported what it could not show
        }
        return false;
    }

    // Each system is asked on its own: one that cannot be asked leaves its tile not permitted
    // and the others are still tried.
    for (const QString &sistema : *sistemas)
        HabilitarSistema(g.gsUsuario, sistema);
    return true;
}

void FrmInicio::HabilitarSistema(const QString &usuario, const QString &sistema) {
    PrepararModulo(sistema, SistemaPermitido(usuario, sistema));
}

void FrmInicio::PrepararModulo(const QString &sistema, bool permitido) {
    const FilaModulo *fila = BuscarModuloPorNombre(sistema);
    if (fila == nullptr)
        return;
    if (bool FrmInicio::*bandera = PermisoModulo(*fila))
        this->*bandera = permitido;
    const Modulo &modulo = modulos_[static_cast<std::size_t>(fila->fila - 1)];
    modulo.etiqueta->FijarEstado(permitido ? ZonaActiva::Estado::Permitido : ZonaActiva::Estado::NoPermitido);
    ImagenSuperpuesta *imagen = modulo.imagen;
    if (permitido) {
        // Shown by the hover only.
        imagen->FijarImagen(ImagenModulo(*fila));
    } else {
        imagen->FijarImagen(ImagenDeshabilitada(*fila));
        imagen->show();
        ui::FijarPuntero(ui::Puntero::Default);
    }
}
