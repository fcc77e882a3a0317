/*
 * Answers the options that ask for information, so that the program can end before it opens a
 * display. AtenderOpcionInformativa chooses a text by the first argument, has TextoAyuda or
 * TextoVersion build it and writes it out; with nullopt the caller goes on to the normal start-up.
 */
#include "startup/LineaDeComandos.h"

#include "platform/os/InstallationSettings.h"

#include <cstdio>

std::string TextoVersion()
{
    // VELTO_VERSION must expand to a quoted literal: the compiler joins it with its two
    // neighbours.
    return "velto " VELTO_VERSION "\n";
}

std::string TextoAyuda()
{
    // The path is asked for at each call, so the help names the file the settings code gives at
    // that moment.
    return "Uso: velto [ORIGEN DESTINO [OLE]]\n"
           "Inicia la suite de administración financiera municipal: comprueba el puesto, pide el\n"
           "usuario y la clave de la base y muestra un acceso por cada sistema permitido.\n"
           "\n"
           "  ORIGEN DESTINO  antes de empezar copia el archivo ORIGEN sobre DESTINO (configura el\n"
           "                  puesto); si la copia falla, el programa lo avisa y no sigue\n"
           "  OLE             conecta por el origen de datos de la forma \"OLE\" (oledb_data_source)\n"
           "  -h, --help      muestra esta ayuda y termina\n"
           "  -V, --version   muestra la versión y termina\n"
           "\n"
           "Los argumentos se toman tal como llegan, cada uno entero (espacios incluidos).\n"
           "\n"
           "Ajustes: " + os::SettingsPath() + "\n"
           "  (cuenta verificadora, prefijo de las claves, direcciones web); la variable de entorno\n"
           "  VELTO_CONFIG, cuando está definida, nombra el archivo.\n"
           "La comprobación del puesto para el administrador es velto-diagnostico.\n"
           "\n"
           "Estado de salida:\n"
           "  0  el programa terminó (también tras un aviso mostrado en pantalla)\n"
           "  1  no hay pantalla gráfica donde mostrar las ventanas\n";
}

std::optional<int> AtenderOpcionInformativa(const std::vector<std::string> &argumentos)
{
    if (argumentos.empty())
        return std::nullopt;
    // Read after the empty test, since front() needs an element. The comparisons are exact: "-hV"
    // or "--Help" gives nullopt.
    const std::string &primero = argumentos.front();
    std::string texto;
    if (primero == "-h" || primero == "--help")
        texto = TextoAyuda();
    else if (primero == "-V" || primero == "--version")
        texto = TextoVersion();
    else
        return std::nullopt;
    std::fwrite(texto.data(), 1, texto.size(), stdout);
    std::fflush(stdout);
    return 0;
}
