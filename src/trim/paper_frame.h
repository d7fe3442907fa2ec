// The paper rectangle a drawing's paper size code defines, centred on the
// origin.
#pragma once

#include <cstdint>

#include "trim/clip_tests.h"

namespace trim {

// Width and height of the paper for a paper size code, in millimetres;
// unknown codes take the largest standard sheet.
struct PaperMm {
  double w, h;
};
PaperMm PaperSize(int32_t nZumen);
// The paper's name ("A3", "B4", "2A", "10m", ...): that of the sheet whose
// size PaperSize gives.
const char* PaperName(int32_t nZumen);

// The paper frame for a paper size code, centred on the origin, with a
// margin that makes an element touching the paper edge count as inside.
Frame PaperFrame(int32_t nZumen);

}  // namespace trim
