// What the block tree and the walk over its placements share: matching an
// insertion to its definition, the transform of a node, and the tree's
// shape found depth first before any node is made.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "jww/affine_map.h"
#include "jww/document.h"

namespace jww {

// First definition of each number, so matching a placement does not scan
// every definition.
using FirstDefinition = std::unordered_map<uint32_t, int32_t>;

inline FirstDefinition IndexDefinitions(const TJwwData& d) {
  FirstDefinition first;
  int32_t n = std::min<int64_t>(d.EntBlockDefN, static_cast<int64_t>(d.EntBlockDef.size()));
  first.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) first.try_emplace(d.EntBlockDef[i].nNumber, i);
  return first;
}

inline int32_t DefinitionOf(const FirstDefinition& first, uint32_t no) {
  auto it = first.find(no);
  return it == first.end() ? -1 : it->second;
}

inline int32_t NestedCount(const TEntJwwBlockDef& def) {
  return static_cast<int32_t>(std::min<int64_t>(std::max(def.mBlockN, 0), static_cast<int64_t>(def.mBlock.size())));
}

// A tree node's map, from the six numbers its record keeps.
inline AffineMap MapOf(const TEntJwwBlockTree& n) { return {n.x, n.y, n.r1, n.r2, n.r3, n.r4}; }

// The insertion's own map: rotation after non-uniform scaling, about its
// reference point.
inline AffineMap TopMap(const TEntJwwBlock& b) {
  const double t = b.radKaitenKaku;
  return {b.DPKijunTen_x,
          b.DPKijunTen_y,
          std::cos(t) * b.dBairitsuX,
          -std::sin(t) * b.dBairitsuY,
          std::sin(t) * b.dBairitsuX,
          std::cos(t) * b.dBairitsuY};
}

// The map of insertion b nested in the definition that node `at` places.
inline AffineMap NestedMap(const AffineMap& at, const TEntJwwBlock& b) {
  const AffineMap c = TopMap(b);
  const double px = b.DPKijunTen_x, py = b.DPKijunTen_y;
  AffineMap n;
  n.x = at.x + at.r1 * px + at.r2 * py;
  n.y = at.y + at.r3 * px + at.r4 * py;
  n.r1 = at.r1 * c.r1 + at.r2 * c.r3;
  n.r2 = at.r1 * c.r2 + at.r2 * c.r4;
  n.r3 = at.r3 * c.r1 + at.r4 * c.r3;
  n.r4 = at.r3 * c.r2 + at.r4 * c.r4;
  return n;
}

// The shape of the tree, found depth first before any node is made: for
// every placement in depth-first order, how many placements its subtree
// holds (itself included), and how often each definition is placed. Depth
// first, "is this definition already on the chain of parents" is one flag
// per definition, so the cost is one step per placement however deep the
// nesting. A definition on its own chain is not expanded: that stops cycles.
class TreeShape {
  // Names up to this long live inside the string object, costing no more.
  static constexpr size_t kShortName = 7;

 public:
  TreeShape(const TJwwData& d, const FirstDefinition& first)
      : d_(d), first_(first), onChain_(d.EntBlockDef.size(), 0), uses_(d.EntBlockDef.size(), 0) {}

  // Adds a top-level placement; false when the tree outgrows its bounds.
  bool AddTop(int32_t defno) {
    if (!Add(defno)) return false;
    if (defno >= 0) Walk(defno);
    return !over_;
  }
  int32_t Size(int32_t at) const { return size_[at]; }
  size_t Total() const { return size_.size(); }
  // Placements of definition k.
  int64_t Uses(size_t k) const { return uses_[k]; }

 private:
  struct Open {
    int32_t defno, next, at;
  };

  bool Add(int32_t defno) {
    size_.push_back(1);
    if (defno >= 0) {
      ++uses_[static_cast<size_t>(defno)];
      if (d_.EntBlockDef[defno].strName.size() > kShortName) nameUnits_ += d_.EntBlockDef[defno].strName.size();
    }
    over_ = size_.size() > kMaxBlockTreeNodes || nameUnits_ > kMaxBlockTreeNameUnits;
    return !over_;
  }

  void Walk(int32_t root) {
    std::vector<Open> stack{{root, 0, static_cast<int32_t>(size_.size()) - 1}};
    onChain_[root] = 1;
    while (!stack.empty()) {
      Open& o = stack.back();
      const TEntJwwBlockDef& def = d_.EntBlockDef[o.defno];
      if (o.next < NestedCount(def)) {
        const int32_t child = DefinitionOf(first_, def.mBlock[o.next++].nNumber);
        if (!Add(child)) return;
        if (child >= 0 && !onChain_[child]) {
          onChain_[child] = 1;
          stack.push_back({child, 0, static_cast<int32_t>(size_.size()) - 1});
        }
        continue;
      }
      size_[o.at] = static_cast<int32_t>(size_.size()) - o.at;
      onChain_[o.defno] = 0;
      stack.pop_back();
    }
  }

  const TJwwData& d_;
  const FirstDefinition& first_;
  std::vector<uint8_t> onChain_;
  std::vector<int32_t> size_;
  std::vector<int64_t> uses_;
  size_t nameUnits_ = 0;
  bool over_ = false;
};

}  // namespace jww
