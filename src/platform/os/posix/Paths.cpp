#include "platform/os/Os.h"

#include <system_error>

namespace os {

std::filesystem::path NativePath(const std::string &windowsPath)
{
    std::string s = windowsPath;
    for (char &c : s) {
        if (c == '\\')
            c = '/';
    }
    const bool drive = s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
    if (drive) {
        // Every drive is the one root: "C:\VeltoLocal" and "C:VeltoLocal" are "/VeltoLocal".
        const std::size_t rest = s.find_first_not_of('/', 2);
        s = "/" + (rest == std::string::npos ? std::string() : s.substr(rest));
    }
    return std::filesystem::path(s);
}

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path();
}

} // namespace os
