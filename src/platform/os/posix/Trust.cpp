#include "platform/os/Trust.h"

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
    for (;;) {
        passwd entry{};
        passwd *found = nullptr;
        const int rc = getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc == 0 && found != nullptr && entry.pw_name != nullptr)
            return entry.pw_name;
        return std::to_string(owner);
    }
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

std::string SafeFolderCreation(const std::string &nativeFolder)
{
    return "install -d -m 1777 -o root -g root " + nativeFolder;
}

} // namespace os
