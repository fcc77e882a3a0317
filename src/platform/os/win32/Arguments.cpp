#include "platform/os/ProgramArguments.h"

#include "platform/os/win32/Text.h"

#include <windows.h>

namespace os {

void RecordProgramArguments(int, const char *const *) {}

std::vector<std::string> ProgramArguments(std::size_t maximum)
{
    const std::wstring_view line = GetCommandLineW();
    // The program path ends at its closing quote when it starts with one, else at the first
    // blank or tab: the shell's own reading of it.
    std::size_t end = 0;
    if (!line.empty() && line.front() == L'"') {
        end = line.find(L'"', 1);
        end = end == std::wstring_view::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(L" \t");
        if (end == std::wstring_view::npos)
            end = line.size();
    }
    return SplitAtBlanks(win32::Utf8(line.substr(end)), maximum);
}

} // namespace os
