#pragma once
// Account data from the account database.

#include <optional>
#include <string>
#include <sys/types.h>

namespace os::posix {

struct AccountEntry {
    std::string name;
    std::string home;
    gid_t group = 0; // the primary group
};

// The account of that number; nullopt when the database has none (or cannot be read).
std::optional<AccountEntry> AccountOf(uid_t uid);

// The home folder: $HOME when it is an absolute path, else the account's home; empty when unknown.
std::string HomeFolder();

} // namespace os::posix
