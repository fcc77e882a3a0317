// Refreshes a local copy from a server executable under a file size limit: the kernel ends the
// process (SIGXFSZ, no core) as soon as the copy passes it, in the middle of the copy, and nothing
// of the program runs after, as with a kill -9.
//   sonda_refresco <server executable> <local copy> <limit in bytes>

#include "launch/ActualizarEjecutable.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const rlimit sinCore{0, 0};
    const rlim_t tope = std::strtoull(argv[3], nullptr, 10);
    const rlimit limite{tope, tope};
    if (setrlimit(RLIMIT_CORE, &sinCore) != 0 || setrlimit(RLIMIT_FSIZE, &limite) != 0)
        return 3;
    const QString arranca = ActualizarEjecutable(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::printf("%s\n", qPrintable(arranca));
    return 0;
}
