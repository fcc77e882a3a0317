#pragma once
// Who besides the administrators may read or change a file: the workstation check's look at the
// settings file, which holds the verifier's password.

#include <filesystem>
#include <optional>
#include <string>

namespace os {

struct FileAccess {
    // As an administrator reads it: POSIX "modo 640"; Windows the access list in icacls' letters,
    // "acceso NT AUTHORITY\SYSTEM:(F), BUILTIN\Administradores:(F), BUILTIN\Usuarios:(R)".
    std::string description;
    bool everyoneReads = false;   // POSIX others; Windows Everyone, Anonymous, Guests
    bool allAccountsRead = false; // Windows Users, Authenticated Users, Interactive, Domain Users; never on POSIX
    bool everyoneWrites = false;  // any of those may change it
    bool othersWrite = false;     // another account or group may change it (POSIX the file's group)
};

// nullopt when the file's permissions or access list cannot be read.
std::optional<FileAccess> AccessOf(const std::filesystem::path &p);

} // namespace os
