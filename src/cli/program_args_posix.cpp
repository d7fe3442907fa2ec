/*
 * Arguments pass through unchanged; the shell has already expanded wildcards.
 */
#include "program_args.h"

namespace cli {

std::vector<std::string> ProgramArgs(int argc, char** argv) { return {argv, argv + argc}; }

bool ShellLeavesWildcards() { return false; }

}  // namespace cli
