#pragma once
// Ending the program: the process terminates at once, and no window's closing steps run.

#include <functional>

// Ends the process (exit code 0). Under a test hook the hook runs instead and this returns:
// every caller returns right after calling it.
void TerminarPrograma();
void FijarTerminacionEnTests(std::function<void()> hook); // empty function: real termination
