// Test aid for the Windows end-to-end test: reads (and first writes, when asked) the user's seven
// regional items that the launcher holds while it runs, through the locale calls every program
// of the user sees. Usage: regional_win <out file> [<item code>=<value>...]; the out file gets one
// "<code><TAB><value>" line per item, UTF-8, in the launcher's order.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr LCTYPE kItems[] = {0x1F, 0x14, 0x1D, 0x0E, 0x0F, 0x17, 0x16};

std::string Utf8(const wchar_t *w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(std::size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(s.size() - 1);
    return s;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    for (int i = 2; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const auto equals = arg.find(L'=');
        if (equals == std::wstring::npos)
            return 2;
        const LCTYPE item = LCTYPE(std::wcstoul(arg.substr(0, equals).c_str(), nullptr, 0));
        if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, item, arg.substr(equals + 1).c_str()))
            return 3;
    }
    std::string out;
    for (const LCTYPE item : kItems) {
        wchar_t value[128] = {};
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, item, value, 128) == 0)
            return 4;
        out += std::to_string(item) + "\t" + Utf8(value) + "\n";
    }
    const HANDLE f = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 5;
    DWORD written = 0;
    const bool ok = WriteFile(f, out.data(), DWORD(out.size()), &written, nullptr) && written == out.size();
    CloseHandle(f);
    return ok ? 0 : 5;
}
