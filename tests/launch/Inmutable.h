#pragma once
// The file system's immutable flag: the one thing that stops even the superuser from
// changing a file, so that "cannot be made writable" can be shown as root too.

#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

inline bool FijarInmutable(const QString &ruta, bool inmutable)
{
    const int fd = ::open(ruta.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = inmutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Clears the flag when it goes out of scope, so the test's temporary folder can be removed.
class GuardaInmutable {
public:
    explicit GuardaInmutable(QString ruta) : ruta_(std::move(ruta)) {}
    ~GuardaInmutable()
    {
        if (!ruta_.isEmpty()) {
            FijarInmutable(ruta_, false);
        }
    }
    GuardaInmutable(const GuardaInmutable &) = delete;
    GuardaInmutable &operator=(const GuardaInmutable &) = delete;
    bool Fijar()
    {
        return FijarInmutable(ruta_, true);
    }

private:
    QString ruta_;
};
