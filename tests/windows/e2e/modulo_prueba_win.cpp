// Stands in for a module of the suite on Windows: records how it was started (its own
// executable, its working folder and its command line exactly as the process got it) in
// "<executable>.salida", UTF-8, one "key<TAB>value" line each, and exits. The record is written
// to a temporary name and renamed, so a reader never sees half of it. Linked statically: it is
// copied into folders (the local copies) where no runtime DLL lies beside it.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring &w)
{
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring ModuleFile()
{
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    buffer.resize(n);
    return buffer;
}

std::wstring CurrentFolder()
{
    std::wstring buffer(32768, L'\0');
    const DWORD n = GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
    buffer.resize(n < buffer.size() ? n : 0);
    return buffer;
}

} // namespace

int main()
{
    const std::wstring exe = ModuleFile();
    const std::string record = "exe\t" + Utf8(exe) + "\ncwd\t" + Utf8(CurrentFolder()) + "\ncmd\t" +
                               Utf8(GetCommandLineW()) + "\n";
    const std::wstring target = exe + L".salida";
    const std::wstring temporary = target + L".escribiendo." + std::to_wstring(GetCurrentProcessId());

    const HANDLE f = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const bool ok = WriteFile(f, record.data(), DWORD(record.size()), &written, nullptr) && written == record.size();
    CloseHandle(f);
    if (!ok)
        return 1;
    return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
