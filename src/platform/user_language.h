// The language the user reads the program's own texts in, where the system
// says it: Japanese or not.
#pragma once

namespace platform {

// On POSIX the locale's language (LC_ALL, else LC_MESSAGES, else LANG); on
// Windows the user's display language.
bool UserReadsJapanese();

}  // namespace platform
