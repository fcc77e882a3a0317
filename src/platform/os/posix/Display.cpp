/*
 * Gives the first non-empty display variable, Wayland before X11, as value and name, for example
 * ":0 (DISPLAY)".
 */
#include "platform/os/Display.h"

#include <cstdlib>

namespace os {

std::string DisplayInEnvironment()
{
    for (const char *variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return std::string(value) + " (" + variable + ')';
    }
    return {};
}

} // namespace os
