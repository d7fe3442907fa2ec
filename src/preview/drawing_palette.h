// A drawing's own look in its picture: the colours of its extended pens
// (101 to 356) from its colour table, and the dash patterns of its line
// types from its line-type tables, as the CAD program draws them on screen
// (runs of screen pixels, on and off in turn).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "jww/document.h"

namespace preview {

struct Palette {
  std::array<std::string, 256> extended;    // "#rrggbb" of pens 101 to 356
  std::array<std::vector<int>, 63> dashes;  // by line style; empty: solid
};

Palette DrawingPalette(const jww::TJwwData& d);

// A colour as the drawing stores it (0x00BBGGRR) in the picture's notation.
std::string ColourHex(int32_t stored);

}  // namespace preview
