#include "platform/os/Os.h"

#include "platform/os/posix/Account.h"
#include "platform/os/posix/Paths.h"

#include <cstdlib>

#include <unistd.h>

namespace os {
namespace {

std::filesystem::path ReadExecutableFolder()
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", target.data(), target.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return std::filesystem::path(target).parent_path();
        }
        target.resize(target.size() * 2); // possibly cut short: try again with room to spare
    }
}

} // namespace

std::string posix::NativePathText(std::string s)
{
    for (char &c : s) {
        if (c == '\\')
            c = '/';
    }
    const bool drive = s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
    if (drive) {
        // Every drive is the one root: "C:\VeltoLocal" and "C:VeltoLocal" are "/VeltoLocal".
        const std::size_t rest = s.find_first_not_of('/', 2);
        s.replace(0, rest == std::string::npos ? s.size() : rest, "/");
    }
    return s;
}

std::filesystem::path NativePath(const std::string &windowsPath)
{
    return std::filesystem::path(posix::NativePathText(windowsPath));
}

std::filesystem::path UserStateFolder()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::filesystem::path(config) / "velto";
    return std::filesystem::path(posix::HomeFolder()) / ".config" / "velto";
}

std::filesystem::path ExecutableFolder()
{
    // The program's own file is looked up once, as the process knows its path from its start;
    // /proc is slow to walk and a module start asks for it each time.
    static const std::filesystem::path known = ReadExecutableFolder();
    return known.empty() ? ReadExecutableFolder() : known;
}

} // namespace os
