#include "platform/os/Os.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os {
namespace {

std::optional<struct stat> Stat(const std::filesystem::path &p)
{
    struct stat info {};
    if (stat(p.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

std::optional<struct stat> LinkStat(const std::filesystem::path &p)
{
    struct stat info {};
    if (lstat(p.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

FileStatus StatusOf(const struct stat &info)
{
    FileStatus status;
    if (S_ISREG(info.st_mode))
        status.length = static_cast<std::uint64_t>(info.st_size);
    status.lastWrite = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    return status;
}

bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies what is left of in to out: the kernel's own copy first, plain reads and writes where
// the file systems do not support it (or stop early, as some pseudo file systems do). With
// progress, block by block so that it can be followed and stopped.
bool CopyContent(int in, int out, CopyProgress *progress = nullptr)
{
    const std::size_t kernelBlock = progress ? std::size_t{8} << 20 : std::size_t{1} << 30;
    const auto advance = [progress](std::size_t n) {
        if (progress == nullptr)
            return true;
        progress->copied += n;
        return !progress->cancel.load();
    };
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, kernelBlock, 0);
        if (n > 0) {
            if (!advance(static_cast<std::size_t>(n)))
                return false;
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOTSUP)
            break;
        return false;
    }
    // As large as a share's (FUSE's) largest read, so that each block costs it one request.
    std::vector<char> buffer(std::size_t{128} << 10);
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n)) || !advance(static_cast<std::size_t>(n)))
            return false;
    }
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

// Temporary files beside a destination are named "<name>.nuevo-<pid>-<random>"; earlier versions
// named theirs "<name>.nuevo-<pid>", which the same prefix covers.
constexpr const char *kTemporaryMark = ".nuevo-";

std::filesystem::path FolderOf(const std::filesystem::path &p)
{
    return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}

std::filesystem::path TemporaryName(const std::filesystem::path &to)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return FolderOf(to) /
           (to.filename().string() + kTemporaryMark + std::to_string(getpid()) + "-" + suffix);
}

bool SameFile(int fd, const std::filesystem::path &p)
{
    struct stat a {}, b {};
    return fstat(fd, &a) == 0 && lstat(p.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporaries beside to that no process holds: each writer keeps an exclusive lock on
// its own until it has given it the destination's name, and the kernel drops the lock however the
// writer ends (a kill, a crash, a full disk). A temporary held by a copy still going on (another
// user, another session) is left alone, as is one this process may not open or remove.
void RemoveStaleTemporaries(const std::filesystem::path &to)
{
    const std::string prefix = to.filename().string() + kTemporaryMark;
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(to), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            SameFile(fd, it->path()))
            unlink(it->path().c_str());
        close(fd);
    }
}

std::atomic<bool> &NamelessFiles()
{
    static std::atomic<bool> use{true};
    return use;
}

// A file written beside its destination that takes the destination's name only when complete.
// Where the file system allows it the file has no name at all until then (O_TMPFILE), so an
// abnormal end leaves nothing; elsewhere it has a temporary name and a lock that tells it from an
// abandoned one (RemoveStaleTemporaries).
class PendingFile {
public:
    explicit PendingFile(std::filesystem::path to) : to_(std::move(to)) {}
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile()
    {
        if (!named_.empty())
            unlink(named_.c_str());
        if (fd_ >= 0)
            close(fd_);
    }

    bool Open(mode_t mode)
    {
        fd_ = NamelessFiles() ? open(FolderOf(to_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
        if (fd_ >= 0) {
            // Held while the file gets its temporary name in Publish, for the same reason.
            (void)flock(fd_, LOCK_EX);
            return true;
        }
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::filesystem::path name = TemporaryName(to_);
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return false;
            }
            // A clean-up elsewhere may have taken it between the creation and the lock.
            if (flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, name)) {
                fd_ = fd;
                named_ = name;
                return true;
            }
            close(fd);
        }
        return false;
    }

    int fd() const { return fd_; }

