#pragma once
// The operating-system services the launcher needs, in place of the Windows API calls.
// Only the standard library appears here (UTF-8 std::string, std::filesystem), so that a
// Win32 implementation can sit beside the POSIX one.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace os {

// The temporary folder, always with its final separator.
std::string TempFolder();

// Total free bytes of the volume that holds the folder, the superuser's reserve included
// (statvfs f_bfree x f_frsize); 0 when the call fails.
std::uint64_t TotalFreeBytes(const std::string &folder);
// Test seam: replaces TotalFreeBytes until reset with an empty function.
void SetTotalFreeBytesForTests(std::function<std::uint64_t(const std::string &)> provider);

// True when another instance of the program runs for this user on this workstation. The
// first caller takes an OS lock on a file of the local disk and keeps it for the life of the
// process, so a crashed or killed instance never blocks the next start.
bool PreviousInstanceRunning();

// The process's user name, from the OS account database.
std::string UserName();

// Windows-style path ("C:\VeltoLocal", "bienes\bienes.exe") to a native one; the one place
// where drive letters and backslashes are mapped.
std::filesystem::path NativePath(const std::string &windowsPath);

// File operations. Paths are native.
bool Exists(const std::filesystem::path &p);         // a folder or a plain file
bool IsDirectory(const std::filesystem::path &p);
std::optional<std::uint64_t> FileLength(const std::filesystem::path &p);
// Last modification, to the second; nullopt when it cannot be read.
std::optional<std::chrono::system_clock::time_point> LastWriteTime(const std::filesystem::path &p);
std::optional<bool> IsReadOnly(const std::filesystem::path &p);
bool ClearReadOnly(const std::filesystem::path &p); // makes the file writable by its owner
bool DeleteFile(const std::filesystem::path &p);
// Copies keeping the source's modification time; uses the kernel's own copy where it can.
bool CopyFileKeepingTime(const std::filesystem::path &from, const std::filesystem::path &to);
// Opens for appending (creating when missing) and closes again; true when it could be opened.
bool OpenForAppend(const std::filesystem::path &p);

// The folder of the running executable, without trailing separator.
std::filesystem::path ExecutableFolder();

// Starts an executable with a parameter text split into arguments at blanks, in a working
// folder, without waiting for it. Returns the Windows result codes: 2 file not found,
// 3 path not found, 5 access denied, 8 out of memory, 11 bad format, 33 and above success.
int ShellExecute(const std::string &file, const std::string &parameters, const std::string &workingFolder,
                 int showCommand);
// Opens an address with the desktop's URL handler; the result is not examined by callers.
int OpenUrl(const std::string &url);

} // namespace os
