#pragma once
// Whether a file in the local-copy folder may be started with the user's credentials: the folder
// is shared by every account of the workstation, so what it holds is only as trustworthy as the
// accounts that could have written it. Nothing here follows a link (on Windows, a reparse point).

#include <filesystem>
#include <string>

namespace os {

enum class Trust {
    Trusted,        // the user's or the administrators', and no other account may change it
    Missing,        // no entry of that name
    NotPlain,       // a link (reparse point), or not the kind asked for (a plain file, a folder)
    ForeignOwner,   // owned by another ordinary account
    OthersMayWrite, // a file: group or others may write it (or an ACL entry lets another account);
                    // a folder: another account may replace what it holds (writable and not sticky)
    Unreadable,     // its owner or permissions could not be read
};

struct TrustReport {
    Trust trust = Trust::Unreadable;
    std::string owner; // the owner's account name (a number or SID when it has none); may be empty
};

// A module copy: a plain file, not a link, owned by the user or the administrators (root; on
// Windows Administrators, SYSTEM or TrustedInstaller), that neither its group nor others may
// write (on Windows: no ACL entry grants write to anyone else).
TrustReport FileTrust(const std::filesystem::path &file);
// A folder whose entries no other account can swap: owned by the user or the administrators, and
// not writable by group or others unless sticky (on Windows: no ACL entry lets another account
// delete or rename what it did not create, nor change the folder's ACL). A link to a folder
// counts when the link itself is the user's or the administrators'.
TrustReport FolderTrust(const std::filesystem::path &folder);
// True when, besides, files created in the folder come out writable by other accounts (Windows:
// an inheritable ACL entry that grants them write); never on POSIX, where the creator's mode rules.
bool FolderGivesOthersWrite(const std::filesystem::path &folder);
// A folder of the user's own that only the user and the administrators may write: created (mode
// 0700; on Windows with a protected ACL of the user, Administrators and SYSTEM) when missing.
// True when the folder is there and trusted as FolderTrust.
bool MakePrivateFolder(const std::filesystem::path &folder);

} // namespace os