    // Gives the complete file the destination's name, replacing what had it in one step.
    bool Publish()
    {
        if (named_.empty() && !Link())
            return false;
        if (rename(named_.c_str(), to_.c_str()) != 0)
            return false;
        named_.clear();
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    // A name for the nameless file: linkat cannot replace an existing file, rename then does.
    bool Link()
    {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::filesystem::path name = TemporaryName(to_);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                (errno != EEXIST && linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
                named_ = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    std::filesystem::path to_;
    std::filesystem::path named_; // the temporary name, while it has one
    int fd_ = -1;
};

bool SyncFolder(const std::filesystem::path &folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

bool Exists(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    return info && (S_ISDIR(info->st_mode) || S_ISREG(info->st_mode));
}

bool ExistsListed(const std::filesystem::path &p)
{
    return Exists(p);
}

bool IsDirectory(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    return info && S_ISDIR(info->st_mode);
}

std::optional<std::uint64_t> FileLength(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    if (!info || !S_ISREG(info->st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info->st_size);
}

std::optional<std::chrono::system_clock::time_point> LastWriteTime(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    if (!info)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(info->st_mtim.tv_sec);
}

std::optional<FileStatus> Status(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    if (!info)
        return std::nullopt;
    return StatusOf(*info);
}

std::optional<FileStatus> EntryStatus(const std::filesystem::path &p)
{
    const auto info = LinkStat(p);
    if (!info)
        return std::nullopt;
    return StatusOf(*info);
}

std::optional<bool> IsReadOnly(const std::filesystem::path &p)
{
    const auto info = LinkStat(p);
    if (!info)
        return std::nullopt;
    if (S_ISLNK(info->st_mode))
        return false; // a link has no permissions of its own, and its target is none of ours
    if (faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    // The superuser may write anything; for it the owner's write bit plays the attribute's part.
    return geteuid() == 0 && (info->st_mode & S_IWUSR) == 0;
}

bool ClearReadOnly(const std::filesystem::path &p)
{
    // The entry itself, never a link's target: opened without following, changed through the
    // descriptor, so that nothing put in its place meanwhile is touched.
    Fd fd(open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (fd.get() >= 0)
        return fstat(fd.get(), &info) == 0 && fchmod(fd.get(), (info.st_mode & 07777) | S_IWUSR) == 0;
    // Not readable by us: by name, still without following a link (refused for one).
    return errno == EACCES && lstat(p.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
           fchmodat(AT_FDCWD, p.c_str(), (info.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
}

bool RemoveFile(const std::filesystem::path &p)
{
    return unlink(p.c_str()) == 0;
}

bool CopyFileKeepingTime(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // O_NONBLOCK only so that a FIFO in either place cannot hang us; files ignore it.
    Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat source {};
    if (in.get() < 0 || fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode))
        return false;

    const mode_t permissions = source.st_mode & 0777;
    Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, permissions));
    struct stat target {};
    if (out.get() < 0 || fstat(out.get(), &target) != 0)
        return false;
    if (!S_ISREG(target.st_mode) || (target.st_dev == source.st_dev && target.st_ino == source.st_ino))
        return false; // a device, or the source itself: nothing may be truncated

    // Truncating only when there is something to drop: on ext4 a truncate to zero makes the
    // close flush the new data (the replace-by-truncate heuristic), which doubles the time.
    bool ok = (target.st_size == 0 || ftruncate(out.get(), 0) == 0) && CopyContent(in.get(), out.get());
    if (ok) {
        // The execute bits matter here (module executables); a failure to copy them is no failure
        // of the copy, as on a target owned by someone else.
        (void)fchmod(out.get(), permissions);
        const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        ok = futimens(out.get(), times) == 0;
    }
    ok = out.Close() && ok;
    if (!ok) {
        // A partial file would pass for a copy; remove it (only when the name is still that file).
        struct stat now {};
        if (lstat(to.c_str(), &now) == 0 && now.st_dev == target.st_dev && now.st_ino == target.st_ino)
            unlink(to.c_str());
    }
    return ok;
}

bool ReplaceWithCopy(const std::filesystem::path &from, const std::filesystem::path &to,
                     std::uint64_t expectedLength, CopyProgress *progress)
{
    RemoveStaleTemporaries(to);
    Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat source {};
    if (in.get() < 0 || fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode))
        return false;
    // The entry in the way as itself: a link is replaced by the copy, never followed.
    struct stat existing {};
    if (lstat(to.c_str(), &existing) == 0 &&
        ((!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) ||
         (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)))
        return false; // a folder or a device in the way, or the source itself

    // The copy is the user's own and started with the user's credentials: whatever the source's
    // mode, neither group nor others may write it.
    const mode_t permissions = source.st_mode & 0755;
    PendingFile out(to);
    if (!out.Open(permissions) || !CopyContent(in.get(), out.fd(), progress))
        return false;
    struct stat copied {};
    if (fstat(out.fd(), &copied) != 0 || static_cast<std::uint64_t>(copied.st_size) != expectedLength)
        return false;
    // The execute bits matter (module executables); the umask may have dropped some.
    (void)fchmod(out.fd(), permissions);
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    return futimens(out.fd(), times) == 0 && out.Publish();
}

void UseNamelessFilesForTests(bool use)
{
    NamelessFiles() = use;
}

bool WriteFileDurably(const std::filesystem::path &p, std::string_view content)
{
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(p), ec);
    RemoveStaleTemporaries(p);
    PendingFile out(p);
    return out.Open(0666) && WriteAll(out.fd(), content.data(), content.size()) && fsync(out.fd()) == 0 &&
           out.Publish() && SyncFolder(FolderOf(p));
}

bool OpenForAppend(const std::filesystem::path &p)
{
    // The open itself answers for every user but the superuser, whom only the owner's write bit
    // stops (read from the opened file: one call less than a check beforehand; asked only of the
    // superuser, as a tile click opens six of these). The program never changes its user, so
    // who it runs as is asked once.
    static const bool superuser = geteuid() == 0;
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = open(p.c_str(), kFlags);
    const bool created = fd < 0 && errno == ENOENT && (fd = open(p.c_str(), kFlags | O_CREAT, 0666)) >= 0;
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok = created || !superuser || (fstat(fd, &info) == 0 && (info.st_mode & S_IWUSR) != 0);
    close(fd);
    return ok;
}

} // namespace os
