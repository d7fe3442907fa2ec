#include "trim/paper_frame.h"

namespace trim {

namespace {

// By paper code: A0 to A4, B3 to B5 (as the CAD program draws them), then
// the multiples of A0 and the large survey sheets.
struct Paper {
  PaperMm mm;
  const char* name;
};
const Paper kPapers[15] = {{{1189, 841}, "A0"},    {{841, 594}, "A1"},      {{594, 420}, "A2"},
                           {{420, 297}, "A3"},     {{297, 210}, "A4"},      {{515, 364}, "B3"},
                           {{364, 257}, "B4"},     {{257, 182}, "B5"},      {{1682, 1189}, "2A"},
                           {{2378, 1682}, "3A"},   {{3364, 2378}, "4A"},    {{4756, 3364}, "5A"},
                           {{10000, 7073}, "10m"}, {{50000, 35366}, "50m"}, {{100000, 70732}, "100m"}};

// Codes the CAD program draws no paper for take the largest standard sheet.
const Paper& PaperOf(int32_t nZumen) { return (nZumen >= 0 && nZumen <= 14) ? kPapers[nZumen] : kPapers[0]; }

}  // namespace

PaperMm PaperSize(int32_t nZumen) { return PaperOf(nZumen).mm; }

const char* PaperName(int32_t nZumen) { return PaperOf(nZumen).name; }

Frame PaperFrame(int32_t nZumen) {
  PaperMm p = PaperSize(nZumen);
  return Frame{-p.w / 2 - 1e-8, -p.h / 2 - 1e-8, p.w / 2 + 1e-8, p.h / 2 + 1e-8};
}

}  // namespace trim
