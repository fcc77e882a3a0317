// The floor of a module start: a minimal C++ program that starts a program with posix_spawn,
// with the same arguments and in the same working folder as the launcher does, once for each
// line read from its input, and answers each with the time of the call in microseconds (the
// child exists when it returns). Between rounds it waits on its input, idle as the launcher
// waits for a click, so that both start from a quiet process.
//
// Usage: lanzador_minimo PROGRAM FOLDER [ARGUMENT...]
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM FOLDER [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    // argv[1] is the program and its argument 0; the folder is taken out of the list.
    char *programa = argv[1];
    char *carpeta = argv[2];
    argv[2] = programa;
    char **argumentos = argv + 2;

    posix_spawn_file_actions_t acciones;
    if (posix_spawn_file_actions_init(&acciones) != 0 ||
        posix_spawn_file_actions_addchdir_np(&acciones, carpeta) != 0)
        return 1;
    for (int c; (c = std::getchar()) != EOF;) {
        if (c != '\n')
            continue;
        pid_t pid = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = posix_spawn(&pid, programa, &acciones, nullptr, argumentos, environ);
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("%.1f\n", rc == 0 ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1.0);
        std::fflush(stdout);
        if (rc == 0)
            waitpid(pid, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&acciones);
    return 0;
}
