#include "platform/os/Os.h"

#include "platform/os/win32/Text.h"

#include <system_error>
#include <windows.h>
#include <shellapi.h>

namespace os {
namespace {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;

std::filesystem::path Absolute(const std::filesystem::path &p)
{
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a;
}

int Result(HINSTANCE h)
{
    // The shell's HINSTANCE is a result code only; above 32 means started.
    const INT_PTR code = reinterpret_cast<INT_PTR>(h);
    return code > 0x7fffffff ? 42 : static_cast<int>(code);
}

} // namespace

int ShellStart(const std::string &file, const std::string &parameters, const std::string &workingFolder,
               int showCommand)
{
    if (file.empty())
        return kFileNotFound;
    // The current folder, not the shell's search of PATH and the program folders, for a relative file.
    const std::filesystem::path program = Absolute(NativePath(file));
    const std::wstring arguments = win32::Wide(parameters);
    std::wstring folder;
    if (!workingFolder.empty()) {
        const std::filesystem::path f = Absolute(NativePath(workingFolder));
        // CreateProcess refuses a current folder that does not exist, and the shell reports the
        // path as not found; wine would start the program in this process's folder instead.
        if (!IsDirectory(f) && Exists(program))
            return kPathNotFound;
        folder = f.wstring();
    }
    return Result(ShellExecuteW(nullptr, L"open", program.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                                folder.empty() ? nullptr : folder.c_str(), showCommand));
}

int OpenUrl(const std::string &url)
{
    if (url.empty() || url.front() == '-')
        return kFileNotFound; // as elsewhere: an address never starts with one
    const std::wstring address = win32::Wide(url);
    return Result(ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

} // namespace os
