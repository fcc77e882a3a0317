#include "platform/os/AdminAdvice.h"

#include "platform/os/Os.h"
#include "platform/os/posix/GroupReading.h"

namespace os::advice {

// The package gives the file to root and the group velto, mode 640, as a dpkg status override,
// which upgrades keep and a chmod alone does not change for them.
std::string RestrictSettings(const std::string &path)
{
    return "restablezca dueño y modo del paquete: dpkg-statoverride --force-statoverride-add --update --add root "
           "velto 640 " +
           path;
}

// An account outside the file's group needs the group (from its next login on), not another mode.
std::string SettingsUnreadable(const std::string &path)
{
    const std::string account = UserName();
    const std::optional<posix::GroupReading> group = posix::GroupReadingOf(path);
    if (!group || !group->groupMayRead)
        return RestrictSettings(path);
    if (group->accountInGroup && !group->processInGroup)
        return "la cuenta " + account + " ya está en el grupo " + group->group +
               ": vale desde su próximo inicio de sesión (cierre la sesión y vuelva a entrar)";
    if (!group->accountInGroup)
        return "agregue la cuenta al grupo que lee los ajustes: adduser " + account + " " + group->group +
               ", y vuelva a iniciar la sesión de esa cuenta";
    return RestrictSettings(path);
}

std::string DefineDataSource(const std::string &name)
{
    return "defina el origen de datos \"" + name +
           "\" en /etc/odbc.ini con su controlador en /etc/odbcinst.ini (/usr/share/doc/velto/README.md.gz, "
           "Administración)";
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

std::string CreateLocalFolder(const std::string &nativeFolder)
{
    return "install -d -m 1777 -o root -g root " + nativeFolder;
}

} // namespace os::advice
