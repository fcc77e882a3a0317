#include "platform/os/Os.h"

#include <string>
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

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (valid())
            CloseHandle(h_);
    }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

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

std::optional<bool> IsReadOnly(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    if (!d)
        return std::nullopt;
    return (d->dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool ClearReadOnly(const std::filesystem::path &p)
{
    const auto d = Attributes(p);
    if (!d)
        return false;
    DWORD attributes = d->dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(p.c_str(), attributes) != 0;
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

// Copies moved aside while their program ran; removed once it has ended (the delete fails before).
void RemoveOldCopies(const std::filesystem::path &to)
{
    const std::wstring pattern = to.wstring() + L".old-*";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileW((to.parent_path() / found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

bool MoveIntoPlace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    RemoveOldCopies(to);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    const auto target = Attributes(to);
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || !target || !IsPlainFile(*target))
        return false;

    // The old copy is running: Windows lets its name go, not its content. Never deleted first.
    std::filesystem::path aside = to;
    aside += L".old-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    if (!MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
        return false;
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(aside.c_str()); // fails while the program runs; a later call tries again
        return true;
    }
    MoveFileExW(aside.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH); // the old copy back in its place
    return false;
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
