/*
 * Reads a file's owner and access list from Windows and reduces them to a readable description and
 * a few flags on who may read or write. Each entry that applies to the object itself is added to
 * the text, denials included. Only allowances to accounts other than the owner and the trusted
 * ones reach the flags, sorted by how wide a group the SID stands for. No group membership is
 * resolved, so the flags speak of the entries and not of one user's effective rights.
 */
#include "platform/os/FileAccess.h"

#include "platform/os/win32/Sid.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <windows.h>
#include <aclapi.h>

namespace os {
namespace {

bool IsOneOf(PSID sid, std::initializer_list<const wchar_t *> known)
{
    for (const wchar_t *text : known)
        if (win32::Same(sid, win32::FromText(text)))
            return true;
    return false;
}

// The accounts that may hold any file: the system, the administrators and the installer service.
bool Trusted(PSID sid)
{
    return IsOneOf(sid, {L"S-1-5-18", L"S-1-5-32-544",
                         L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"});
}

bool AnyAccountAtAll(PSID sid)
{
    return IsOneOf(sid, {L"S-1-1-0", L"S-1-5-7", L"S-1-5-32-546"}); // Everyone, Anonymous, Guests
}

bool EveryAccountOfTheWorkstation(PSID sid)
{
    // Users, Authenticated Users, Interactive; and a domain's "Domain Users", S-1-5-21-<domain>-513.
    if (IsOneOf(sid, {L"S-1-5-32-545", L"S-1-5-11", L"S-1-5-4"}))
        return true;
    const std::wstring s = win32::Text(sid);
    // The hyphen belongs to the comparison: an account ending in -1513 has "1513" as its last four
    // characters and does not match.
    return s.rfind(L"S-1-5-21-", 0) == 0 && s.size() > 4 && s.compare(s.size() - 4, 4, L"-513") == 0;
}

constexpr ACCESS_MASK kWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | DELETE | GENERIC_WRITE |
                               GENERIC_ALL;
constexpr ACCESS_MASK kRead = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;

// icacls' letters: F full control, M modify, W write, R read, else the mask.
std::string Rights(ACCESS_MASK mask)
{
    if ((mask & GENERIC_ALL) || (mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS)
        return "F";
    // WRITE_DAC and WRITE_OWNER are left out here, so read plus WRITE_DAC alone shows as W, while
    // read plus FILE_APPEND_DATA shows as M.
    if ((mask & (kWrite & ~(WRITE_DAC | WRITE_OWNER | GENERIC_ALL))) && (mask & kRead))
        return "M";
    if (mask & kWrite)
        return "W";
    if (mask & kRead)
        return "R";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(mask));
    return hex;
}

} // namespace

std::optional<FileAccess> AccessOf(const std::filesystem::path &p)
{
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(p.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return std::nullopt;
    // The owner and the list point into this descriptor, so it must live until the last entry is
    // read.
    const std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
    FileAccess access;
    if (dacl == nullptr) { // no access list at all: every account may do anything
        access.description = "sin lista de acceso";
        access.everyoneReads = access.everyoneWrites = true;
        return access;
    }
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER *header = nullptr;
        // An inherit-only entry applies to children of a folder, not to the folder itself.
        if (!GetAce(dacl, i, reinterpret_cast<void **>(&header)) || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
            continue;
        // Allowed and denied entries share one layout, so this cast serves both; the other types
        // were skipped above.
        const auto *ace = reinterpret_cast<ACCESS_ALLOWED_ACE *>(header);
        const PSID sid = const_cast<DWORD *>(&ace->SidStart);
        const bool denied = header->AceType == ACCESS_DENIED_ACE_TYPE;
        if (!access.description.empty())
            access.description += ", ";
        access.description += win32::AccountName(sid) + (denied ? ":(DENY)(" : ":(") + Rights(ace->Mask) + ")";
        if (denied || Trusted(sid) || (owner != nullptr && EqualSid(sid, owner)))
            continue; // a denial narrows what an allowance further on could grant: counted as safe
        const bool reads = (ace->Mask & kRead) != 0;
        const bool writes = (ace->Mask & kWrite) != 0;
        if (AnyAccountAtAll(sid)) {
            access.everyoneReads |= reads;
            access.everyoneWrites |= writes;
        } else if (EveryAccountOfTheWorkstation(sid)) {
            access.allAccountsRead |= reads;
            // Write access for all the workstation's accounts counts as everyone's; only reading
            // keeps a flag of its own.
            access.everyoneWrites |= writes;
        } else {
            access.othersWrite |= writes;
        }
    }
    access.description = "acceso " + access.description;
    return access;
}

} // namespace os
