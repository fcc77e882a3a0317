#pragma once
// The main window: the artwork, the eleven module tiles, the three web links and the status bar.
//
// Controls, by object name: "PicFondo" (the background; every other control but the status bar
// lies inside it), "Img", "Lbl_MODULOS", "lblURLs", the tile overlays "ImgBIE" ... "ImgTES" over
// their hot spots "lblBIE" ... "lblTES", the link overlays "ImgURLVELTO", "ImgURLZURPA",
// "ImgURLNOLFE" over "lblURLVELTO", "lblURLZURPA", "lblURLNOLFE", and "StatusBar1" with its
// panels "Panel1" ... "Panel6". Overlays carry the picture they show in the property "recurso".

#include "session/VentanaPrincipal.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QStatusBar;
class QLabel;
class FondoInicio;
class ZonaSensible;
class ZonaActiva;
class MarcoFoco;
class PanelEstado;
class ImagenSuperpuesta;
struct FilaModulo;

class FrmInicio : public QWidget, public VentanaPrincipal {
    Q_OBJECT
public:
    static FrmInicio &Instancia();

    bool mostrar_salir = false;
    bool perPRE = false, perCTA = false, perTES = false, perBIE = false, perCAS = false, perCTR = false, perEST = false,
         perING = false, perPER = false, perINV = false, perCRE = false;

    // Shows the window without blocking; the first show loads it.
    void Mostrar();
    // Loads the exit message (catalogue code 58) into the session state; when it cannot be
    // read the failure is reported and the program ends.
    void Get_Mensaje_Salir() override;

    // Reads the systems of gsUsuario and prepares their tiles. False only when the user has no
    // system at all (message 125 shown); a read that fails has been reported and leaves the
    // window without tiles.
    bool CargarSistemasUsuario();
    // Asks whether usuario may use sistema and prepares that module's flag and tile.
    void HabilitarSistema(const QString &usuario, const QString &sistema);
    // Gives the module named sistema (exact text) its flag and tile: permitted, the highlighted
    // picture kept hidden; not permitted, the greyed picture shown. An unknown name changes nothing.
    void PrepararModulo(const QString &sistema, bool permitido);
    // Shows the tile overlay of the module with this code and hides every other overlay, the
    // links' included; "" hides them all. Flags and pictures are left as they are.
    void ResaltarModulo(const QString &codigo);

    // Status bar panels, numbered 1..6.
    void EscribirPanel(int panel, const QString &texto) override;
    QString TextoPanel(int panel) const;
    QStatusBar *StatusBar1() const;

    // What the subsystems below the window ask of it.
    QWidget &Ventana() override { return *this; }
    bool ModuloPermitido(QStringView codigo) const override;
    void PedirNuevoIngreso() override;

protected:
    FrmInicio();
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    struct Modulo {
        const FilaModulo *fila = nullptr;
        ImagenSuperpuesta *imagen = nullptr;
        ZonaActiva *etiqueta = nullptr;
    };
    struct Enlace {
        ImagenSuperpuesta *imagen = nullptr;
        ZonaActiva *etiqueta = nullptr;
        QString dibujo;
        QString (*direccion)() = nullptr;
        bool ocultarTrasClic = false;
    };

    void CrearControles();
    void CrearBarraEstado();
    void OrdenarControles();
    void Cargar();
    void PrimeraActivacion();

    // The permission flag of a table row, as ModuloPermitido answers it for a code.
    bool Permitido(const FilaModulo &fila) const;
    void MovimientoSobreModulo(const Modulo &modulo) noexcept;
    void MovimientoSobreZona() noexcept;
    void MovimientoSobreEnlace(const Enlace &enlace) noexcept;
    void ClicEnEnlace(const Enlace &enlace) noexcept;
    void EnfocarEnlace(const Enlace &enlace) noexcept;

    bool cargado_ = false;
    bool activando_ = false;
    // A layout request of the hidden status bar, held back until the bar is shown.
    bool barraPorReformar_ = false;
    FondoInicio *fondo_ = nullptr;
    QLabel *img_ = nullptr;
    ZonaSensible *areaModulos_ = nullptr;
    ZonaSensible *areaEnlaces_ = nullptr;
    MarcoFoco *marco_ = nullptr;
    std::array<Modulo, 11> modulos_{};
    std::array<Enlace, 3> enlaces_{};
    QStatusBar *barra_ = nullptr;
    std::array<PanelEstado *, 6> paneles_{};
};

// The window's permission flag of a module of the table.
bool FrmInicio::*PermisoModulo(const FilaModulo &fila);

// The address a link opens for the site held in its address variable.
QString DireccionEnlace(const QString &sitio);
// Opens a web address in the user's browser; what the browser then does is not looked at.
void AbrirDireccionWeb(const QString &direccion);
// Test seam: while set, addresses are handed to it instead of the browser; empty restores.
void FijarAperturaDireccionEnTests(std::function<void(const QString &)> apertura);
