#include "platform/ado/Timeouts.h"

#include "platform/os/InstallationSettings.h"

#include <charconv>
#include <string>

namespace ado {

namespace {

std::chrono::seconds Seconds(const char *key, int fallback)
{
    std::string text = os::Setting("database", key, "");
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::chrono::seconds(fallback);
    text = text.substr(first, last - first + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A day at most: beyond that a bound bounds nothing, and the timers keep their range.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 86400)
        return std::chrono::seconds(fallback);
    return std::chrono::seconds(value);
}

} // namespace

std::chrono::seconds ConnectionTimeout() { return Seconds("connection_timeout", kDefaultConnectionTimeout); }

std::chrono::seconds CommandTimeout() { return Seconds("command_timeout", kDefaultCommandTimeout); }

} // namespace ado
