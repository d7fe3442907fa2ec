#include "jww/strings.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "jww/cp932_best_fit.h"
#include "jww/cp932_tables.h"
#include "jww/document.h"
#include "jww/stream.h"
#include "platform/code_page.h"

namespace jww {

namespace {

constexpr char16_t kUndecodable = u'\u30FB';

// The single bytes 0x80, 0xA0 and 0xFD to 0xFF have no character in code
// page 932; Windows systems carry them as U+0080 and U+F8F0 to U+F8F3, and
// so do we, so that such bytes survive a conversion unchanged.
char16_t LoneByteChar(uint8_t b) {
  switch (b) {
    case 0x80: return u'\u0080';
    case 0xA0: return u'\uF8F0';
    case 0xFD: return u'\uF8F1';
    case 0xFE: return u'\uF8F2';
    case 0xFF: return u'\uF8F3';
    default: return 0;
  }
}

int LoneByteOf(char16_t c) {
  switch (c) {
    case u'\u0080': return 0x80;
    case u'\uF8F0': return 0xA0;
    case u'\uF8F1': return 0xFD;
    case u'\uF8F2': return 0xFE;
    case u'\uF8F3': return 0xFF;
    default: return -1;
  }
}

bool AllAscii(const JString& s) {
  for (char16_t c : s)
    if (c >= 0x80) return false;
  return true;
}

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Longest prefix of at most max bytes that ends on a character boundary.
size_t AnsiCut(const std::string& b, size_t max) {
  size_t i = 0;
  while (i < b.size()) {
    size_t w = (IsLeadByte(static_cast<uint8_t>(b[i])) && i + 1 < b.size()) ? 2 : 1;
    if (i + w > max) break;
    i += w;
  }
  return i;
}

JString DecodeNonAscii(const uint8_t* p, size_t n);
std::string EncodeNonAscii(const JString& s);

}  // namespace

JString DecodeAnsiBytes(const uint8_t* p, size_t n) {
  JString r;
  DecodeAnsiBytesInto(p, n, r);
  return r;
}

void DecodeAnsiBytesInto(const uint8_t* p, size_t n, JString& out) {
  // One pass over the bytes for the common plain text: ASCII up to the end
  // or to a NUL.
  out.resize(n);
  size_t i = 0;
  for (; i < n && p[i] != 0 && p[i] < 0x80; ++i) out[i] = p[i];
  if (i == n || p[i] == 0) {
    out.resize(i);
    return;
  }
  if (const void* nul = std::memchr(p + i, 0, n - i)) n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p);
  if (!Cp932TableDecode(p, n, out)) out = DecodeNonAscii(p, n);
}

namespace {

JString DecodeNonAscii(const uint8_t* p, size_t n) {
  // Whole text first; only text with bytes the code page lacks goes the
  // slow way, one character at a time.
  JString r;
  if (platform::Cp932ToUtf16(p, n, r)) return r;
  r.clear();
  JString one;
  size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      r.push_back(p[i]);
      ++i;
      continue;
    }
    if (char16_t lone = LoneByteChar(p[i])) {
      r.push_back(lone);
      ++i;
      continue;
    }
    size_t len = (IsLeadByte(p[i]) && i + 1 < n) ? 2 : 1;
    if (platform::Cp932ToUtf16(p + i, len, one)) {
      r += one;
      i += len;
    } else {
      r.push_back(kUndecodable);
      i += 1;
    }
  }
  return r;
}

}  // namespace

JString DecodeUtf16Bytes(const uint8_t* p, size_t n) {
  JString r;
  DecodeUtf16BytesInto(p, n, r);
  return r;
}

void DecodeUtf16BytesInto(const uint8_t* p, size_t n, JString& out) {
  out.resize(n / 2);
  size_t k = 0;
  for (size_t i = 0; i + 1 < n; i += 2) {
    char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (c == 0) break;
    out[k++] = c;
  }
  out.resize(k);
}

std::string EncodeAnsiBytes(const JString& s) {
  std::string r;
  EncodeAnsiBytesInto(s, r);
  return r;
}

void EncodeAnsiBytesInto(const JString& s, std::string& out) {
  if (AllAscii(s)) {
    out.assign(s.begin(), s.end());
    return;
  }
  if (!Cp932TableEncode(s.data(), s.size(), out)) out = EncodeNonAscii(s);
}

