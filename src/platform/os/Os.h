#pragma once
// The operating-system services the launcher needs, in place of the Windows API calls.
// Only the standard library appears here (UTF-8 std::string, std::filesystem), so that a
// Win32 implementation can sit beside the POSIX one.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// The temporary folder, always with its final separator.
std::string TempFolder();

// Total free bytes of the volume that holds the folder, the superuser's reserve included
// (statvfs f_bfree x f_frsize; on Windows the total free bytes of GetDiskFreeSpaceEx); 0 when
// the call fails.
std::uint64_t TotalFreeBytes(const std::string &folder);
// Test seam: replaces TotalFreeBytes until reset with an empty function.
void SetTotalFreeBytesForTests(std::function<std::uint64_t(const std::string &)> provider);

// True when another instance of the program runs for this user on this workstation. The
// first caller takes an OS lock on a file of the local disk ($XDG_RUNTIME_DIR, else the
// temporary folder; named by user id and host) and keeps it for the life of the process, so a
// crashed or killed instance never blocks the next start; later calls in the holding process
// answer false. Programs started from here do not inherit the lock. When no lock can be had at
// all (unwritable folder, a lock file of another account) the answer is false: the user works.
// On Windows the lock is a named mutex held the same way, one per account on the workstation
// whatever the logon session (console, remote desktop): its name, in the global namespace,
// holds the account's security identifier.
bool PreviousInstanceRunning();

// The process's user name, from the OS account database (effective user; never $USER);
// empty when the account has no entry.
std::string UserName();

// Windows-style path ("C:\VeltoLocal", "bienes\bienes.exe") to a native one; the one place
// where drive letters and backslashes are mapped. Backslashes become '/'; a drive prefix ("C:\",
// "C:") becomes the root, so "C:\VeltoLocal" is "/VeltoLocal"; "\\server\share\x" becomes
// "//server/share/x"; relative paths stay relative. A native path comes back unchanged.
std::filesystem::path NativePath(const std::string &windowsPath);

// File operations. Paths are native.
bool Exists(const std::filesystem::path &p);         // a folder or a plain file (links followed)
bool IsDirectory(const std::filesystem::path &p);
// As Exists, for an entry a listing of the folder's ordinary entries shows: on Windows one with
// the hidden or system attribute counts as absent. POSIX lists every entry.
bool ExistsListed(const std::filesystem::path &p);
std::optional<std::uint64_t> FileLength(const std::filesystem::path &p); // plain files only
// Last modification, to the second; nullopt when it cannot be read.
std::optional<std::chrono::system_clock::time_point> LastWriteTime(const std::filesystem::path &p);
// FileLength and LastWriteTime of one entry from a single look-up; nullopt as LastWriteTime.
struct FileStatus {
    std::optional<std::uint64_t> length; // as FileLength: plain files only
    std::chrono::system_clock::time_point lastWrite;
};
std::optional<FileStatus> Status(const std::filesystem::path &p);
// As Status, for the entry itself: a link (on Windows a reparse point) is not followed, and has
// no length.
std::optional<FileStatus> EntryStatus(const std::filesystem::path &p);
// Read-only: the current user may not write it, or, for the superuser (who may write anything),
// the owner's write bit is clear. nullopt when the entry cannot be read. Links are not followed:
// a link is never read-only, and clearing refuses it.
std::optional<bool> IsReadOnly(const std::filesystem::path &p);
// Adds the owner's write bit. On Windows the attributes become archive only: hidden and system
// go with read-only, as each makes the system refuse to overwrite the file.
bool ClearReadOnly(const std::filesystem::path &p);
bool RemoveFile(const std::filesystem::path &p);    // a file, not a folder
// Copies a plain file to the path given (created or overwritten), keeping the source's
// modification time and permission bits (an executable stays executable); uses the kernel's own
// copy where it can. A copy that fails part-way leaves no destination file behind. Refuses a
// destination that is the source itself or no plain file. Callers wanting temp + rename do it.
bool CopyFileKeepingTime(const std::filesystem::path &from, const std::filesystem::path &to);
// Puts a copy of the plain file from at to (created or replaced), with from's modification time and
// permission bits (never writable by group or others), once the copy is whole and expectedLength
// bytes long; until then to keeps what it held. The copy gets no name of its own while it is
// written (where the file system cannot hold a nameless file, a temporary name beside to, held
// locked by the writer), so an abnormal end at any point (a kill, a crash, a full disk) leaves
// nothing behind but to as it was. Temporaries beside to that an earlier abnormal end left (no
// process holds them) are removed first; those of a copy still going on (another user or session
// refreshing the same file) are left alone, and each finished copy replaces to whole. False when no
// copy was put in place, or when to is the source itself or no plain file; a link at to is
// replaced, never followed. On Windows a to whose program runs cannot be replaced, only renamed: it
// is moved aside (to its name with ".old-" and a suffix; the program goes on from it, and a later
// call removes it once the program has ended) and put back when the copy cannot take its place.
//
// progress, when given, is kept up to date with the bytes written, block by block, and read from
// another thread; setting its cancel stops the copy at the next block (false, to untouched).
struct CopyProgress {
    std::atomic<std::uint64_t> copied{0};
    std::atomic<bool> cancel{false};
};
bool ReplaceWithCopy(const std::filesystem::path &from, const std::filesystem::path &to, std::uint64_t expectedLength,
                     CopyProgress *progress = nullptr);
