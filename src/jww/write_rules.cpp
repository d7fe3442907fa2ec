/*
 * Prepares text and sizes for writing: NeedsCleaning flags control characters, '^' and '\',
 * CleanText drops them and the two-character pairs "^m" and "\n", StripBlanks also removes ASCII
 * and ideographic spaces, and ClampTextSize bounds a magnitude.
 */
#include "jww/write_rules.h"

#include <cmath>

namespace jww {

bool NeedsCleaning(const JString& s) {
  for (char16_t c : s)
    if (c < 0x20 || c == u'^' || c == u'\\') return true;
  return false;
}

JString CleanText(const JString& s) {
  if (s.empty()) return s;
  JString r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    // A lone '^' or '\' is kept; only the whole pair is skipped.
    if (i + 1 < s.size() && ((c == u'^' && s[i + 1] == u'm') || (c == u'\\' && s[i + 1] == u'n'))) {
      ++i;
      continue;
    }
    if (c < 0x20) continue;
    r.push_back(c);
  }
  // Text that cleans to nothing, such as "^m", becomes one space.
  if (r.empty()) r = u" ";
  return r;
}

JString StripBlanks(const JString& s) {
  JString r;
  for (char16_t c : s)
    if (c != u' ' && c != u'\u3000' && c >= 0x20) r.push_back(c);
  return r;
}

double ClampTextSize(double v) {
  v = std::fabs(v);
  // A size of -0.0 gives 1e-10; -3e12 gives 1e10.
  if (v < 1e-10) v = 1e-10;
  if (v > 1e10) v = 1e10;
  return v;
}

}  // namespace jww
