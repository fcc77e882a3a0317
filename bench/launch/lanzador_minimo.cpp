// The floor of a module start: a minimal C++ program that does what a tile click must do, the
// plainest way. For each line read from its input it opens each log-folder test file for
// appending (creating it when missing) and closes it, then starts the program with
// posix_spawn in a new session (the module must not die with the launcher's terminal), with
// the same arguments and in the same working folder as the launcher does, and answers with the
// time of the whole in microseconds (the child exists when it returns) and the part of it spent
// on the log files. Between rounds it waits on its input, idle as the launcher waits for a
// click, so that both start from a quiet process.
//
// It also wakes the launcher's side for its clicks, as the benchmark wakes it for its starts:
// for each "w" read it waits the pause and answers "w". So each timed start begins in a process
// that the other has just woken through a pipe after the same pause, as a click comes to a
// waiting program from another.
//
// Usage: lanzador_minimo [--pause MICROSECONDS] [--log FILE]... PROGRAM FOLDER [ARGUMENT...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

int main(int argc, char **argv)
{
    std::vector<const char *> logs;
    useconds_t pausa = 0;
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--log") == 0)
            logs.push_back(argv[i + 1]);
        else if (std::strcmp(argv[i], "--pause") == 0)
            pausa = static_cast<useconds_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else
            break;
    }
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: %s [--pause MICROSECONDS] [--log FILE]... PROGRAM FOLDER [ARGUMENT...]\n",
                     argv[0]);
        return 2;
    }
    // argv[i] is the program and its argument 0; the folder is taken out of the list.
    char *programa = argv[i];
    char *carpeta = argv[i + 1];
    argv[i + 1] = programa;
    char **argumentos = argv + i + 1;

    posix_spawn_file_actions_t acciones;
    posix_spawnattr_t atributos;
    if (posix_spawn_file_actions_init(&acciones) != 0 ||
        posix_spawn_file_actions_addchdir_np(&acciones, carpeta) != 0 || posix_spawnattr_init(&atributos) != 0 ||
        posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID) != 0)
        return 1;
    for (int c; (c = std::getchar()) != EOF;) {
        if (c == 'w') {
            usleep(pausa);
            std::fputs("w\n", stdout);
            std::fflush(stdout);
            continue;
        }
        if (c != '\n')
            continue;
        pid_t pid = 0;
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = true;
        for (const char *log : logs) {
            const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
            ok = ok && fd >= 0;
            if (fd >= 0)
                close(fd);
        }
        const auto abiertos = std::chrono::steady_clock::now();
        const int rc = ok ? posix_spawn(&pid, programa, &acciones, &atributos, argumentos, environ) : -1;
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("%.1f %.1f\n", rc == 0 ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1.0,
                    std::chrono::duration<double, std::micro>(abiertos - t0).count());
        std::fflush(stdout);
        if (rc == 0)
            waitpid(pid, nullptr, 0);
    }
    posix_spawnattr_destroy(&atributos);
    posix_spawn_file_actions_destroy(&acciones);
    return 0;
}
