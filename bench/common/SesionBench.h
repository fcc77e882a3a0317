#pragma once
// What the benchmarks that run a session of the program in their own process share: the answers
// to its message boxes and to its end, the session state as the program's entry sets it, the
// login through the login window, and the statements that the login's steps ask for.

#include "platform/ui/Ui.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace bench {

struct Cajas {
    QStringList vistas; // boxes shown that the run did not expect: a round with any fails
    int terminaciones = 0;
};

// Every message box is answered with its first button and recorded in cajas, but the system
// boxes that esperada accepts; the program's end only counts.
void ResponderCajas(Cajas &cajas, std::function<bool(const ui::MessageBoxMostrado &)> esperada = {});

// The session state as the program's entry leaves it before the login window: first time, the
// main window set, no arguments.
void ResetearSesion();

// Shows the login window modally; once it is loaded and active with its timer done, puts
// usuario and clave in its boxes and runs entrar (which presses Enter: EnterYActivacion). The
// window is hidden after if still shown; returns when its modal display is over.
void IngresarEnVentana(const QString &usuario, const QString &clave, const std::function<void()> &entrar);

// Enter in the password box, then the main window's activation that the window manager would
// give it once the login window has gone.
void EnterYActivacion();

// The statements the login's steps send, BEGIN and the two rollbacks included, with DEMO's
// systems and the web-link parameters that CONFIG lacks, asked of the server of env.
int SentenciasDelIngreso(const QProcessEnvironment &env);

// Turns on log_statement = all and log_connections, each line starting with its time in
// milliseconds since the epoch (log_line_prefix '%n '), for the sessions that start after it.
bool RegistrarSentencias(const QProcessEnvironment &env);

} // namespace bench
