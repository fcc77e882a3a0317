#include "platform/os/Trust.h"

#include "platform/os/posix/Account.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

// The program never changes its user.
uid_t Self()
{
    static const uid_t self = geteuid();
    return self;
}

bool OwnerTrusted(uid_t owner)
{
    return owner == 0 || owner == Self();
}

std::string OwnerName(uid_t owner)
{
    const std::optional<posix::AccountEntry> account = posix::AccountOf(owner);
    return account && !account->name.empty() ? account->name : std::to_string(owner);
}

TrustReport Report(Trust trust, const struct stat &info)
{
    // The name is looked up only for a report that needs it: a trusted entry costs no account read.
    return {trust, trust == Trust::Trusted ? std::string() : OwnerName(info.st_uid)};
}

TrustReport Missing(int error)
{
    return {error == ENOENT || error == ENOTDIR ? Trust::Missing : Trust::Unreadable, {}};
}

} // namespace

TrustReport FileTrust(const std::filesystem::path &file)
{
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0)
        return Missing(errno);
    if (!S_ISREG(info.st_mode))
        return Report(Trust::NotPlain, info);
    if (!OwnerTrusted(info.st_uid))
        return Report(Trust::ForeignOwner, info);
    // With an access-control list the group bits are its mask: a named account allowed to write
    // shows here as the group's write bit.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Report(Trust::OthersMayWrite, info);
    return {Trust::Trusted, {}};
}

TrustReport FolderTrust(const std::filesystem::path &folder)
{
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return Missing(errno);
    if (S_ISLNK(info.st_mode)) {
        // Whoever owns the link may point it elsewhere.
        if (!OwnerTrusted(info.st_uid))
            return Report(Trust::ForeignOwner, info);
        if (stat(folder.c_str(), &info) != 0)
            return Missing(errno);
    }
    if (!S_ISDIR(info.st_mode))
        return Report(Trust::NotPlain, info);
    if (!OwnerTrusted(info.st_uid))
        return Report(Trust::ForeignOwner, info);
    // The sticky bit lets only an entry's owner (and the folder's) rename or remove it.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        return Report(Trust::OthersMayWrite, info);
    return {Trust::Trusted, {}};
}

bool FolderGivesOthersWrite(const std::filesystem::path &)
{
    return false;
}

bool MakePrivateFolder(const std::filesystem::path &folder)
{
    TrustReport report = FolderTrust(folder);
    if (report.trust == Trust::Missing && (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST))
        report = FolderTrust(folder);
    return report.trust == Trust::Trusted;
}

} // namespace os
