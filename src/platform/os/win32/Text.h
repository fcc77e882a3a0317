#pragma once
// Our texts are UTF-8; the W forms of the Win32 calls take UTF-16. The A forms would go through
// the workstation's ANSI code page, which cannot hold every accented user or folder name.

#include <string>
#include <string_view>

namespace os::win32 {

std::wstring Wide(std::string_view utf8);   // invalid sequences become U+FFFD
std::string Utf8(std::wstring_view utf16);  // unpaired surrogates become U+FFFD

} // namespace os::win32
