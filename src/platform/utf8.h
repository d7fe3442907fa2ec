// UTF-8, the form of file names on POSIX systems, of the command line's
// output and of the program's own text files, to and from UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Lone surrogates are written as they are (three bytes each).
std::string ToUtf8(const std::u16string& s);
// Malformed sequences become U+FFFD, byte by byte.
std::u16string FromUtf8(const std::string& s);
// True when every byte belongs to a well-formed UTF-8 sequence.
bool IsUtf8(const std::string& s);
// The well-formed UTF-8 sequence at i: its length, and its character in c;
// 0 when the bytes there are not one (overlong, a surrogate, cut short or
// beyond U+10FFFF).
size_t Utf8Step(const std::string& s, size_t i, uint32_t& c);

}  // namespace platform
