// Code page 932 by table: each code's counterpart is asked of the system's
// converter once, on first use, and looked up after that. A text whose
// every character has a tabled counterpart converts to exactly what the
// converter gives for the whole text (the code page has no state between
// characters); any other text goes to the converter itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace jww {

// The text of code page 932 bytes (no NUL among them), or false when some
// character is not in the tables: the caller then converts the slow way.
bool Cp932TableDecode(const uint8_t* p, size_t n, std::u16string& out);
// The code page 932 bytes of a text, or false as above.
bool Cp932TableEncode(const char16_t* p, size_t n, std::string& out);

}  // namespace jww
