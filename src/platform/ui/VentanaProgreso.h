#pragma once
// The wait for a long piece of work that the user may stop (a module's refresh from a slow
// share): after half a second a small window tells what is being done and how far it has come,
// with a "Cancelar" button (and Esc).

#include "platform/os/Worker.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace ui {

struct AvanceTrabajo {
    QString titulo;                      // the window's caption
    QString texto;                       // what is being done, e.g. the module's name
    std::function<std::uint64_t()> hecho; // bytes done so far; read from this thread
    std::uint64_t total = 0;             // 0: unknown, the bytes alone are shown
    std::function<void()> cancelar;      // asks the work to stop; called at most once
};

// Waits for worker as EsperarPintando does, without a bound but the user's: the window appears
// once the work has run for 0.5 s and is updated four times a second. True when the work has
// ended; false when the user cancelled it: the work has then been asked to stop and is waited
// for a short while more, then left to end on its own. Without a GUI application, or off its
// thread, it simply blocks until the work has ended.
bool EsperarConProgreso(os::Worker &worker, const AvanceTrabajo &avance, QWidget *padre);

// The progress line of the window: percentage and bytes in Spanish ("42 % (420 de 1.000 MB)").
QString TextoAvance(std::uint64_t hecho, std::uint64_t total);

} // namespace ui
