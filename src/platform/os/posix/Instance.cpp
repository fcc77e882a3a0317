#include "platform/os/Os.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

// Held for the life of the process; the kernel drops the lock when the process ends in any way.
int gLockFd = -1;

std::string HostName()
{
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return "localhost";
    std::string name;
    for (const char *c = host; *c != '\0'; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '-' || *c == '.' || *c == '_';
        name += plain ? *c : '_';
    }
    return name.empty() ? "localhost" : name;
}

std::string LockPath()
{
    // The user's runtime folder is private and local; without one, the temporary folder.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = (runtime != nullptr && runtime[0] == '/') ? std::string(runtime) + "/" : TempFolder();
    return folder + "velto-" + std::to_string(geteuid()) + "-" + HostName() + ".lock";
}

} // namespace

bool PreviousInstanceRunning()
{
    if (gLockFd >= 0)
        return false; // this process is the instance

    const std::string path = LockPath();
    // Close-on-exec, so that modules started from here never keep the lock after we end.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0)
        return false; // no lock to be had: let the user work rather than refuse every start

    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        // Not a file of ours (another account planted it): it must not decide for this user.
        close(fd);
        return false;
    }

    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        gLockFd = fd;
        return false;
    }
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held;
}

} // namespace os
