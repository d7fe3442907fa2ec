#include "preview/drawing_palette.h"

#include <algorithm>
#include <cstdio>

namespace preview {

namespace {

// The runs of a line type: `dots` bits of `pattern`, the lowest first, each
// drawn `pitch` screen pixels long; on and off in turn, starting with on (a
// run of 0 when the pattern starts off). None for a solid pattern.
std::vector<int> Runs(int32_t pattern, int32_t dots, int32_t pitch) {
  const int n = std::clamp(dots, 1, 32), px = std::clamp(pitch, 1, 100);
  const uint32_t bits = static_cast<uint32_t>(pattern);
  std::vector<int> runs;
  bool on = true;
  int run = 0;
  for (int k = 0; k < n; ++k) {
    const bool bit = ((bits >> k) & 1u) != 0;
    if (bit != on) {
      runs.push_back(run);
      run = 0;
      on = bit;
    }
    run += px;
  }
  runs.push_back(run);
  if (runs.size() % 2 != 0) runs.push_back(0);      // an even count: on, off, on, off ...
  if (runs.size() == 2 && runs[1] == 0) return {};  // all on
  if (runs.size() == 2 && runs[0] == 0) return {};  // all off: drawn solid rather than not at all
  return runs;
}

}  // namespace

std::string ColourHex(int32_t stored) {
  const uint32_t c = static_cast<uint32_t>(stored);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

Palette DrawingPalette(const jww::TJwwData& d) {
  Palette p;
  for (size_t k = 0; k < p.extended.size(); ++k)
    p.extended[k] = k + 1 < d.EntColS.size() ? ColourHex(d.EntColS[k + 1].aPenColor) : "#404040";
  // Styles 2 to 9: the line types; 16 to 19: those of double pitch; 31 to
  // 62: the extended ones. The random lines (11 to 15) are drawn solid.
  for (int s = 2; s <= 9; ++s)
    if (static_cast<size_t>(s - 2) < d.EntLtp1.size()) {
      const auto& t = d.EntLtp1[static_cast<size_t>(s - 2)];
      p.dashes[static_cast<size_t>(s)] = Runs(t.alLType, t.anTokushuSenUintDot, t.anTokushuSenPich);
    }
  for (int s = 16; s <= 19; ++s)
    if (static_cast<size_t>(s - 16) < d.EntLtp3.size()) {
      const auto& t = d.EntLtp3[static_cast<size_t>(s - 16)];
      p.dashes[static_cast<size_t>(s)] = Runs(t.alLType, t.anTokushuSenUintDot, t.anTokushuSenPich);
    }
  for (int s = 31; s <= 62; ++s)
    if (static_cast<size_t>(s - 30) < d.EntLtpS.size()) {
      const auto& t = d.EntLtpS[static_cast<size_t>(s - 30)];
      p.dashes[static_cast<size_t>(s)] = Runs(t.alLType, t.anTokushuSenUintDot, t.anTokushuSenPich);
    }
  return p;
}

}  // namespace preview
