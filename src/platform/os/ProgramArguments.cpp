#include "platform/os/ProgramArguments.h"

namespace os {

std::vector<std::string> SplitAtBlanks(std::string_view text, std::size_t maximum)
{
    std::vector<std::string> words;
    bool inWord = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            inWord = false;
            continue;
        }
        if (!inWord) {
            if (words.size() == maximum)
                break;
            words.emplace_back();
            inWord = true;
        }
        words.back() += c;
    }
    return words;
}

} // namespace os
