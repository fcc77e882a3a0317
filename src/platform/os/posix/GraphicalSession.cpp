/*
 * Reads the display variables afresh on each call, with Wayland before X11 and an empty value
 * counted as unset.
 */
#include "platform/os/GraphicalSession.h"

#include <cstdlib>

namespace os {

std::string GraphicalPlatforms()
{
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    // Here xcb follows as second choice without a look at DISPLAY.
    if (set("WAYLAND_DISPLAY"))
        return "wayland;xcb;offscreen";
    if (set("DISPLAY"))
        return "xcb;offscreen";
    // With neither variable set, not even offscreen is offered.
    return {};
}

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
