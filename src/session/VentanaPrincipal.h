#pragma once
// The main window as the subsystems below it see it. The session opening dresses it, and a
// launch writes its panel, closes it or asks for a new login through it; none of them may
// depend on the window's own code, which sits above them. FrmInicio implements it, and the
// program's entry puts the instance in gfrmPrincipal.

#include <QString>
#include <QStringView>

class QWidget;

class VentanaPrincipal {
public:
    // The window itself: its caption, repaint and close, and the parent of the login window.
    virtual QWidget &Ventana() = 0;
    // Status bar panels, numbered 1..6.
    virtual void EscribirPanel(int panel, const QString &texto) = 0;
    // Loads the exit message into the session state (the window's own operation).
    virtual void Get_Mensaje_Salir() = 0;
    // Whether the session user may start the module with this code.
    virtual bool ModuloPermitido(QStringView codigo) const = 0;
    // Shows the login window again, modally, to open a new connection for a launch; returns when
    // it has closed, with gbConectado telling whether a connection opened.
    virtual void PedirNuevoIngreso() = 0;

protected:
    ~VentanaPrincipal() = default;
};
