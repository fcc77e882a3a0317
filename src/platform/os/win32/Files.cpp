#include "platform/os/Os.h"

#include "platform/os/win32/Handle.h"

#include <atomic>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

namespace os {
namespace {

std::optional<WIN32_FILE_ATTRIBUTE_DATA> Attributes(const std::filesystem::path &p)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data;
}

bool IsFolder(const WIN32_FILE_ATTRIBUTE_DATA &d)
{
    return (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsPlainFile(const WIN32_FILE_ATTRIBUTE_DATA &d)
{
    return (d.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// A symbolic link or junction: GetFileAttributesEx answers for the link itself.
bool IsReparsePoint(const WIN32_FILE_ATTRIBUTE_DATA &d)
{
    return (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::uint64_t Length(const WIN32_FILE_ATTRIBUTE_DATA &d)
{
    return (static_cast<std::uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

std::int64_t Ticks(const FILETIME &t)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// FILETIME counts 100 ns from 1601; to the second, rounded down, from 1970.
std::chrono::system_clock::time_point TimePoint(const FILETIME &t)
{
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kUnixEpoch = 116'444'736'000'000'000; // 1970-01-01 in FILETIME ticks
    const std::int64_t ticks = Ticks(t) - kUnixEpoch;
    std::int64_t seconds = ticks / kTicksPerSecond;
    if (ticks % kTicksPerSecond < 0)
        --seconds;
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

using win32::Handle;

// Volume and file index, which name one file whatever path reaches it.
std::optional<std::pair<DWORD, std::uint64_t>> Identity(const std::filesystem::path &p)
{
    Handle h(CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.valid() || !GetFileInformationByHandle(h.get(), &info))
        return std::nullopt;
    return std::pair{info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

bool Exists(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    return d && (IsFolder(*d) || IsPlainFile(*d));
}

bool ExistsListed(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    return d && (IsFolder(*d) || IsPlainFile(*d)) &&
           (d->dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool IsDirectory(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    return d && IsFolder(*d);
}

std::optional<std::uint64_t> FileLength(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    if (!d || !IsPlainFile(*d))
        return std::nullopt;
    return Length(*d);
}

std::optional<std::chrono::system_clock::time_point> LastWriteTime(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    if (!d)
        return std::nullopt;
    return TimePoint(d->ftLastWriteTime);
}

std::optional<FileStatus> Status(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    if (!d)
        return std::nullopt;
    FileStatus status;
    if (IsPlainFile(*d))
        status.length = Length(*d);
    status.lastWrite = TimePoint(d->ftLastWriteTime);
    return status;
}

std::optional<FileStatus> EntryStatus(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    if (!d)
        return std::nullopt;
    FileStatus status;
    if (IsPlainFile(*d) && !IsReparsePoint(*d))
        status.length = Length(*d);
    status.lastWrite = TimePoint(d->ftLastWriteTime);
    return status;
}

std::optional<bool> IsReadOnly(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    if (!d)
        return std::nullopt;
    if (IsReparsePoint(*d))
        return false; // the link itself, never its target
    return (d->dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool ClearReadOnly(const std::filesystem::path &p)
{
    // Archive only: hidden and system go with read-only, as each of them makes the system refuse
    // to overwrite the file (CopyFile carries all three over from its source). Never through a
    // reparse point.
    const auto d = Attributes(p);
    if (!d || IsReparsePoint(*d))
        return false;
    return SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_ARCHIVE) != 0;
}

bool RemoveFile(const std::filesystem::path &p)
{
    return DeleteFileW(p.c_str()) != 0;
}

bool CopyFileKeepingTime(const std::filesystem::path &from, const std::filesystem::path &to)
{
    const auto source = Attributes(from);
    if (!source || !IsPlainFile(*source))
        return false;
    const auto before = Attributes(to);
    if (before) {
        if (!IsPlainFile(*before))
            return false; // a folder or a device: nothing may be put there
        const auto a = Identity(from);
        const auto b = Identity(to);
        if (!a || !b || *a == *b)
            return false; // the source itself (or not known not to be): nothing may be truncated
    }
    // CopyFile keeps the modification time and the attributes.
    if (CopyFileW(from.c_str(), to.c_str(), FALSE))
        return true;
    // A partial file would pass for a copy: remove what this call wrote, never a file it left alone.
    const auto after = Attributes(to);
    const bool touched = after && (!before || Ticks(after->ftLastWriteTime) != Ticks(before->ftLastWriteTime) ||
                                   Length(*after) != Length(*before));
    if (touched)
        DeleteFileW(to.c_str());
    return false;
}

namespace {

// Temporaries beside a destination are "<name>.nuevo-<pid>-<n>", as elsewhere; running copies moved
// aside are "<name>.old-<pid>-<n>".
constexpr wchar_t kTemporaryMark[] = L".nuevo-";
constexpr wchar_t kAsideMark[] = L".old-";

std::filesystem::path FolderOf(const std::filesystem::path &p)
{
    return p.has_parent_path() ? p.parent_path() : std::filesystem::path(L".");
}

std::filesystem::path NameBeside(const std::filesystem::path &to, const wchar_t *mark)
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = to;
    name += mark + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) + L"-" +
            std::to_wstring(++counter);
    return name;
}

// Removes what earlier calls left beside to: temporaries of copies that ended abnormally and
// copies moved aside whose program has ended. A writer holds its temporary open without delete
// sharing, and a running program its file, so the system refuses exactly those.
void RemoveLeftovers(const std::filesystem::path &to)
{
    for (const wchar_t *mark : {kTemporaryMark, kAsideMark}) {
        const std::wstring pattern = to.wstring() + mark + L"*";
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0)
                DeleteFileW((FolderOf(to) / found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
}

bool WriteAll(HANDLE h, const char *data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// A file written beside its destination under a temporary name, held open (no delete sharing)
// until it takes the destination's name; removed when it never does.
class PendingFile {
public:
    explicit PendingFile(std::filesystem::path to) : to_(std::move(to)) {}
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        if (!name_.empty())
            DeleteFileW(name_.c_str());
    }

    bool Open()
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::filesystem::path name = NameBeside(to_, kTemporaryMark);
            h_ = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
            if (h_ != INVALID_HANDLE_VALUE) {
                name_ = name;
                return true;
            }
            if (GetLastError() != ERROR_FILE_EXISTS)
                return false;
        }
        return false;
    }

    HANDLE handle() const { return h_; }

    // Closes the complete file and gives it the destination's name in one step. A destination
    // whose program runs is moved aside first, never deleted, and put back when this fails.
    bool Publish()
    {
        const bool closed = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        if (!closed)
            return false;
        constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
        if (MoveFileExW(name_.c_str(), to_.c_str(), kFlags)) {
            name_.clear();
            return true;
        }
        const DWORD error = GetLastError();
        const auto target = Attributes(to_);
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || !target || !IsPlainFile(*target))
            return false;
        const std::filesystem::path aside = NameBeside(to_, kAsideMark);
        if (!MoveFileExW(to_.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
            return false;
        if (MoveFileExW(name_.c_str(), to_.c_str(), MOVEFILE_WRITE_THROUGH)) {
            name_.clear();
            DeleteFileW(aside.c_str()); // refused while the program runs; a later call tries again
            return true;
        }
        MoveFileExW(aside.c_str(), to_.c_str(), MOVEFILE_WRITE_THROUGH);
        return false;
    }

private:
    std::filesystem::path to_;
    std::filesystem::path name_; // while the temporary has its name
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

} // namespace

bool ReplaceWithCopy(const std::filesystem::path &from, const std::filesystem::path &to, std::uint64_t expectedLength,
                     CopyProgress *progress)
{
    RemoveLeftovers(to);
    Handle in(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION source{};
    if (!in.valid() || !GetFileInformationByHandle(in.get(), &source) ||
        (source.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return false;
    if (const auto existing = Attributes(to)) {
        const auto a = Identity(from);
        const auto b = Identity(to);
        if (!IsPlainFile(*existing) || !a || !b || *a == *b)
            return false; // a folder or a device in the way, or the source itself
    }

    PendingFile out(to);
    if (!out.Open())
        return false;
    std::vector<char> buffer(1 << 20);
    std::uint64_t copied = 0;
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(in.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr))
            return false;
        if (n == 0)
            break;
        if (!WriteAll(out.handle(), buffer.data(), n))
            return false;
        copied += n;
        if (progress != nullptr) {
            progress->copied += n;
            if (progress->cancel.load())
                return false; // the temporary goes with out
        }
    }
    if (copied != expectedLength)
        return false;
    // On the disk before it takes the copy's name: a power cut after the rename must not leave a
    // module of the right length and time whose content never arrived.
    return SetFileTime(out.handle(), nullptr, nullptr, &source.ftLastWriteTime) && FlushFileBuffers(out.handle()) &&
           out.Publish();
}

bool WriteFileDurably(const std::filesystem::path &p, std::string_view content)
{
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(p), ec);
    RemoveLeftovers(p);
    PendingFile out(p);
    return out.Open() && WriteAll(out.handle(), content.data(), content.size()) &&
           FlushFileBuffers(out.handle()) && out.Publish();
}

bool OpenForAppend(const std::filesystem::path &p)
{
    Handle h(CreateFileW(p.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        return false;
    // The system refuses a read-only file already; the attribute is read from the opened file
    // all the same, so that the answer is the interface's wherever the open succeeds.
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
}

} // namespace os
