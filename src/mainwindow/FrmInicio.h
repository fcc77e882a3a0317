#pragma once
// The main window: the artwork, the eleven module tiles, the three web links and the status bar.

#include <QWidget>
#include <array>
#include <cstdint>

class QStatusBar;
class QLabel;

class FrmInicio : public QWidget {
    Q_OBJECT
public:
    static FrmInicio &Instancia();

    bool mostrar_salir = false;
    bool perPRE = false, perCTA = false, perTES = false, perBIE = false, perCAS = false, perCTR = false,
         perEST = false, perING = false, perPER = false, perINV = false, perCRE = false;

    // Shows the window without blocking; the first show loads it.
    void Mostrar();
    // Loads the exit message (catalogue code 58) into the session state.
    void Get_Mensaje_Salir();

    // Status bar panels, numbered 1..6.
    void EscribirPanel(int panel, const QString &texto);
    QString TextoPanel(int panel) const;
    QStatusBar *StatusBar1() const;

protected:
    FrmInicio();

private:
    void Cargar();

    bool cargado_ = false;
    QStatusBar *barra_ = nullptr;
    std::array<QLabel *, 6> paneles_{};
};

// Centres a window on the screen, unless it is maximised.
void CentrarFormulario(QWidget &ventana);
