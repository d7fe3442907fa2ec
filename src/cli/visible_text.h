// Texts from drawings and file names on their way to a terminal: control
// characters shown as escapes, so that a memo or a name can neither move the
// cursor, clear the screen, ring the bell nor reach the clipboard.
#pragma once

#include <string>

namespace cli {

// The UTF-8 text with every C0 control, DEL and C1 control written as
// "\xNN", and every byte that is not part of well-formed UTF-8 likewise.
std::string Visible(const std::string& utf8);

}  // namespace cli