namespace {

// Character by character: the converter's bytes, the code page's look-alike,
// or "?".
std::string EncodeNonAscii(const JString& s) {
  std::string r;
  if (platform::Utf16ToCp932(s.data(), s.size(), r)) return r;
  r.clear();
  std::string one;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c < 0x80) {
      r.push_back(static_cast<char>(c));
      continue;
    }
    if (int lone = LoneByteOf(c); lone >= 0) {
      r.push_back(static_cast<char>(lone));
      continue;
    }
    size_t units = (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) ? 2 : 1;
    if (platform::Utf16ToCp932(s.data() + i, units, one) || (units == 1 && Cp932BestFit(c, one))) r += one;
    else r.push_back('?');
    i += units - 1;
  }
  return r;
}

}  // namespace

JString RemoveControlChars(const JString& s) {
  JString r;
  r.reserve(s.size());
  for (char16_t c : s)
    if (c >= 0x20) r.push_back(c);
  return r;
}

bool IsFiniteNumber(double v) { return std::isfinite(v); }

JString ReadArchiveString(TJwwData& doc, JwwIn& in) {
  JString s;
  ReadArchiveStringInto(doc, in, s);
  return s;
}

void ReadArchiveStringInto(TJwwData& doc, JwwIn& in, JString& out) {
  // The text's bytes, in place when the input buffer holds them; the file
  // must supply them all before any room is taken for them.
  static thread_local std::vector<uint8_t> buf;
  auto bytes = [&](size_t n) -> const uint8_t* {
    if (const uint8_t* p = in.Take(n)) return p;
    if (n > in.Remaining()) throw JwwIoError(kErrFileIo);
    buf.resize(n);
    in.MustRead(buf.data(), n);
    return buf.data();
  };
  uint8_t b = in.U8();
  if (b < 255) return DecodeAnsiBytesInto(bytes(b), b, out);
  uint16_t w = in.U16();
  if (w != 0xFFFE) return DecodeAnsiBytesInto(bytes(w), w, out);
  doc.MojiEncode = true;
  size_t n = in.U8();
  if (n == 255) n = in.U16();
  DecodeUtf16BytesInto(bytes(2 * n), 2 * n, out);
}

JString ReadCleanString(TJwwData& doc, JwwIn& in) {
  JString s;
  ReadCleanStringInto(doc, in, s);
  return s;
}

void ReadCleanStringInto(TJwwData& doc, JwwIn& in, JString& out) {
  ReadArchiveStringInto(doc, in, out);
  for (char16_t c : out)
    if (c < 0x20) {
      out = RemoveControlChars(out);
      return;
    }
}

void WriteArchiveString(const TJwwData& doc, JwwOut& out, const JString& s) {
  if (doc.FileOutOpt & 0x20) {
    static const uint8_t marker[3] = {0xFF, 0xFE, 0xFF};
    out.Write(marker, 3);
    // The length field holds at most 65535 units; a longer text is cut there
    // rather than written with a length that would corrupt the file.
    size_t n = std::min<size_t>(s.size(), 0xFFFF);
    if (n > 254) {
      out.U8(0xFF);
      out.U16(static_cast<uint16_t>(n));
    } else {
      out.U8(static_cast<uint8_t>(n));
    }
    out.Write(s.data(), 2 * n);  // UTF-16LE, as the units are held
    return;
  }
  if (s.size() < 255 && AllAscii(s)) {
    // Short plain text, the common case: its bytes are its code units.
    uint8_t buf[256];
    size_t len = 0;
    while (len < s.size() && s[len] != 0) {
      buf[len + 1] = static_cast<uint8_t>(s[len]);
      ++len;
    }
    buf[0] = static_cast<uint8_t>(len);
    out.Write(buf, len + 1);
    return;
  }
  static thread_local std::string b;
  EncodeAnsiBytesInto(s, b);
  size_t z = b.find('\0');
  size_t len = z == std::string::npos ? b.size() : z;
  // Only what the 16-bit length cannot say is cut: more than 65535 bytes,
  // and exactly 65534, which reads as the UTF-16 marker.
  if (len > 0xFFFF) len = AnsiCut(b, 0xFFFF);
  if (len == 0xFFFE) len = AnsiCut(b, 0xFFFD);
  if (len > 254) {
    out.U8(0xFF);
    out.U16(static_cast<uint16_t>(len));
  } else {
    out.U8(static_cast<uint8_t>(len));
  }
  out.Write(b.data(), len);
}

JString Ascii(const char* s) {
  JString r;
  while (*s) r.push_back(static_cast<unsigned char>(*s++));
  return r;
}

}  // namespace jww
