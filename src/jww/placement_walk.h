// The placements of a drawing's block tree in the tree's order, made one at
// a time without the tree. Only the tree's shape (a few bytes a placement)
// and one level of nodes are held; a level too large to hold is made again
// from the last level held whenever the next one is needed. A drawing whose
// blocks nest into millions of placements thus costs little memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "jww/document.h"
#include "jww/tree_shape.h"

namespace jww {

// What a placement puts down: its definition, where, and on which layers.
struct TreePlacement {
  int32_t defno = -1;
  bool ownLayers = false;  // bit 0x40 of the node's pen style: the elements keep their layers
  uint16_t nGLayer = 0, nLayer = 0;
  AffineMap map;
};

class PlacementWalk {
 public:
  // Finds the tree's shape; the document must outlive the walk.
  explicit PlacementWalk(const TJwwData& d);
  // The nesting unfolds beyond the tree's bounds (BlockTreeTooLarge).
  bool TooLarge() const { return tooLarge_; }
  // How many placements definition k gets.
  int64_t Uses(size_t k) const { return shape_.Uses(k); }
  // Every placement whose definition exists, in the order of the tree's
  // nodes: top-level insertions first, then level by level.
  void ForEach(const std::function<void(const TreePlacement&)>& visit) const;
  // The placements of top-level insertion j (an index into EntBlock) and of
  // everything nested in it, the insertion first, depth first, until visit
  // returns false. The same placements ForEach visits for it.
  void ForEachUnder(size_t j, const std::function<bool(const TreePlacement&)>& visit) const;

 private:
  struct Node {
    int32_t at;  // place in the depth-first shape
    int32_t defno;
    TreePlacement p;
  };
  template <class F>
  void Descend(const Node& n, int steps, F& f) const;

  const TJwwData& d_;
  FirstDefinition first_;
  TreeShape shape_;
  std::vector<Node> top_;
  bool tooLarge_ = false;
};

}  // namespace jww
