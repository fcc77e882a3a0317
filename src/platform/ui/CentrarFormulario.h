#pragma once
// Centring a window on the whole screen; the main window and the login window both use it.

class QWidget;

// Centres a window on the screen by its outer size, unless it is maximised. A window not yet on
// screen is centred again once the window manager has framed it.
void CentrarFormulario(QWidget &ventana);
