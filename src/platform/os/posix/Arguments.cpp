/*
 * Keeps a copy of the command line without its first entry; ProgramArguments gives an empty list
 * until RecordProgramArguments has run.
 */
#include "platform/os/ProgramArguments.h"

#include <algorithm>

namespace os {
namespace {
std::vector<std::string> recorded;
}

void RecordProgramArguments(int argc, const char *const *argv)
{
    // With argc 0 both ends are argv, an empty range.
    recorded.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

std::vector<std::string> ProgramArguments(std::size_t maximum)
{
    return {recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(std::min(maximum, recorded.size()))};
}

} // namespace os
