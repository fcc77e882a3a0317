// The floor of a module start: a minimal C++ program that starts a program with posix_spawn,
// as often as asked, and prints the median time of the call (the child exists when it returns).
//
// Usage: lanzador_minimo PROGRAM ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM ROUNDS\n", argv[0]);
        return 2;
    }
    const int rondas = std::atoi(argv[2]);
    std::vector<double> us;
    for (int i = 0; i < rondas; ++i) {
        char *args[] = {argv[1], nullptr};
        pid_t pid = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = posix_spawn(&pid, argv[1], nullptr, nullptr, args, environ);
        const auto t1 = std::chrono::steady_clock::now();
        if (rc != 0) {
            return 1;
        }
        waitpid(pid, nullptr, 0);
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    std::printf("%.1f\n", us[us.size() / 2]);
    return 0;
}
