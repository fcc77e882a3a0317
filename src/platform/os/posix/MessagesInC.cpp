/*
 * Switches the calling thread's messages to the C locale for the object's lifetime, keeping its
 * other categories.
 */
#include "platform/os/MessagesInC.h"

#include <clocale>
#include <locale.h>

namespace os {

struct MessagesInC::State {
    locale_t c = static_cast<locale_t>(0);
    locale_t previous = static_cast<locale_t>(0);
};

MessagesInC::MessagesInC()
{
    locale_t base = duplocale(uselocale(static_cast<locale_t>(0)));
    if (base == static_cast<locale_t>(0))
        return;
    // On success base belongs to c; on failure it is still ours to free.
    locale_t c = newlocale(LC_MESSAGES_MASK, "C", base);
    if (c == static_cast<locale_t>(0)) {
        freelocale(base);
        return;
    }
    state_ = std::make_unique<State>();
    state_->c = c;
    state_->previous = uselocale(c);
}

MessagesInC::~MessagesInC()
{
    if (state_) {
        // The thread must leave c before c is freed.
        uselocale(state_->previous);
        freelocale(state_->c);
    }
}

} // namespace os
