#include "platform/os/Trust.h"

#include "platform/os/win32/Handle.h"
#include "platform/os/win32/Sid.h"
#include "platform/os/win32/Text.h"

#include <aclapi.h>
#include <sddl.h>
#include <vector>
#include <windows.h>

namespace os {
namespace {

using win32::FromText;
using win32::Same;
using win32::Sid;
using win32::WellKnown;

// The accounts whose files the launcher trusts: the user, and the system's administrators.
struct Known {
    Sid user = win32::ProcessSid(TokenUser);
    Sid administrators = WellKnown(WinBuiltinAdministratorsSid);
    Sid system = WellKnown(WinLocalSystemSid);
    Sid trustedInstaller = FromText(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464");
    // Stand for whoever owns or creates the file; only the owner check decides for them.
    Sid creatorOwner = WellKnown(WinCreatorOwnerSid);
    Sid ownerRights = FromText(L"S-1-3-4");
};

const Known &Accounts()
{
    static const Known known; // the program never changes its user
    return known;
}

bool OwnerTrusted(PSID sid)
{
    const Known &k = Accounts();
    return Same(sid, k.user) || Same(sid, k.administrators) || Same(sid, k.system) || Same(sid, k.trustedInstaller);
}

bool EntryTrusted(PSID sid)
{
    const Known &k = Accounts();
    return OwnerTrusted(sid) || Same(sid, k.creatorOwner) || Same(sid, k.ownerRights);
}

// Rights that let an account change a file's content or who may: for a file's own entries.
constexpr ACCESS_MASK kFileWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER |
                                   GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;
// Rights on a folder that let an account remove or rename entries it does not own, or change the
// folder's ACL. Adding files (FILE_ADD_FILE) is the sticky folder's share and is allowed.
constexpr ACCESS_MASK kFolderSwap = FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_ALL | MAXIMUM_ALLOWED;

enum class Entries { Own, Inherited }; // entries that apply to the object, or that files created in it get

// True when an allow entry of the DACL grants one of the rights to an account the launcher does
// not trust. A missing (null) DACL grants everything to everyone.
bool OthersGranted(PACL dacl, ACCESS_MASK rights, Entries which)
{
    if (dacl == nullptr)
        return true;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            return true;
        const auto *header = static_cast<const ACE_HEADER *>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE)
            continue; // deny entries only take rights away
        const bool applies = which == Entries::Own ? (header->AceFlags & INHERIT_ONLY_ACE) == 0
                                                   : (header->AceFlags & OBJECT_INHERIT_ACE) != 0;
        const auto *allow = static_cast<const ACCESS_ALLOWED_ACE *>(entry);
        PSID sid = const_cast<DWORD *>(&allow->SidStart);
        if (applies && (allow->Mask & rights) != 0 && !EntryTrusted(sid))
            return true;
    }
    return false;
}

using win32::Handle;

// The entry itself (a reparse point is not followed unless asked), for its owner and ACL.
HANDLE Open(const std::filesystem::path &p, bool follow)
{
    return CreateFileW(p.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

TrustReport Failed()
{
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                         error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY;
    return {missing ? Trust::Missing : Trust::Unreadable, {}};
}

struct Security {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    ~Security()
    {
        if (descriptor != nullptr)
            LocalFree(descriptor);
    }
    bool Read(HANDLE h)
    {
        return GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                               nullptr, &dacl, nullptr, &descriptor) == ERROR_SUCCESS &&
               owner != nullptr;
    }
};

DWORD AttributesOf(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(h, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

TrustReport Judge(HANDLE h, bool folder)
{
    const DWORD attributes = AttributesOf(h);
    Security security;
    if (attributes == INVALID_FILE_ATTRIBUTES || !security.Read(h))
        return {Trust::Unreadable, {}};
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (isFolder != folder || (!folder && reparse))
        return {Trust::NotPlain, win32::AccountName(security.owner)};
    if (!OwnerTrusted(security.owner))
        return {Trust::ForeignOwner, win32::AccountName(security.owner)};
    if (OthersGranted(security.dacl, folder ? kFolderSwap : kFileWrite, Entries::Own))
        return {Trust::OthersMayWrite, win32::AccountName(security.owner)};
    return {Trust::Trusted, {}};
}

} // namespace

TrustReport FileTrust(const std::filesystem::path &file)
{
    // The attributes of the name itself first: a link is refused without being opened at all.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Failed();
    if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return {Trust::NotPlain, {}};
    Handle h(Open(file, false));
    if (!h.valid())
        return Failed();
    return Judge(h.get(), false);
}

TrustReport FolderTrust(const std::filesystem::path &folder)
{
    Handle h(Open(folder, false));
    if (!h.valid())
        return Failed();
    if ((AttributesOf(h.get()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return Judge(h.get(), true);
    // A junction or link to a folder counts when whoever may repoint it is trusted.
    Security link;
    if (!link.Read(h.get()))
        return {Trust::Unreadable, {}};
    if (!OwnerTrusted(link.owner))
        return {Trust::ForeignOwner, win32::AccountName(link.owner)};
    Handle target(Open(folder, true));
    if (!target.valid())
        return Failed();
    return Judge(target.get(), true);
}

bool FolderGivesOthersWrite(const std::filesystem::path &folder)
{
    Handle h(Open(folder, true));
    Security security;
    return h.valid() && security.Read(h.get()) && OthersGranted(security.dacl, kFileWrite, Entries::Inherited);
}

bool MakePrivateFolder(const std::filesystem::path &folder)
{
    TrustReport report = FolderTrust(folder);
    if (report.trust == Trust::Missing) {
        // Protected: none of the shared folder's entries reach it, nor what is created in it.
        const Sid &sid = Accounts().user;
        const std::wstring user = sid.empty() ? std::wstring() : win32::Text(const_cast<BYTE *>(sid.data()));
        if (user.empty())
            return false;
        const std::wstring sddl = L"D:P(A;OICI;FA;;;" + user + L")(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                  &attributes.lpSecurityDescriptor, nullptr))
            return false;
        const bool made = CreateDirectoryW(folder.c_str(), &attributes) || GetLastError() == ERROR_ALREADY_EXISTS;
        LocalFree(attributes.lpSecurityDescriptor);
        if (!made)
            return false;
        report = FolderTrust(folder);
    }
    return report.trust == Trust::Trusted;
}

} // namespace os
