// The program's arguments as UTF-8, whatever the system hands over.
#pragma once

#include <string>
#include <vector>

namespace cli {

std::vector<std::string> ProgramArgs(int argc, char** argv);

// True where the shell hands "*" and "?" over as typed (Windows), so the
// program expands them itself; POSIX shells have expanded them already.
bool ShellLeavesWildcards();

}  // namespace cli
