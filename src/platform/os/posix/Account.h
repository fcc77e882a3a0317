#pragma once
// Account data of the process's effective user, from the account database.

#include <string>

namespace os::posix {

// The home folder: $HOME when it is an absolute path, else the account's home; empty when unknown.
std::string HomeFolder();

} // namespace os::posix
