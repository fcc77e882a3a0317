#include "platform/os/AdminAdvice.h"

namespace os::advice {
namespace {

// icacls takes well-known accounts by identifier, which every language of Windows shares:
// *S-1-5-18 SYSTEM, *S-1-5-32-544 Administrators, *S-1-5-32-545 Users.
std::string Quoted(const std::string &path)
{
    return "\"" + path + "\"";
}

} // namespace

std::string SettingsUnreadable(const std::string &path)
{
    return "dé lectura al grupo del personal que usa el puesto: icacls " + Quoted(path) +
           " /grant \"DOMINIO\\Grupo del personal:R\" (README, Windows)";
}

std::string RestrictSettings(const std::string &path)
{
    return "deje la lectura solo al grupo del personal: icacls " + Quoted(path) + " /reset && icacls " + Quoted(path) +
           " /inheritance:r /grant:r *S-1-5-18:F *S-1-5-32-544:F \"DOMINIO\\Grupo del personal:R\" (README, Windows)";
}

std::string DefineDataSource(const std::string &name)
{
    return "defina el origen de datos de sistema \"" + name +
           "\" con el Administrador de orígenes de datos ODBC de 64 bits (odbcad32.exe) o por script con odbcconf "
           "(README, Windows)";
}

std::string DriverList()
{
    return "el Administrador de orígenes de datos ODBC de 64 bits";
}

std::string InstallDriver()
{
    return "instale el controlador ODBC de 64 bits o corrija su ruta (HKLM\\SOFTWARE\\ODBC\\ODBCINST.INI)";
}

std::string OpenServerFolder()
{
    return "dé lectura a los usuarios del puesto en el recurso compartido del servidor y en su carpeta";
}

std::string MakeExecutable(const std::string &path)
{
    return "dé lectura y ejecución a los usuarios del puesto: icacls " + Quoted(path) + " /grant *S-1-5-32-545:RX";
}

std::string TempFolderVariable()
{
    return "TMP y TEMP";
}

std::string LocalFolderIsAFile()
{
    return "quite ese archivo: las copias locales se guardan en la carpeta C:\\VeltoLocal cuando existe";
}

std::string CreateLocalFolder(const std::string &nativeFolder)
{
    // Users may add files and folders; each file is its creator's (CREATOR OWNER) and the
    // administrators'; everyone may read and run. Nothing inherited from C:\.
    const std::string q = "\"" + nativeFolder + "\"";
    return "md " + q + " & icacls " + q +
           " /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-3-0:(OI)(CI)(IO)F "
           "*S-1-5-32-545:(OI)(CI)RX & icacls " +
           q + " /grant *S-1-5-32-545:(AD,WD)";
}

} // namespace os::advice
