// "*" and "?" in the last name of a file argument, expanded the way a
// Windows user expects of a command line: the matching files and folders
// of that folder, in name order, compared as the system compares names.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Each argument with a wildcard in its last name replaced by its matches,
// the others as they stand; false, with *error naming the pattern, when a
// pattern matches nothing or has a wildcard in a folder's name.
bool ExpandWildcards(std::vector<std::string>& args, std::string* error);

// Whether the name matches the pattern: "*" any run of characters, "?" one.
bool MatchesWildcard(const std::u16string& name, const std::u16string& pattern);

}  // namespace cli
