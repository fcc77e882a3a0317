#pragma once
// Whether the environment names a display for the windows, before the toolkit tries to open one.

#include <string>

namespace os {

// The display the windows would go to: $WAYLAND_DISPLAY, else $DISPLAY, with the variable's name
// (":0 (DISPLAY)"); empty when neither is set. On Windows the session's desktop: "escritorio".
std::string DisplayInEnvironment();

} // namespace os
