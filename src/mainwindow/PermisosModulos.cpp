// Which modules the session user may use, asked once per session, and the tiles that follow.

#include "db/Consultas.h"
#include "db/PunteroEspera.h"
#include "launch/TablaModulos.h"
#include "mainwindow/ControlesInicio.h"
#include "mainwindow/FrmInicio.h"
#include "mainwindow/ZonaActiva.h"
#include "messages/Catalogo.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Ui.h"
#include "startup/Glob_PpalGeneral.h"

#include <QStringList>

#include <exception>
#include <memory>

namespace {

// The image lists of the tiles, in row order: highlighted and greyed.
QString ImagenModulo(const FilaModulo &fila) {
    return QStringLiteral(":/velto/modulos/") + fila.codigo.toString() + QStringLiteral(".svg");
}
QString ImagenDeshabilitada(const FilaModulo &fila) {
    return QStringLiteral(":/velto/modulos/") + fila.codigo.toString() + QStringLiteral("_gris.svg");
}

} // namespace

bool FrmInicio::CargarSistemasUsuario() {
    EstadoSesion &g = Glob_PpalGeneral;
    PunteroEspera espera(ui::Puntero::Default);

    QStringList sistemas;
    try {
        std::unique_ptr<ado::Recordset> rs;
        const QString sql = QStringLiteral("SELECT DISTINCT sistema FROM ") +
                            NombreConOwner(QStringLiteral("USUARIO_MENU")) + QStringLiteral(" WHERE usuario = ?");
        // A read that fails has been reported; the window then stays, without tiles.
        if (!AbrirConsultaOrdenada(rs, sql, {}, g.gcnConexion.get(), 0, {QVariant(g.gsUsuario)}))
            return true;
        if (rs->RecordCount() < 1) {
            try {
                MostrarMensaje(125);
            } catch (const std::exception &) {
                // the catalogue has reported what it could not show
            }
            return false;
        }
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QVariant sistema = rs->Fields(0);
            sistemas.append(sistema.isNull() ? QString() : sistema.toString());
        }
    } catch (const std::exception &) {
        return true;
    }

    // Each system is asked on its own: one that cannot be asked leaves its tile not permitted
    // and the others are still tried.
    for (const QString &sistema : sistemas)
        HabilitarSistema(g.gsUsuario, sistema);
    return true;
}

void FrmInicio::HabilitarSistema(const QString &usuario, const QString &sistema) {
    bool permitido = false;
    try {
        std::unique_ptr<ado::Recordset> rs;
        const QString sql = QStringLiteral("SELECT ") + NombreConOwner(QStringLiteral("UsuarioTieneTareasValidas")) +
                            QStringLiteral("(?, ?) FROM DUAL");
        if (AbrirConsultaOrdenada(rs, sql, {}, Glob_PpalGeneral.gcnConexion.get(), 0,
                                  {QVariant(usuario), QVariant(sistema)}) &&
            !rs->Eof()) {
            rs->MoveFirst();
            const QVariant respuesta = rs->Fields(0);
            permitido = respuesta.typeId() == QMetaType::QString && respuesta.toString() == u"S";
        }
    } catch (const std::exception &) {
        permitido = false;
    }
    PrepararModulo(sistema, permitido);
}

void FrmInicio::PrepararModulo(const QString &sistema, bool permitido) {
    const FilaModulo *fila = BuscarModuloPorNombre(sistema);
    if (fila == nullptr)
        return;
    this->*(fila->permiso) = permitido;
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
