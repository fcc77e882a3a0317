#pragma once
// The wait of the user-interface thread for a worker: the windows go on painting (expose, move,
// minimise and restore), timers run, the pointer is the hourglass, and what the user does
// meanwhile (clicks, keys, the close box) is dropped, not kept for later, except in the one
// window the wait is for (a progress window with its cancel button).

#include "platform/os/Worker.h"

class QWidget;

namespace ui {

// Waits for worker until deadline; true when its work has ended. On a thread other than the
// application's, or without a GUI application, it simply blocks.
bool EsperarPintando(os::Worker &worker, os::Clock::time_point limite, QWidget *admitida = nullptr);

// Makes EsperarPintando the way every wait of the process for a worker is spent (os::Await).
void InstalarEsperaPintando();

// True while the user-interface thread is inside a wait.
bool EnEspera();

} // namespace ui
