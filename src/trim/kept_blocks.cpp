/*
 * Runs each top-level insertion's copy walk against the frame and records whether it stays; the
 * count is clamped to both EntBlockN and the list's size, so a negative count gives none.
 */
#include "trim/kept_blocks.h"

#include <algorithm>

#include "trim/clip_tests.h"
#include "trim/selection.h"

namespace trim {

std::vector<bool> InsertionsThatStay(const jww::TJwwData& d, const geom::CopyWalk& walk, const Frame& fr) {
  const size_t top = std::min<size_t>(static_cast<size_t>(std::max(d.EntBlockN, 0)), d.EntBlock.size());
  std::vector<bool> stays(top, false);
  for (size_t j = 0; j < top; ++j) {
    bool places = false;
    const bool inside = walk.ForEachOf(j, [&](const jww::ElementRef& e) {
      places = true;
      return IsOutside(e, fr);  // the first copy inside ends the walk
    });
    const jww::TEntJwwBlock& b = d.EntBlock[j];
    // An insertion that places nothing is decided by its insertion point alone.
    stays[j] = places ? inside : ClipTenCheck(b.DPKijunTen_x, b.DPKijunTen_y, fr) != kClipOutside;
  }
  return stays;
}

}  // namespace trim
