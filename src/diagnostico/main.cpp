// velto-diagnostico: the workstation check for administrators. Never opens a window.
//
//   velto-diagnostico [--json] [--usuario] | --help | --version
//
// --usuario reads a user name and a password, one line each, from standard input (never from
// the command line, where other accounts could read them) and checks that user as well; an input
// that does not hold them is a failed check of that user.
// Exit status: 0 when no check failed, 1 when one did, 2 for a wrong command line.
#include "diagnostico/Diagnostico.h"

#include "platform/os/GraphicalSession.h"
#include "platform/os/InstallationSettings.h"
#include "platform/os/Os.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

void Uso(std::FILE *f)
{
    const std::string texto =
        "Uso: velto-diagnostico [--json] [--usuario]\n"
        "Comprueba la instalación del puesto: ajustes, origen de datos \"Oracle\", cuenta\n"
        "verificadora, parámetros de CONFIG, carpeta del servidor y sistemas, carpetas de\n"
        "registros, copias locales, espacio temporal y pantalla.\n"
        "\n"
        "  --json         informe para herramientas de monitoreo\n"
        "  --usuario      lee de la entrada estándar un usuario y su clave (una línea cada uno)\n"
        "                 y comprueba también ese usuario\n"
        "  -h, --help     muestra esta ayuda y termina\n"
        "  -V, --version  muestra la versión y termina\n"
        "\n"
        "Ajustes: " + os::SettingsPath() + "; la variable de entorno VELTO_CONFIG, cuando está\n"
        "definida, nombra el archivo.\n"
        "\n"
        "Estado de salida:\n"
        "  0  ninguna comprobación falló (puede haber advertencias)\n"
        "  1  alguna comprobación falló\n"
        "  2  argumentos incorrectos\n";
    std::fputs(texto.c_str(), f);
}

// The screen is checked only where there is a display; one that cannot be reached falls back to
// no screen instead of ending the check.
std::unique_ptr<QCoreApplication> CrearAplicacion(int &argc, char **argv)
{
    const std::string plataformas = os::GraphicalPlatforms();
    if (plataformas.empty())
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(plataformas));
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    bool json = false;
    bool conUsuario = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--usuario") == 0) {
            conUsuario = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Uso(stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::fputs("velto-diagnostico " VELTO_VERSION "\n", stdout);
            return 0;
        } else {
            std::fprintf(stderr, "velto-diagnostico: argumento desconocido: %s\n", argv[i]);
            Uso(stderr);
            return 2;
        }
    }

    // Our report goes to standard output; the toolkit's own notices would only blur it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    diagnostico::Opciones opciones;
    if (conUsuario) {
        const std::optional<std::string> nombre = os::ReadConsoleLine("Usuario: ", true);
        const std::optional<std::string> clave = os::ReadConsoleLine("Contraseña: ", false);
        if (nombre && clave && !nombre->empty())
            opciones.usuario = diagnostico::Usuario{QString::fromStdString(*nombre), QString::fromStdString(*clave)};
        else
            opciones.usuarioSinDatos = true;
    }

    const std::unique_ptr<QCoreApplication> app = CrearAplicacion(argc, argv);
    const std::vector<diagnostico::Resultado> resultados = diagnostico::Diagnosticar(opciones);
    const QByteArray salida = json ? diagnostico::InformeJson(resultados) : diagnostico::InformeTexto(resultados).toUtf8();
    std::fwrite(salida.constData(), 1, static_cast<std::size_t>(salida.size()), stdout);
    std::fflush(stdout);
    return diagnostico::CodigoSalida(resultados);
}
