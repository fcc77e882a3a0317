// A small Windows program the platform tests start: it answers one question of the platform
// layer, or records how it was started.
//   win_probe instance            "first" or "previous", then holds the instance until killed
//   win_probe record <file>       writes its command line, working folder (UTF-8) and process id to file
//   win_probe locale <code>       prints the locale item as this new process sees it
//   win_probe hold <seconds>      runs for a while (a module whose file is in use)
//   win_probe readlines           echoes each line os::ReadConsoleLine reads, in brackets, to the end
//   win_probe arguments ...       prints each of os::ProgramArguments(10), in brackets, one a line
#include "platform/os/Os.h"
#include "platform/os/ProgramArguments.h"
#include "platform/os/RegionalProfile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

std::string Utf8(const wchar_t *w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    const std::wstring mode = argv[1];
    if (mode == L"instance") {
        std::puts(os::PreviousInstanceRunning() ? "previous" : "first");
        std::fflush(stdout);
        Sleep(120000);
        return 0;
    }
    if (mode == L"record" && argc >= 3) {
        wchar_t folder[MAX_PATH * 4] = {};
        GetCurrentDirectoryW(MAX_PATH * 4, folder);
        const std::string text = "command line: " + Utf8(GetCommandLineW()) + "\nworking folder: " + Utf8(folder) +
                                 "\nprocess: " + std::to_string(GetCurrentProcessId()) + "\n";
        // Written beside and renamed, so the test never reads half a record.
        const std::wstring target = argv[2];
        const std::wstring part = target + L".part";
        FILE *f = _wfopen(part.c_str(), L"wb");
        if (f == nullptr)
            return 1;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
    }
    if (mode == L"locale" && argc >= 3) {
        std::fputs(os::LocaleValue(static_cast<int>(std::wcstol(argv[2], nullptr, 0))).c_str(), stdout);
        return 0;
    }
    if (mode == L"readlines") {
        while (const std::optional<std::string> line = os::ReadConsoleLine("Usuario: ", false))
            std::printf("[%s]\n", line->c_str());
        return 0;
    }
    if (mode == L"arguments") {
        for (const std::string &a : os::ProgramArguments(10))
            std::printf("[%s]\n", a.c_str());
        return 0;
    }
    if (mode == L"hold" && argc >= 3) {
        Sleep(static_cast<DWORD>(std::wcstol(argv[2], nullptr, 10)) * 1000);
        return 0;
    }
    return 2;
}
