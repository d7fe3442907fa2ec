#include <windows.h>

#include "platform/user_language.h"

namespace platform {

// Any Japanese display language counts, because PRIMARYLANGID drops the sublanguage.
bool UserReadsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

}  // namespace platform
