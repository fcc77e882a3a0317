/*
 * Reads one line from standard input, prompting and hiding the typing only on a terminal, so piped
 * input is read silently.
 */
#include "platform/os/Os.h"

#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace os {

std::optional<std::string> ReadConsoleLine(const char *prompt, bool echo)
{
    const bool terminal = isatty(STDIN_FILENO) == 1;
    termios saved{};
    bool restore = false;
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        if (!echo && tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
            // The old settings are put back only if this change succeeded.
            restore = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (restore) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the cursor is moved to a new line here.
        std::fputc('\n', stderr);
    }
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace os
