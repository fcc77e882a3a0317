#pragma once
// Why an account may not read a file that its group may, where access goes by owner, group and
// others.

#include <filesystem>
#include <optional>
#include <string>

namespace os::posix {

struct GroupReading {
    std::string group;          // the file's group, by name (its number when it has none)
    bool groupMayRead = false;  // the file's mode lets that group read it
    bool accountInGroup = false; // the group database lists this account in it (or as its primary group)
    bool processInGroup = false; // this process holds the group now; a membership counts from the next login
};

// For the process's effective account; nullopt when the file's status cannot be read.
std::optional<GroupReading> GroupReadingOf(const std::filesystem::path &file);

} // namespace os::posix
