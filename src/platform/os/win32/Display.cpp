#include "platform/os/Display.h"

namespace os {

std::string DisplayInEnvironment()
{
    return "escritorio"; // a Windows session always has its desktop
}

} // namespace os
