/*
 * Converts between UTF-8 and UTF-16 by measuring first and then filling a string of that size;
 * empty, oversized or failed input all give an empty string.
 */
#include "platform/os/win32/Text.h"

#include <climits>
#include <windows.h>

namespace os::win32 {

std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int size = static_cast<int>(utf8.size());
    // With an explicit size n counts no terminator: "€" is three bytes in, one unit out.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

std::string Utf8(std::wstring_view utf16)
{
    // A UTF-16 unit needs at most three UTF-8 bytes, so n cannot overflow int.
    if (utf16.empty() || utf16.size() > static_cast<std::size_t>(INT_MAX / 3))
        return {};
    const int size = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace os::win32
