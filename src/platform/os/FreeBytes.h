#pragma once

#include <cstdint>
#include <string>

namespace os::native {

// The volume's total free bytes as the system reports them, 0 on failure; TotalFreeBytes puts the
// test seam in front of it.
std::uint64_t TotalFreeBytes(const std::string &folder);

} // namespace os::native
