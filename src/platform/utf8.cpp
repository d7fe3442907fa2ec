/*
 * Converts between UTF-16 and UTF-8 by hand. Utf8Step decodes one strict sequence and is shared by
 * the check and the decoder.
 */
#include "platform/utf8.h"

namespace platform {

std::string ToUtf8(const std::u16string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A high surrogate followed by a low one joins into one code point: D83D DE00 gives 1F600,
    // written as F0 9F 98 80.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      r.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      r.push_back(static_cast<char>(0xC0 | (c >> 6)));
      r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      r.push_back(static_cast<char>(0xE0 | (c >> 12)));
      r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      r.push_back(static_cast<char>(0xF0 | (c >> 18)));
      r.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return r;
}

size_t Utf8Step(const std::string& s, size_t i, uint32_t& c) {
  uint8_t b = static_cast<uint8_t>(s[i]);
  if (b < 0x80) {
    c = b;
    return 1;
  }
  // The lead byte fixes the length. A continuation byte (80 to BF) or a byte from F8 to FF as lead
  // gives 0.
  size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for four.
  c = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    uint8_t t = static_cast<uint8_t>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms fall below kMin: C0 80 decodes to 0, which is under 0x80, and is refused.
  if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

// An empty string counts as UTF-8.
bool IsUtf8(const std::string& s) {
  uint32_t c;
  for (size_t i = 0, len; i < s.size(); i += len)
    if ((len = Utf8Step(s, i, c)) == 0) return false;
  return true;
}

std::u16string FromUtf8(const std::string& s) {
  // Strict: a byte that does not start a well-formed sequence becomes U+FFFD
  // on its own, so no malformed sequence can turn into a character such as
  // a line end.
  std::u16string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t c = 0;
    size_t len = Utf8Step(s, i, c);
    if (len == 0) {
      r.push_back(u'\uFFFD');
      // Only one byte is skipped, so a good sequence right after it is still read: E2 41 gives
      // U+FFFD, then A.
      ++i;
      continue;
    }
    i += len;
    // Beyond the BMP a surrogate pair is written: 1F600 less 10000 is F600, giving D83D and DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      r.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      r.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      r.push_back(static_cast<char16_t>(c));
    }
  }
  return r;
}

}  // namespace platform
