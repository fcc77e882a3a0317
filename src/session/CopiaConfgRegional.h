#pragma once
// The user's own values of the seven regional items, kept on the disk beside the regional profile
// while the program's values are in place. The guard keeps them in memory only for the life of
// the process; after an abnormal end (a crash, a kill) the next start would otherwise take the
// program's values it finds in place for the user's own, and lose these for good.

#include <QString>
#include <array>
#include <filesystem>
#include <optional>

using ValoresConfgRegional = std::array<std::optional<QString>, 7>; // in the guard's item order

// Where they are kept.
std::filesystem::path RutaCopiaConfgRegional();
// The values a session kept and did not give back; nullopt when there are none.
std::optional<ValoresConfgRegional> LeerCopiaConfgRegional();
// Keeps the values that have one; true when they are on the disk.
bool EscribirCopiaConfgRegional(const ValoresConfgRegional &valores);
// Forgets them, once they are back in the user's settings.
void BorrarCopiaConfgRegional();
