#include "platform/os/Os.h"

#include "platform/os/win32/Sid.h"

#include <memory>
#include <string>
#include <windows.h>
#include <aclapi.h>

namespace os {
namespace {

// Held for the life of the process; the system releases it when the process ends in any way.
// Not inheritable, so modules started from here never keep it.
HANDLE gMutex = nullptr;

// "Global\velto-launcher-S-1-5-21-…": one per account on the workstation. "Local\" would be one
// per logon session: the same account at the console and over remote desktop would run two
// launchers, forcing and restoring one set of regional items and sharing one kept copy of them.
std::wstring MutexName(const win32::Sid &account)
{
    const std::wstring sid = account.empty() ? std::wstring() : win32::Text(const_cast<BYTE *>(account.data()));
    return sid.empty() ? std::wstring(L"Global\\velto-launcher") : L"Global\\velto-launcher-" + sid;
}

// A name in the global namespace can be made by any account first: only a mutex that this
// account made stands for an instance of its own. One whose owner cannot be read is taken as
// the account's.
bool MadeByThisAccount(HANDLE mutex, const win32::Sid &account)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return true;
    const bool ours = owner == nullptr || account.empty() || win32::Same(owner, account) ||
                      win32::Same(owner, win32::ProcessSid(TokenOwner));
    LocalFree(descriptor);
    return ours;
}

} // namespace

bool PreviousInstanceRunning()
{
    if (gMutex != nullptr)
        return false; // this process is the instance

    const win32::Sid account = win32::ProcessSid(TokenUser);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(account).c_str());
    const DWORD error = GetLastError();
    if (mutex == nullptr)
        return false; // no lock to be had (a mutex of another account, closed to this one): let the user work
    if (error == ERROR_ALREADY_EXISTS) {
        const bool ours = MadeByThisAccount(mutex, account);
        CloseHandle(mutex);
        return ours;
    }
    gMutex = mutex;
    return false;
}

} // namespace os
