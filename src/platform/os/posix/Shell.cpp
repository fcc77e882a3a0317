#include "platform/os/Os.h"

#include "platform/os/posix/Paths.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace os {
namespace {

constexpr int kStarted = 42;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;
constexpr int kBadFormat = 11;
constexpr int kSharingViolation = 26;
constexpr int kNoAssociation = 31;

std::vector<std::string> SplitAtBlanks(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// The child is ours until it ends. One reaper thread, started with the first child, collects
// each exit status at once through the child's pidfd, so no zombie is left and other children
// (QProcess's) are left alone. The launching thread opens the pidfd and adds it to the reaper's
// epoll set itself (epoll_ctl may be called while another thread waits), so a launch wakes no
// thread; the child stays a zombie of ours until reaped, so its pid cannot be taken by another
// process before the pidfd is open.
class Reaper {
public:
    static Reaper &Instance()
    {
        // Never destroyed: the thread outlives every static destructor.
        static Reaper *const reaper = new Reaper;
        return *reaper;
    }

    void Watch(pid_t pid)
    {
        if (!running_) {
            WaitInThread(pid);
            return;
        }
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (fd >= 0 && epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0)
            return;
        if (fd >= 0)
            close(fd);
        WaitInThread(pid); // no pidfd here (old kernel, no descriptor left): a thread for this child alone
    }

private:
    Reaper() : epoll_(epoll_create1(EPOLL_CLOEXEC))
    {
        if (epoll_ < 0)
            return;
        try {
            std::thread([this] { Run(); }).detach();
            running_ = true;
        } catch (const std::system_error &) {
        }
    }

    void Run()
    {
        epoll_event events[16];
        for (;;) {
            const int n = epoll_wait(epoll_, events, 16, -1);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                siginfo_t info{};
                while (waitid(static_cast<idtype_t>(3 /* P_PIDFD */), static_cast<id_t>(fd), &info, WEXITED) < 0 &&
                       errno == EINTR) {
                }
                // Out of the set before the number can be handed out again.
                epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
                close(fd);
            }
        }
    }

    static void WaitInThread(pid_t pid)
    {
        try {
            std::thread([pid] {
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (const std::system_error &) {
            // No thread to be had: the child stays a zombie until this process ends, which is harmless.
        }
    }

    const int epoll_;
    bool running_ = false;
};

void ReapWhenDone(pid_t pid)
{
    Reaper::Instance().Watch(pid);
}

// The signals this process ignores, inherited or set here. An exec keeps an ignored signal
// ignored, so the child puts these back to default; caught ones need nothing, as the C library's
// child resets every handler before the exec itself.
sigset_t IgnoredSignals()
{
    sigset_t ignored;
    sigemptyset(&ignored);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        // The C library's own signals refuse the question and stay its own.
        if (sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
            current.sa_handler == SIG_IGN)
            sigaddset(&ignored, sig);
    }
    return ignored;
}

// Starts a program without waiting, as a fresh program starts: its own session (a hang-up of
// the launcher's terminal does not reach it), an empty signal mask, no signal ignored, no
// descriptor but the standard three (like a Windows process start without handle inheritance:
// the database sockets and the instance lock stay here), in folder when one is given, the
// program looked up in PATH when searchPath. Modules and the URL handler both start here.
// Returns 0 or the errno of the failure: the C library's child reports a failed change of
// folder or exec before posix_spawn returns.
int Spawn(const std::string &program, const std::vector<std::string> &args, const std::string *folder,
          bool searchPath)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return ENOMEM;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }

    int rc = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (rc == 0 && folder != nullptr)
        rc = posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
    sigset_t none;
    sigemptyset(&none);
    const sigset_t ignored = IgnoredSignals();
    if (rc == 0)
        rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc == 0)
        rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0)
        rc = posix_spawnattr_setsigdefault(&attributes, &ignored);

    if (rc == 0) {
        std::vector<char *> argv;
        argv.reserve(args.size() + 1);
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        if (rc == 0)
            ReapWhenDone(pid);
    }

    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

int ResultOfFailure(int error, const std::filesystem::path &file)
{
    switch (error) {
    case ENOENT: {
        struct stat info {};
        if (stat(file.c_str(), &info) == 0)
            return kBadFormat; // the file is there; its interpreter or loader is not
        return IsDirectory(file.parent_path()) ? kFileNotFound : kPathNotFound;
    }
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
        return kAccessDenied;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
    case EMFILE:
    case ENFILE:
        return kOutOfMemory;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
        return kBadFormat;
    case ETXTBSY:
        return kSharingViolation; // still open for writing, e.g. a copy in progress
    default:
        // Never 0 or above 32: callers take those for a successful start.
        return kAccessDenied;
    }
}

// A relative path means the launcher's current folder. An absolute one, the usual, stays text.
std::string Absolute(std::string p)
{
    if (!p.empty() && p.front() == '/')
        return p;
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a.string();
}

} // namespace

int ShellStart(const std::string &file, const std::string &parameters, const std::string &workingFolder,
                 int showCommand)
{
    (void)showCommand; // no window state to hand over on this platform
    if (file.empty())
        return kFileNotFound;

    // A relative program path means the launcher's current folder, whatever the working folder.
    const std::string program = Absolute(posix::NativePathText(file));
    std::string folder;
    if (!workingFolder.empty())
        folder = Absolute(posix::NativePathText(workingFolder));

    std::vector<std::string> args{program};
    for (std::string &word : SplitAtBlanks(parameters))
        args.push_back(std::move(word));

    const int error = Spawn(program, args, workingFolder.empty() ? nullptr : &folder, false);
    if (error == 0)
        return kStarted;
    // A failed change of folder in the child reads like a missing program, so the folder is
    // looked at first, and only now: a start that works pays for no check.
    if (!workingFolder.empty() && !IsDirectory(folder))
        return kPathNotFound;
    return ResultOfFailure(error, program);
}

int OpenUrl(const std::string &url)
{
    // The handler reads a leading '-' as an option; an address never starts with one.
    if (!url.empty() && url.front() == '-')
        return kFileNotFound;
    const int error = Spawn("xdg-open", {"xdg-open", url}, nullptr, true);
    if (error == 0)
        return kStarted;
    if (error == ENOENT)
        return kNoAssociation; // no desktop handler installed
    return ResultOfFailure(error, {});
}

} // namespace os
