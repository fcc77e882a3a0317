#pragma once
// While an object lives, the calling thread's C library words its messages in C (English); the
// process's locale and other threads stay as they are. Where the C library's messages do not
// depend on the thread (Windows), it does nothing.

#include <memory>

namespace os {

class MessagesInC {
public:
    MessagesInC();
    ~MessagesInC();
    MessagesInC(const MessagesInC &) = delete;
    MessagesInC &operator=(const MessagesInC &) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace os
