/*
 * Turns the two wait settings of [database] into durations. Each call asks os::Setting again, so
 * nothing is kept here, and text that ParseTimeout refuses gives way to the compiled default.
 */
#include "platform/ado/Timeouts.h"

#include "platform/os/InstallationSettings.h"

#include <charconv>
#include <string>

namespace ado {

std::optional<std::chrono::seconds> ParseTimeout(std::string text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    text = text.substr(first, last - first + 1);
    int value = 0;
    // Parsing stops at the first character that is not part of the number, so the test of end
    // refuses "30s" and "1.5". A number too large for int sets error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A day at most: beyond that a bound bounds nothing, and the timers keep their range.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 86400)
        return std::nullopt;
    return std::chrono::seconds(value);
}

namespace {

std::chrono::seconds Seconds(const char *key, int fallback)
{
    return ParseTimeout(os::Setting("database", key, "")).value_or(std::chrono::seconds(fallback));
}

} // namespace

std::chrono::seconds ConnectionTimeout() { return Seconds("connection_timeout", kDefaultConnectionTimeout); }

std::chrono::seconds CommandTimeout() { return Seconds("command_timeout", kDefaultCommandTimeout); }

} // namespace ado
