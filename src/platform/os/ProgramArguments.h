#pragma once
// The launcher's own command-line arguments, without the program itself.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Called by main with what it was given, before the toolkit sees it. POSIX keeps a copy; on
// Windows the process's own command line is the source, and this does nothing.
void RecordProgramArguments(int argc, const char *const *argv);

// At most maximum arguments (UTF-8). POSIX: the recorded argv as given, each argument whole
// (blanks, quotes and every other character kept); none before RecordProgramArguments. Windows:
// the process's command line (GetCommandLineW) after the program path, split as SplitAtBlanks
// does, so that quotes have no meaning.
std::vector<std::string> ProgramArguments(std::size_t maximum);

// The words of text at each run of blanks and tabs (leading and trailing ones ignored), at most
// maximum of them; every other character, quotes included, belongs to its word.
std::vector<std::string> SplitAtBlanks(std::string_view text, std::size_t maximum);

} // namespace os
