#pragma once
// The bounds of the waits for the database: settings connection_timeout and command_timeout of
// [database], in seconds, by default the Windows client's (15 and 30). A value that is not a
// whole number of at least 1 gives the default.

#include <chrono>
#include <optional>
#include <string>

namespace ado {

inline constexpr int kDefaultConnectionTimeout = 15;
inline constexpr int kDefaultCommandTimeout = 30;

// A connection attempt, the driver's own set-up after the login included.
std::chrono::seconds ConnectionTimeout();
// One statement (or rollback, or close), from its sending to its last row.
std::chrono::seconds CommandTimeout();

// A setting's text as a bound: nullopt when it is not one (the default then applies).
std::optional<std::chrono::seconds> ParseTimeout(std::string text);

} // namespace ado
