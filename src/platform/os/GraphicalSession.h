#pragma once
// Whether this process's session has a screen to open, for a program that works without one.

#include <string>

namespace os {

// Qt's platform plugins to try, in order, for this session's screen ("wayland;xcb;offscreen"),
// or empty when the session has none (POSIX without DISPLAY or WAYLAND_DISPLAY). On Windows
// every session has its desktop, whatever the environment says: "windows;offscreen".
std::string GraphicalPlatforms();

// The screen the windows would go to, for a message: $WAYLAND_DISPLAY, else $DISPLAY, with the
// variable's name (":0 (DISPLAY)"); empty when the session has none. On Windows "escritorio".
std::string DisplayInEnvironment();

} // namespace os
