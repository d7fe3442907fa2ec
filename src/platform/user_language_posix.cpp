/*
 * Takes the first non-empty one of LC_ALL, LC_MESSAGES and LANG, and that one alone decides:
 * ja_JP.UTF-8 is Japanese and C is not.
 */
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/user_language.h"

namespace platform {

bool UserReadsJapanese() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return std::strncmp(v, "ja", 2) == 0;
  }
  return false;
}

}  // namespace platform
