#pragma once
// Paths as text, for the calls that hand them straight to the system: a path object splits
// its text into parts (an allocation each) that a system call never needs.

#include <string>

namespace os::posix {

// NativePath's text.
std::string NativePathText(std::string windowsPath);

} // namespace os::posix
