/*
 * Copies security identifiers out of memory the system allocated or a local buffer into byte
 * vectors, so callers have nothing to free. A failed read or conversion gives an empty vector,
 * which Same never matches. CopyOf does the copying for FromText and ProcessSid, and AccountName
 * falls back on Text.
 */
#include "platform/os/win32/Sid.h"

#include "platform/os/win32/Text.h"

#include <sddl.h>

namespace os::win32 {

Sid CopyOf(PSID sid)
{
    if (sid == nullptr || !IsValidSid(sid))
        return {};
    Sid copy(GetLengthSid(sid));
    CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid);
    return copy;
}

Sid FromText(const wchar_t *text)
{
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(text, &sid))
        return {};
    Sid copy = CopyOf(sid);
    LocalFree(sid);
    return copy;
}

Sid WellKnown(WELL_KNOWN_SID_TYPE type)
{
    // Capacity going in, length used coming out: S-1-5-18 shrinks the vector from 68 bytes to 12.
    DWORD size = SECURITY_MAX_SID_SIZE;
    Sid sid(size);
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

Sid ProcessSid(TOKEN_INFORMATION_CLASS which)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // Fails by design, only reporting the size needed; the identifier later lies inside buffer,
    // hence the copy.
    GetTokenInformation(token, which, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    Sid sid;
    // TOKEN_USER and TOKEN_OWNER both start with the identifier's address.
    if (size >= sizeof(PSID) && GetTokenInformation(token, which, buffer.data(), size, &size))
        sid = CopyOf(*reinterpret_cast<PSID *>(buffer.data()));
    CloseHandle(token);
    return sid;
}

bool Same(PSID sid, const Sid &known)
{
    return sid != nullptr && !known.empty() && EqualSid(sid, const_cast<BYTE *>(known.data()));
}

std::wstring Text(PSID sid)
{
    wchar_t *text = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text))
        return {};
    std::wstring s = text;
    LocalFree(text);
    return s;
}

std::string AccountName(PSID sid)
{
    wchar_t name[256], domain[256];
    DWORD n = 256, d = 256;
    SID_NAME_USE use{};
    // On success d excludes the terminator; 0 means no domain, so no backslash.
    if (LookupAccountSidW(nullptr, sid, name, &n, domain, &d, &use))
        return Utf8(d != 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name));
    return Utf8(Text(sid));
}

} // namespace os::win32
