#include "platform/os/AdminAdvice.h"

namespace os::advice {

std::string SettingsUnreadable(const std::string &path)
{
    return "dé lectura al grupo de los usuarios del puesto: chgrp velto " + path + " && chmod 640 " + path;
}

std::string RestrictSettings(const std::string &path)
{
    return "chmod 640 " + path + " (grupo de los usuarios del puesto)";
}

std::string DefineDataSource(const std::string &name)
{
    return "defina el origen de datos \"" + name +
           "\" en /etc/odbc.ini con su controlador en /etc/odbcinst.ini (README, Administración)";
}

std::string DriverList()
{
    return "odbcinst.ini";
}

std::string InstallDriver()
{
    return "instale el paquete del controlador ODBC o corrija Driver en odbcinst.ini";
}

std::string OpenServerFolder()
{
    return "dé lectura y paso a los usuarios del puesto (chmod o+rx, o su grupo)";
}

std::string MakeExecutable(const std::string &path)
{
    return "chmod a+rx " + path;
}

std::string TempFolderVariable()
{
    return "TMPDIR";
}

std::string LocalFolderIsAFile()
{
    return "quítelo, o corrija local_folder en los ajustes";
}

} // namespace os::advice
