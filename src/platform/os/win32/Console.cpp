#include "platform/os/Os.h"

#include "platform/os/win32/Text.h"

#include <cstdio>
#include <iostream>
#include <windows.h>

namespace os {
namespace {

// A console reads in UTF-16 (ReadConsoleW): the ANSI/OEM code page of a narrow read cannot hold
// every accented name or password.
std::optional<std::string> ReadFromConsole(HANDLE in, const char *prompt, bool echo)
{
    const std::wstring wide = win32::Wide(prompt);
    DWORD written = 0;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD errMode = 0;
    if (GetConsoleMode(err, &errMode))
        WriteConsoleW(err, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    else
        std::fputs(prompt, stderr), std::fflush(stderr);

    DWORD saved = 0;
    GetConsoleMode(in, &saved);
    const bool quiet = !echo && SetConsoleMode(in, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::wstring line;
    bool ended = false;
    for (;;) {
        wchar_t c = 0;
        DWORD n = 0;
        if (!ReadConsoleW(in, &c, 1, &n, nullptr) || n == 0) {
            ended = line.empty();
            break;
        }
        if (c == L'\n')
            break;
        if (c == 0x1A && line.empty()) { // Ctrl+Z: the end of the input
            ended = true;
            break;
        }
        line += c;
    }
    if (quiet) {
        SetConsoleMode(in, saved);
        std::fputc('\n', stderr);
    }
    if (ended)
        return std::nullopt;
    if (!line.empty() && line.back() == L'\r')
        line.pop_back();
    return win32::Utf8(line);
}

} // namespace

std::optional<std::string> ReadConsoleLine(const char *prompt, bool echo)
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (in != INVALID_HANDLE_VALUE && in != nullptr && GetConsoleMode(in, &mode))
        return ReadFromConsole(in, prompt, echo);
    // Not a terminal (a pipe, a file): no prompt, the bytes as they come (UTF-8 by convention).
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace os
