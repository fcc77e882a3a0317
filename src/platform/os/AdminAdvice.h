#pragma once
// What an administrator does about a finding of the workstation check, in this system's own
// tools and places (the check's language, Spanish): the commands for a file's permissions, the
// place where ODBC data sources are defined, the variable naming the temporary folder.

#include <string>

namespace os::advice {

// The settings file at path cannot be read by the account that runs the check.
std::string SettingsUnreadable(const std::string &path);
// It can be read or changed by accounts beyond the staff's group and the administrators.
std::string RestrictSettings(const std::string &path);
// Where and how the data source of that name and its driver are defined.
std::string DefineDataSource(const std::string &name);
// Where a data source's driver is listed ("odbcinst.ini"), for "its driver is not installed in …".
std::string DriverList();
// The driver's library named by the data source does not exist.
std::string InstallDriver();
// The server folder cannot be listed by the account that runs the check.
std::string OpenServerFolder();
// The module executable at path cannot be run by the workstation's users.
std::string MakeExecutable(const std::string &path);
// Where the temporary folder comes from, for "or give another temporary folder with …".
std::string TempFolderVariable();
// The local-copy folder's name is taken by a plain file.
std::string LocalFolderIsAFile();
// The command that creates (or mends) the shared local-copy folder so that only each file's
// owner and the administrators may change a file in it: on POSIX owned by root with mode 1777;
// on Windows with an ACL under which users add files and each file is its creator's.
std::string CreateLocalFolder(const std::string &nativeFolder);

} // namespace os::advice
