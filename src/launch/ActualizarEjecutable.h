#pragma once
// The refresh of a module's local copy from the server executable.

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

// A modification time as text in the general date-time format, to the second (the same
// instant always gives the same text); empty when there is none.
QString TextoFechaHora(const std::optional<std::chrono::system_clock::time_point> &instante);

// Brings the local copy up to date with the server executable when their modification times
// (as text) or, for a non-empty local copy, their lengths differ, and returns the path to
// start: the local copy when it has content, else the server executable.
//
// A new copy is written beside the old one and put in its place only when it is complete
// (os::ReplaceWithCopy), so a failed copy never costs the workstation its local copy, and one cut
// short by an abnormal end leaves nothing on the local disk; the server executable is then
// started instead. When the server executable cannot be read the existing local copy is kept.
//
// The file reads and the copy run on a worker while the windows keep painting; a copy that runs
// for more than half a second shows its progress with a "Cancelar" button. Cancelled, the local
// copy stays as it was, *cancelada (when given) is set, and nothing is to be started.
QString ActualizarEjecutable(const QString &ejecutableServidor, const QString &copiaLocal, bool *cancelada = nullptr);

// Test seam: replaces the copy of the refresh (os::ReplaceWithCopy with the server's length; the
// replacement must leave the local copy as it was when it fails) until reset with an empty
// function, to show a copy that fails half-way where no small file system can be mounted.
using CopiaArchivo = std::function<bool(const std::filesystem::path &, const std::filesystem::path &)>;
void FijarCopiaEnTests(CopiaArchivo copia);
