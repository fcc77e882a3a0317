// Stands in for a module of the suite: records how it was started (its own executable, its
// working folder, the account it runs as and each argument) and exits. The record goes to the file named by
// $VELTO_MODULO_SALIDA, else next to the executable as "<executable>.salida". It is written
// to a temporary name and renamed, so a reader never sees half of it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string ejecutable = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string(argv[0]);
    char cwd[4096] = {};
    const std::string carpeta = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";

    const char *variable = std::getenv("VELTO_MODULO_SALIDA");
    const std::string salida = variable != nullptr && *variable != '\0' ? variable : ejecutable + ".salida";
    const std::string temporal = salida + ".escribiendo." + std::to_string(getpid());

    std::FILE *f = std::fopen(temporal.c_str(), "w");
    if (f == nullptr) {
        return 1;
    }
    std::fprintf(f, "exe\t%s\ncwd\t%s\nuid\t%u\n", ejecutable.c_str(), carpeta.c_str(), unsigned(geteuid()));
    for (int i = 1; i < argc; ++i) {
        std::fprintf(f, "arg\t%s\n", argv[i]);
    }
    const bool escrito = std::fclose(f) == 0;
    return escrito && std::rename(temporal.c_str(), salida.c_str()) == 0 ? 0 : 1;
}
