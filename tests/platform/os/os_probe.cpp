// A small program the platform tests start as a separate process: a module started by the
// shell, a second instance of the launcher, or another program reading the regional profile.

#include "platform/os/Os.h"
#include "platform/os/RegionalProfile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes what the tests want to know about how it was started into probe.out in its current
// folder (through a temporary name, so a reader never sees half a file).
int Record(int argc, char **argv, bool waitForGo)
{
    if (waitForGo) {
        // Only a launcher that did not wait for us can create "go"; give up after a while.
        int tries = 0;
        while (access("go", F_OK) != 0 && ++tries < 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (tries >= 200)
            return 1;
    }
    char cwd[4096] = {};
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return 1;
    std::string fds;
    if (DIR *d = opendir("/proc/self/fd")) {
        const int own = dirfd(d);
        while (const dirent *e = readdir(d)) {
            if (e->d_name[0] == '.' || std::atoi(e->d_name) == own)
                continue;
            fds += std::string(fds.empty() ? "" : ",") + e->d_name;
        }
        closedir(d);
    }
    {
        std::ofstream out("probe.tmp");
        out << cwd << '\n' << getpid() << '\n' << (getsid(0) == getpid() ? "leader" : "member") << '\n' << fds << '\n';
        for (int i = 2; i < argc; ++i)
            out << '[' << argv[i] << "]\n";
    }
    return std::rename("probe.tmp", "probe.out") == 0 ? 0 : 1;
}

// Writes its signal mask and its ignored signals (the SigBlk and SigIgn lines of
// /proc/self/status, hexadecimal) into signals.out in its current folder.
int RecordSignals()
{
    std::ifstream status("/proc/self/status");
    std::string line, blocked, ignored;
    while (std::getline(status, line)) {
        if (line.rfind("SigBlk:", 0) == 0)
            blocked = line.substr(7);
        else if (line.rfind("SigIgn:", 0) == 0)
            ignored = line.substr(7);
    }
    {
        std::ofstream out("signals.tmp");
        out << blocked << '\n' << ignored << '\n';
    }
    return std::rename("signals.tmp", "signals.out") == 0 ? 0 : 1;
}

int Instance(int argc, char **argv)
{
    while (access(argv[2], F_OK) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool running = os::PreviousInstanceRunning();
    std::cout << (running ? "running" : "first") << std::endl;
    if (!running && argc > 4 && std::string(argv[3]) == "spawn") {
        // A module started by the instance, which outlives it.
        const int code = os::ShellStart(argv[0], "sleeper 60", argv[4], 1);
        std::cout << "spawned " << code << std::endl;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int Sleeper(int seconds)
{
    {
        std::ofstream out("sleeper.tmp");
        out << getpid() << '\n';
    }
    std::rename("sleeper.tmp", "sleeper.pid");
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record")
        return Record(argc, argv, false);
    if (mode == "record-after-go")
        return Record(argc, argv, true);
    if (mode == "instance" && argc > 2)
        return Instance(argc, argv);
    if (mode == "record-signals")
        return RecordSignals();
    if (mode == "sleeper")
        return Sleeper(argc > 2 ? std::atoi(argv[2]) : 60);
    if (mode == "get" && argc > 2) {
        char buffer[256];
        const int n = os::GetLocaleInfoA(os::kLocaleUserDefault, std::atoi(argv[2]), buffer, sizeof buffer);
        std::cout << n << '[' << (n > 0 ? buffer : "") << ']' << std::flush;
        return 0;
    }
    if (mode == "set" && argc > 3) {
        std::cout << (os::SetLocaleInfoA(os::kLocaleUserDefault, std::atoi(argv[2]), argv[3]) ? "ok" : "refused")
                  << std::flush;
        return 0;
    }
    if (mode == "copy-limited" && argc > 4) {
        // A file size limit makes the write fail part-way, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = std::strtoull(argv[4], nullptr, 10);
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            return 2;
        std::cout << (os::CopyFileKeepingTime(argv[2], argv[3]) ? "copied" : "failed") << std::flush;
        return 0;
    }
    std::cerr << "os_probe: unknown mode\n";
    return 2;
}
