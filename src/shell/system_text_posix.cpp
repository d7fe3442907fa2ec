/*
 * Off Windows, system text is UTF-8, so both directions are plain UTF-8 conversions.
 */
#include "shell/system_text.h"

#include "jww/strings.h"

namespace shell {

std::string ToSystemAnsi(const jww::JString& s) { return jww::ToUtf8(s); }

jww::JString FromSystemAnsi(const std::string& bytes) { return jww::FromUtf8(bytes); }

}  // namespace shell
