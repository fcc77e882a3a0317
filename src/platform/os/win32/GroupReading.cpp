/*
 * Answers every path with an empty result, without looking at it.
 */
#include "platform/os/GroupReading.h"

namespace os {

std::optional<GroupReading> GroupReadingOf(const std::filesystem::path &)
{
    return std::nullopt;
}

} // namespace os
