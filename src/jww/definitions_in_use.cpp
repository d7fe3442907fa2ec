/*
 * Finds the block definitions that the kept top-level insertions reach, drops the others, and maps
 * each definition number to the number it is written with. MarkDefinitionsReached must run first:
 * DropDefinitionsNotInUse and WrittenBlockNumbers read the ref_flag and ref_no it sets.
 */
#include "jww/definitions_in_use.h"

#include <algorithm>

#include "jww/tree_shape.h"

namespace jww {

void MarkDefinitionsReached(TJwwData& d, const std::vector<bool>& stays) {
  const FirstDefinition first = IndexDefinitions(d);
  for (TEntJwwBlockDef& def : d.EntBlockDef) {
    def.ref_flag = false;
    def.ref_no = -1;
  }
  std::vector<int32_t> open;
  // The flag is set before the push, so a definition nested in itself, or reached twice, is walked
  // once; numbers with no definition are ignored.
  auto reach = [&](uint32_t number) {
    const int32_t k = DefinitionOf(first, number);
    if (k < 0 || d.EntBlockDef[static_cast<size_t>(k)].ref_flag) return;
    d.EntBlockDef[static_cast<size_t>(k)].ref_flag = true;
    open.push_back(k);
  };
  const size_t top = std::min<size_t>(static_cast<size_t>(std::max(d.EntBlockN, 0)), d.EntBlock.size());
  for (size_t j = 0; j < top; ++j)
    if (j < stays.size() && stays[j]) reach(d.EntBlock[j].nNumber);
  while (!open.empty()) {
    const TEntJwwBlockDef& def = d.EntBlockDef[static_cast<size_t>(open.back())];
    open.pop_back();
    for (int32_t l = 0; l < NestedCount(def); ++l) reach(def.mBlock[static_cast<size_t>(l)].nNumber);
  }
  // ref_no follows list order, not the order in which definitions were reached.
  int32_t n = 0;
  for (TEntJwwBlockDef& def : d.EntBlockDef)
    if (def.ref_flag) def.ref_no = n++;
  d.EntBlockNum = n;
}

void DropDefinitionsNotInUse(TJwwData& d) {
  std::erase_if(d.EntBlockDef, [](const TEntJwwBlockDef& def) { return !def.ref_flag; });
  d.EntBlockDefN = d.Enthd.n2 = static_cast<int32_t>(d.EntBlockDef.size());
}

std::unordered_map<int32_t, int32_t> WrittenBlockNumbers(const TJwwData& d) {
  std::unordered_map<int32_t, int32_t> numbers;
  const int32_t n = std::min<int64_t>(d.EntBlockDefN, static_cast<int64_t>(d.EntBlockDef.size()));
  for (int32_t k = 0; k < n; ++k) {
    const TEntJwwBlockDef& b = d.EntBlockDef[static_cast<size_t>(k)];
    // Unreached definitions keep their own number; try_emplace lets the first of duplicate numbers
    // decide.
    const int32_t written = b.ref_flag ? b.ref_no : static_cast<int32_t>(b.nNumber);
    numbers.try_emplace(static_cast<int32_t>(b.nNumber), written);
  }
  return numbers;
}

}  // namespace jww
