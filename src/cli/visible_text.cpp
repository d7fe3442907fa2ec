/*
 * Makes a string safe to print on a terminal. Well-formed UTF-8 passes unchanged, while control
 * characters and malformed bytes become \xNN escapes.
 */
#include "visible_text.h"

#include <cstdint>
#include <cstdio>

#include "jww/strings.h"

namespace cli {

namespace {

void Escape(std::string& r, unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02x", v & 0xFF);
  r += buf;
}

}  // namespace

std::string Visible(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t c = 0;
    const size_t len = jww::Utf8Step(s, i, c);
    // A byte that starts no well-formed sequence is escaped on its own, and the scan resumes at
    // the next byte.
    if (len == 0) {
      Escape(r, static_cast<unsigned char>(s[i]));
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) Escape(r, c);
    else r.append(s, i, len);
    i += len;
  }
  return r;
}

}  // namespace cli
