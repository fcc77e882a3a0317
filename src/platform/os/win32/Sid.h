#pragma once
// Security identifiers held by value, and what the platform layer asks of them.

#include <string>
#include <vector>
#include <windows.h>

namespace os::win32 {

using Sid = std::vector<BYTE>;

Sid CopyOf(PSID sid);                   // empty for a null or invalid one
Sid FromText(const wchar_t *text);      // "S-1-5-18"; empty when malformed
Sid WellKnown(WELL_KNOWN_SID_TYPE type);
// The process token's account (TokenUser) or the owner it gives what it makes (TokenOwner: the
// Administrators group for an elevated administrator); empty when the token cannot be read.
Sid ProcessSid(TOKEN_INFORMATION_CLASS which);
bool Same(PSID sid, const Sid &known);  // false for an empty known
std::wstring Text(PSID sid);            // "S-1-5-21-…"; empty when it cannot be written
// "DOMAIN\name" as the system resolves it, else the identifier's text (UTF-8).
std::string AccountName(PSID sid);

} // namespace os::win32
