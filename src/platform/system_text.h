// Text in the system's own single-byte code page, for the one settings line
// that is stored unconverted. Windows uses its ANSI code page; other systems
// have none and store UTF-8.
#pragma once

#include <string>

#include <string>

namespace platform {

std::string ToSystemAnsi(const std::u16string& s);
std::u16string FromSystemAnsi(const std::string& bytes);

}  // namespace platform
