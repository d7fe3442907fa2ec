// Keep-blocks: which top-level block insertions stay when the blocks are
// not exploded. An insertion goes when every element its explosion would
// place (through every level of nesting, by the same transforms and frame
// tests as the exploding conversion) lies wholly outside the paper frame;
// otherwise it stays whole, as a crossing element does. One that places
// nothing stays when its insertion point lies inside the frame.
#pragma once

#include <vector>

#include "geom/block_explode.h"
#include "jww/document.h"
#include "trim/paper_frame.h"

namespace trim {

// stays[j] for EntBlock[j]. Each decision stops at the first placed element
// found inside. The walk must not be refused.
std::vector<bool> InsertionsThatStay(const jww::TJwwData& d, const geom::CopyWalk& walk, const Frame& fr);

}  // namespace trim
