#include "platform/os/Os.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace os {
namespace {

// Held for the life of the process; the system releases it when the process ends in any way.
// Not inheritable, so modules started from here never keep it.
HANDLE gMutex = nullptr;

struct LocalMemory {
    void operator()(void *p) const { LocalFree(p); }
};

// A security identifier of the process's token: its account (TokenUser) or the owner it gives
// what it makes (TokenOwner; the Administrators group for an elevated administrator). Both
// structures start with the identifier's address. Empty when the token cannot be read.
std::vector<BYTE> TokenSid(TOKEN_INFORMATION_CLASS which)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, which, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    const bool ok = size >= sizeof(PSID) && GetTokenInformation(token, which, buffer.data(), size, &size);
    CloseHandle(token);
    if (!ok)
        return {};
    const PSID sid = *reinterpret_cast<PSID *>(buffer.data());
    std::vector<BYTE> copy(GetLengthSid(sid));
    CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid);
    return copy;
}

bool Same(PSID a, const std::vector<BYTE> &b)
{
    return !b.empty() && EqualSid(a, const_cast<BYTE *>(b.data()));
}

// "Global\velto-launcher-S-1-5-21-…": one per account on the workstation. "Local\" would be one
// per logon session: the same account at the console and over remote desktop would run two
// launchers, forcing and restoring one set of regional items and sharing one kept copy of them.
std::wstring MutexName(const std::vector<BYTE> &account)
{
    std::wstring name = L"Global\\velto-launcher";
    wchar_t *text = nullptr;
    if (!account.empty() && ConvertSidToStringSidW(const_cast<BYTE *>(account.data()), &text)) {
        const std::unique_ptr<wchar_t, LocalMemory> owned(text);
        name += L"-";
        name += text;
    }
    return name;
}

// A name in the global namespace can be made by any account first: only a mutex that this
// account made stands for an instance of its own. One whose owner cannot be read is taken as
// the account's.
bool MadeByThisAccount(HANDLE mutex, const std::vector<BYTE> &account)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return true;
    const std::unique_ptr<void, LocalMemory> owned(descriptor);
    return owner == nullptr || account.empty() || Same(owner, account) || Same(owner, TokenSid(TokenOwner));
}

} // namespace

bool PreviousInstanceRunning()
{
    if (gMutex != nullptr)
        return false; // this process is the instance

    const std::vector<BYTE> account = TokenSid(TokenUser);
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
