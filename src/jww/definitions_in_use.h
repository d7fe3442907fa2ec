// The definitions a drawing writes when its blocks are kept: those that the
// insertions that stay reach, directly or through nesting, numbered as the
// file's reading numbers the definitions its tree uses; the others go.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "jww/document.h"

namespace jww {

// Sets ref_flag, ref_no and EntBlockNum from the top-level insertions that
// stay (stays[j] for EntBlock[j]); nested insertions are followed however
// deep, a definition reached twice counted once.
void MarkDefinitionsReached(TJwwData& d, const std::vector<bool>& stays);
// Removes the definitions without ref_flag: the writer skips them, and the
// texts in them name no image of the output.
void DropDefinitionsNotInUse(TJwwData& d);
// The number the writer gives each definition number (ChangeBlockNo for
// every number at once: the first definition of a number decides).
std::unordered_map<int32_t, int32_t> WrittenBlockNumbers(const TJwwData& d);

}  // namespace jww
