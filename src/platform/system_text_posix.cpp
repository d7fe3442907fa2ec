/*
 * With no single-byte system code page, text is stored as UTF-8 in both directions.
 */
#include "platform/system_text.h"

#include "platform/utf8.h"

namespace platform {

std::string ToSystemAnsi(const std::u16string& s) { return ToUtf8(s); }

std::u16string FromSystemAnsi(const std::string& bytes) { return FromUtf8(bytes); }

}  // namespace platform
