#include "platform/os/posix/Account.h"

#include "platform/os/Os.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace os {

namespace posix {

std::optional<AccountEntry> AccountOf(uid_t uid)
{
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
    for (;;) {
        passwd entry{};
        passwd *found = nullptr;
        const int rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || found == nullptr)
            return std::nullopt;
        return AccountEntry{entry.pw_name ? entry.pw_name : "", entry.pw_dir ? entry.pw_dir : "", entry.pw_gid};
    }
}

} // namespace posix

namespace {

std::optional<posix::AccountEntry> EffectiveAccount()
{
    return posix::AccountOf(geteuid());
}

} // namespace

std::string UserName()
{
    // The account database, not $USER or $LOGNAME: those are the caller's to set.
    const std::optional<posix::AccountEntry> account = EffectiveAccount();
    return account ? account->name : std::string();
}

namespace posix {

std::string HomeFolder()
{
    const char *env = std::getenv("HOME");
    if (env != nullptr && env[0] == '/')
        return env;
    const std::optional<posix::AccountEntry> account = EffectiveAccount();
    return account ? account->home : std::string();
}

} // namespace posix
} // namespace os
