#pragma once
// The hourglass for the whole application while a call blocks, put back on every way out.

#include "platform/ui/Ui.h"

class PunteroEspera {
public:
    explicit PunteroEspera(ui::Puntero alSalir) : alSalir_(alSalir) { ui::FijarPuntero(ui::Puntero::RelojArena); }
    ~PunteroEspera()
    {
        try {
            ui::FijarPuntero(alSalir_);
        } catch (...) {
            // a pointer that cannot be put back must not end the program
        }
    }
    PunteroEspera(const PunteroEspera &) = delete;
    PunteroEspera &operator=(const PunteroEspera &) = delete;

private:
    ui::Puntero alSalir_;
};
