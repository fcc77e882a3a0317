#include "platform/os/Os.h"

#include <windows.h>

namespace os {
namespace {

// Held for the life of the process; the system releases it when the process ends in any way.
// Not inheritable, so modules started from here never keep it.
HANDLE gMutex = nullptr;

// "Local\": one per logon session, i.e. per user on this workstation.
constexpr wchar_t kMutexName[] = L"Local\\velto-launcher";

} // namespace

bool PreviousInstanceRunning()
{
    if (gMutex != nullptr)
        return false; // this process is the instance

    HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    const DWORD error = GetLastError();
    if (mutex == nullptr)
        return false; // no lock to be had (a mutex of another account): let the user work
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return true;
    }
    gMutex = mutex;
    return false;
}

} // namespace os