// Test seam: false makes ReplaceWithCopy and WriteFileDurably write under a locked temporary
// name, as on a file system without nameless files; true (the default) restores them.
void UseNamelessFilesForTests(bool use);
// Replaces a small file's content as a whole, creating its folder when missing; on true the new
// content is on the disk, and an abnormal end at any moment (of the process or of the system)
// leaves the old file or the new one, never a mix nor a temporary.
bool WriteFileDurably(const std::filesystem::path &p, std::string_view content);
// The folder of the program's per-user state that outlives the process: the regional profile's
// ($XDG_CONFIG_HOME/velto when that is absolute, else ~/.config/velto; on Windows the user's
// roaming application data folder's Velto, which travels with the user's regional items). Not
// created here.
std::filesystem::path UserStateFolder();
// Opens for appending (creating when missing) and closes again; true when it could be opened.
// A read-only file (as IsReadOnly) counts as not openable, for the superuser too.
bool OpenForAppend(const std::filesystem::path &p);

// The folder of the running executable, without trailing separator; empty when unknown. Looked
// up at the first call that finds it, as Qt does for the application path.
std::filesystem::path ExecutableFolder();

// Starts an executable, without waiting for it, in its own session, with no open files but the
// standard three. file and workingFolder may be Windows-style (they go through NativePath); a
// relative file is taken from the current folder; there is no PATH search. The parameter text is
// split into arguments at each run of blanks and tabs, empty words dropped; quotes have no
// meaning (a password with blanks arrives as several words). An empty working folder keeps the
// current one. showCommand has no meaning here. Returns the Windows result codes, known before
// the call returns: 2 file not found, 3 path not found (a folder of the path, or the working
// folder, missing), 5 access denied (not executable, a folder, or an unexpected failure),
// 8 out of memory, 11 bad format (the kernel cannot run the file, or its interpreter is
// missing), 26 sharing violation (the file is open for writing), above 32 started (42 here). Never 0.
// On Windows the shell itself starts the file, the parameter text goes to the program as its
// command line unchanged, and the shell's own result comes back (above 32 when started); a
// working folder that does not exist gives 3 before the shell is asked, as Windows' own start
// refuses it.
int ShellStart(const std::string &file, const std::string &parameters, const std::string &workingFolder,
                 int showCommand);
// Opens an address with the desktop's URL handler (xdg-open, started like ShellStart; on
// Windows the shell's handler for the address, with the shell's result).
// Returns 42 when the handler was started, 31 when there is none, 2 for a text starting with
// '-' (which the handler would read as an option); what the handler then does is not known.
int OpenUrl(const std::string &url);

// One line of standard input, without its line end; nullopt at the end of the input. On a
// terminal the prompt goes to standard error first, and with echo false what is typed is not
// shown (for a password).
std::optional<std::string> ReadConsoleLine(const char *prompt, bool echo);

} // namespace os
