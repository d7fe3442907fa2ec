#include "json_writer.h"

#include <cstdint>
#include <cstdio>

#include "jww/strings.h"

namespace cli {

namespace {

void Unicode(std::string& r, uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
  r += buf;
}

// How many bytes at i stand for one lone surrogate as it comes out of a
// UTF-16 text (ED A0..BF 80..BF); 0 when they do not.
size_t LoneSurrogate(const std::string& s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  if (i + 3 > s.size() || at(0) != 0xED || at(1) < 0xA0 || at(1) > 0xBF || (at(2) & 0xC0) != 0x80) return 0;
  return 3;
}

}  // namespace

// Always valid UTF-8: a lone surrogate, and each byte that is not part of a
// well-formed sequence (a file name of another encoding), becomes U+FFFD.
std::string JsonString(const std::string& s) {
  std::string r = "\"";
  for (size_t i = 0; i < s.size();) {
    uint32_t c = 0;
    size_t len = jww::Utf8Step(s, i, c);
    if (len == 0) {
      r += "\xEF\xBF\xBD";
      i += LoneSurrogate(s, i) ? 3 : 1;
      continue;
    }
    switch (c) {
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) Unicode(r, c);
        else r.append(s, i, len);
    }
    i += len;
  }
  return r + "\"";
}

}  // namespace cli
