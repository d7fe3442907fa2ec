#include "trim/paper_frame.h"

namespace trim {

PaperMm PaperSize(int32_t nZumen) {
  static const PaperMm kPapers[15] = {{1189, 841}, {841, 594},  {594, 420},   {420, 297},    {297, 210},
                                    {1189, 841}, {1189, 841}, {1189, 841},  {1682, 1189},  {2378, 1682},
                                    {3364, 2378}, {4756, 3364}, {10000, 7073}, {50000, 35366}, {100000, 70732}};
  return (nZumen >= 0 && nZumen <= 14) ? kPapers[nZumen] : kPapers[0];
}

Frame PaperFrame(int32_t nZumen) {
  PaperMm p = PaperSize(nZumen);
  return Frame{-p.w / 2 - 1e-8, -p.h / 2 - 1e-8, p.w / 2 + 1e-8, p.h / 2 + 1e-8};
}

}  // namespace trim
