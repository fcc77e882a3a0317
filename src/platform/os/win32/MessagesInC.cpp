#include "platform/os/MessagesInC.h"

namespace os {

// The Windows C runtime has no per-thread message language to switch; the ODBC driver words
// its messages by its own settings.
struct MessagesInC::State {};

MessagesInC::MessagesInC() = default;
MessagesInC::~MessagesInC() = default;

} // namespace os
