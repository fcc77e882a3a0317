#include "platform/os/GraphicalSession.h"

namespace os {

std::string GraphicalPlatforms()
{
    // DISPLAY means nothing here (wine passes the host's on): the desktop is the session's own.
    return "windows;offscreen";
}

std::string DisplayInEnvironment()
{
    return "escritorio"; // a Windows session always has its desktop
}

} // namespace os
