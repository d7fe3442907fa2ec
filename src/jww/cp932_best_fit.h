// The look-alikes the Windows code page 932 writes for characters it lacks,
// when converting with its default mapping (best fit included): Latin
// letters with marks as the plain letter, the cent, pound and not signs as
// their full-width forms, the double vertical line, the minus sign and the
// wave dash as the parallel sign, the full-width hyphen and the full-width
// tilde. One table of our own, so that every system writes the same bytes.
#pragma once

#include <string>

namespace jww {

// The bytes that stand in for c, or false when c has no look-alike.
bool Cp932BestFit(char16_t c, std::string& out);

}  // namespace jww
