#include "platform/os/Os.h"

#include "platform/os/win32/Text.h"

#include <vector>
#include <windows.h>

namespace os {

std::string UserName()
{
    // The W form: an account name with accents has no faithful ANSI form on every workstation.
    std::vector<wchar_t> buffer(257); // UNLEN + 1
    for (;;) {
        DWORD length = static_cast<DWORD>(buffer.size());
        if (GetUserNameW(buffer.data(), &length) && length > 0)
            return win32::Utf8(std::wstring_view(buffer.data(), length - 1)); // the length counts the NUL
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= buffer.size() || length > 32768)
            return {};
        buffer.resize(length);
    }
}

} // namespace os
