// The hover highlighting of tiles and links, the application-wide pointer it sets, and the
// links' clicks.

#include "launch/TablaModulos.h"
#include "mainwindow/ControlesInicio.h"
#include "mainwindow/FrmInicio.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"

#include <utility>

namespace {
std::function<void(const QString &)> aperturaEnTests;
}

void AbrirDireccionWeb(const QString &direccion) {
    if (aperturaEnTests) {
        aperturaEnTests(direccion);
        return;
    }
    os::OpenUrl(direccion.toStdString());
}

void FijarAperturaDireccionEnTests(std::function<void(const QString &)> apertura) {
    aperturaEnTests = std::move(apertura);
}

void FrmInicio::ResaltarModulo(const QString &codigo) {
    for (const Modulo &m : modulos_)
        m.imagen->setVisible(m.fila->codigo == codigo);
    for (const Enlace &e : enlaces_)
        e.imagen->hide();
}

void FrmInicio::MovimientoSobreModulo(const Modulo &modulo) noexcept {
    try {
        ResaltarModulo(modulo.fila->codigo.toString());
        ui::FijarPuntero(Permitido(*modulo.fila) ? ui::Puntero::Mano : ui::Puntero::Prohibido);
    } catch (...) {
    }
}

void FrmInicio::MovimientoSobreZona() noexcept {
    try {
        ResaltarModulo(QString());
        ui::FijarPuntero(ui::Puntero::Default);
    } catch (...) {
    }
}

void FrmInicio::MovimientoSobreEnlace(const Enlace &enlace) noexcept {
    // Tile highlights stay: only an area or another tile clears them.
    try {
        enlace.imagen->FijarImagen(enlace.dibujo);
        enlace.imagen->show();
        ui::FijarPuntero(ui::Puntero::Mano);
    } catch (...) {
    }
}

QString DireccionEnlace(const QString &sitio) {
    return QStringLiteral("https://") + sitio + QStringLiteral("/");
}

void FrmInicio::EnfocarEnlace(const Enlace &enlace) noexcept {
    // The keyboard shows one highlight at a time: the link's, as its hover draws it.
    try {
        ResaltarModulo(QString());
        enlace.imagen->FijarImagen(enlace.dibujo);
        enlace.imagen->show();
    } catch (...) {
    }
}

void FrmInicio::ClicEnEnlace(const Enlace &enlace) noexcept {
    try {
        // The shell's answer is not looked at: nothing is reported whatever it does.
        AbrirDireccionWeb(DireccionEnlace(enlace.direccion()));
    } catch (...) {
    }
    try {
        if (enlace.ocultarTrasClic)
            enlace.imagen->hide();
    } catch (...) {
    }
}
