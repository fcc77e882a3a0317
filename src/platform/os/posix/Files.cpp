#include "platform/os/Os.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

std::optional<struct stat> Stat(const std::filesystem::path &p)
{
    struct stat info {};
    if (stat(p.c_str(), &info) != 0)
        return std::nullopt;
    return info;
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
// the file systems do not support it (or stop early, as some pseudo file systems do).
bool CopyContent(int in, int out)
{
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOTSUP)
            break;
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAll(out, buffer, static_cast<std::size_t>(n)))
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

} // namespace

bool Exists(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    return info && (S_ISDIR(info->st_mode) || S_ISREG(info->st_mode));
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
    FileStatus status;
    if (S_ISREG(info->st_mode))
        status.length = static_cast<std::uint64_t>(info->st_size);
    status.lastWrite = std::chrono::system_clock::from_time_t(info->st_mtim.tv_sec);
    return status;
}

std::optional<bool> IsReadOnly(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    if (!info)
        return std::nullopt;
    if (faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) != 0)
        return true;
    // The superuser may write anything; for it the owner's write bit plays the attribute's part.
    return geteuid() == 0 && (info->st_mode & S_IWUSR) == 0;
}

bool ClearReadOnly(const std::filesystem::path &p)
{
    const auto info = Stat(p);
    return info && chmod(p.c_str(), (info->st_mode & 07777) | S_IWUSR) == 0;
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

bool MoveIntoPlace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // A running program keeps its own file open: the name may take another file meanwhile.
    return rename(from.c_str(), to.c_str()) == 0;
}

bool OpenForAppend(const std::filesystem::path &p)
{
    // The open itself answers for every user but the superuser, whom only the owner's write bit
    // stops (read from the opened file: one call less than a check beforehand).
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = open(p.c_str(), kFlags);
    const bool created = fd < 0 && errno == ENOENT && (fd = open(p.c_str(), kFlags | O_CREAT, 0666)) >= 0;
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok = created || (fstat(fd, &info) == 0 && ((info.st_mode & S_IWUSR) != 0 || geteuid() != 0));
    close(fd);
    return ok;
}

} // namespace os
