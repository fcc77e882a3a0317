#include "platform/os/Os.h"

#include "platform/os/posix/Paths.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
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

// What a module's child needs, all made before it exists: from the clone to the exec it runs in
// this process's memory, on a stack of its own, and makes nothing but system calls (direct ones,
// which no sanitizer's wrapper stands between).
struct ChildStart {
    const char *program;
    char *const *argv;
    const char *folder; // nullptr: the current one
    int error = 0;      // the errno of the step that failed, written by the child
};

[[noreturn]] __attribute__((no_sanitize("address", "undefined"))) void ChildFails(ChildStart &start)
{
    start.error = errno;
    syscall(SYS_exit_group, 127);
    __builtin_unreachable();
}

// The child's side of StartModule, with the launcher's signals all blocked (see there).
__attribute__((no_sanitize("address", "undefined"))) int RunChild(void *argument)
{
    ChildStart &start = *static_cast<ChildStart *>(argument);
    // Default dispositions for every signal: no handler of the launcher may run here, in its
    // memory, and an ignored signal would stay ignored in the module. An all-zero action is the
    // default one with no flags and an empty mask on every Linux architecture.
    const unsigned long byDefault[8] = {};
    for (int sig = 1; sig < NSIG; ++sig)
        syscall(SYS_rt_sigaction, sig, byDefault, nullptr, NSIG / 8); // KILL and STOP refuse: already default
    // Its own session, so that a hang-up of the launcher's terminal does not reach the module.
    if (syscall(SYS_setsid) < 0)
        ChildFails(start);
    if (start.folder != nullptr && syscall(SYS_chdir, start.folder) != 0)
        ChildFails(start);
    // Like a Windows process start without handle inheritance: the database sockets, the
    // instance lock and whatever else is open here stay here.
    if (syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, 0) != 0) {
        if (errno != ENOSYS)
            ChildFails(start);
        struct rlimit64 limit {}; // a kernel older than close_range: each possible descriptor
        if (syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &limit) != 0)
            ChildFails(start);
        for (rlim64_t fd = STDERR_FILENO + 1; fd < std::min<rlim64_t>(limit.rlim_cur, 1 << 20); ++fd)
            syscall(SYS_close, static_cast<int>(fd));
    }
    sigset_t none;
    std::memset(&none, 0, sizeof none);
    if (syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, NSIG / 8) != 0)
        ChildFails(start);
    syscall(SYS_execve, start.program, start.argv, environ);
    ChildFails(start);
}

// Starts a module without waiting, as posix_spawn would in a new session with an empty signal
// mask, default signals, no descriptor but the standard three and the working folder given,
// but on one stack kept for every start: the C library maps a fresh stack for each child and
// unmaps it after (two changes of the address space, and the child's page faults on the new
// stack), measured 30-40 us of a 250 us start. Returns 0 or the errno of the
// failure; like posix_spawn's, it is known before the call returns, as the parent waits until
// the child has reached its exec or ended.
int StartModule(const std::string &program, const std::vector<std::string> &args, const std::string *workingFolder)
{
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ChildStart start{program.c_str(), argv.data(), workingFolder != nullptr ? workingFolder->c_str() : nullptr};

    // One start at a time on the one stack; the child needs a few hundred bytes of it.
    static std::mutex stackInUse;
    alignas(64) static char stack[64 * 1024];
    const std::lock_guard<std::mutex> lock(stackInUse);
    // Every signal blocked (the C library's own two as well, which its wrappers leave out) until
    // the child has put the defaults in place: a handler of ours must not run in the child.
    sigset_t all, previous;
    std::memset(&all, 0xff, sizeof all);
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, &previous, NSIG / 8);
    const pid_t pid = clone(RunChild, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int cloneError = errno;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &previous, nullptr, NSIG / 8);
    if (pid < 0)
        return cloneError;
    if (start.error != 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return start.error;
    }
    ReapWhenDone(pid);
    return 0;
}

// Starts a program found through PATH without waiting, in its own session like a module, with
// posix_spawnp's own search. Returns 0 or the errno of the failure; glibc reports a failed exec
// through posix_spawnp's own result, before it returns.
int SpawnFromPath(const std::string &program, const std::vector<std::string> &args)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return ENOMEM;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }

    // As StartModule: no descriptor but the standard three, its own session, an empty signal
    // mask and default dispositions for every signal. Naming them all is also the cheapest: the
    // C library's child asks after every signal not named before it resets it, and naming only
    // the ignored ones would take as many questions here first (measured 15-40 us slower).
    int rc = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    if (rc == 0)
        rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc == 0)
        rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0)
        rc = posix_spawnattr_setsigdefault(&attributes, &defaults);

    if (rc == 0) {
        std::vector<char *> argv;
        argv.reserve(args.size() + 1);
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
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

    const int error = StartModule(program, args, workingFolder.empty() ? nullptr : &folder);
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
    const int error = SpawnFromPath("xdg-open", {"xdg-open", url});
    if (error == 0)
        return kStarted;
    if (error == ENOENT)
        return kNoAssociation; // no desktop handler installed
    return ResultOfFailure(error, {});
}

} // namespace os
