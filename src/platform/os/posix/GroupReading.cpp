/*
 * Sets a file's group against two separate sources: the account and group databases, and the
 * groups the running process holds.
 */
#include "platform/os/posix/GroupReading.h"

#include "platform/os/posix/Account.h"

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os::posix {

std::optional<GroupReading> GroupReadingOf(const std::filesystem::path &file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    GroupReading r;
    r.groupMayRead = (st.st_mode & S_IRGRP) != 0;

    // The name and member strings of g lie in this buffer, so it must outlive their use below; if
    // the lookup fails, the group's number serves as its name.
    std::vector<char> buffer(16384);
    group g {};
    group *found = nullptr;
    const bool named = getgrgid_r(st.st_gid, &g, buffer.data(), buffer.size(), &found) == 0 && found != nullptr;
    r.group = named ? std::string(g.gr_name) : std::to_string(st.st_gid);

    if (const std::optional<AccountEntry> account = AccountOf(geteuid())) {
        // The primary group is compared first because gr_mem often leaves out the users who have
        // it as theirs.
        r.accountInGroup = account->group == st.st_gid;
        for (char **member = named ? g.gr_mem : nullptr; member != nullptr && *member != nullptr && !r.accountInGroup;
             ++member)
            r.accountInGroup = account->name == *member;
    }

    // getgroups need not include the effective group, hence the separate test.
    r.processInGroup = getegid() == st.st_gid;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> held(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && getgroups(count, held.data()) == count)
        r.processInGroup = r.processInGroup || std::find(held.begin(), held.end(), st.st_gid) != held.end();
    return r;
}

} // namespace os::posix
