#include "jww/placement_walk.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace jww {

namespace {

// Nodes of one level held at most: beyond this a level is made again from
// the one before when needed, which costs time only for drawings whose
// levels hold millions of placements.
constexpr size_t kLevelNodes = 1 << 18;

TreePlacement PlacementOf(int32_t defno, const TEntJwwAttr& att, const AffineMap& map) {
  TreePlacement p;
  p.defno = defno;
  p.ownLayers = (att.nPenStyle & 0x40) != 0;
  p.nGLayer = att.nGLayer;
  p.nLayer = att.nLayer;
  p.map = map;
  return p;
}

}  // namespace

PlacementWalk::PlacementWalk(const TJwwData& d) : d_(d), first_(IndexDefinitions(d)), shape_(d, first_) {
  const int32_t top = std::min<int64_t>(std::max(d.EntBlockN, 0), static_cast<int64_t>(d.EntBlock.size()));
  int32_t at = 0;
  for (int32_t j = 0; j < top && !tooLarge_; ++j) {
    const TEntJwwBlock& b = d.EntBlock[j];
    const int32_t defno = DefinitionOf(first_, b.nNumber);
    tooLarge_ = !shape_.AddTop(defno);
    top_.push_back({at, defno, PlacementOf(defno, b.att, TopMap(b))});
    if (!tooLarge_) at += shape_.Size(at);
  }
}

// Calls f with every node `steps` levels below n, in the tree's order.
template <class F>
void PlacementWalk::Descend(const Node& n, int steps, F& f) const {
  if (steps == 0) return f(n);
  if (n.defno < 0 || shape_.Size(n.at) <= 1) return;
  const TEntJwwBlockDef& def = d_.EntBlockDef[static_cast<size_t>(n.defno)];
  int32_t child = n.at + 1;
  for (int32_t l = 0; l < NestedCount(def); ++l) {
    const TEntJwwBlock& b = def.mBlock[static_cast<size_t>(l)];
    const int32_t defno = DefinitionOf(first_, b.nNumber);
    const Node c{child, defno, PlacementOf(defno, def.att, NestedMap(n.p.map, b))};
    Descend(c, steps - 1, f);
    child += shape_.Size(child);
  }
}

void PlacementWalk::ForEach(const std::function<void(const TreePlacement&)>& visit) const {
  auto placeable = [&](const Node& n) { return n.defno >= 0 && static_cast<size_t>(n.defno) < d_.EntBlockDef.size(); };
  for (const Node& n : top_)
    if (placeable(n)) visit(n.p);
  if (tooLarge_) return;
  // The level last held, and how deep it lies.
  const std::vector<Node>* held = &top_;
  std::vector<Node> level, next;
  int depth = 0;
  for (int d = 1;; ++d) {
    next.clear();
    bool keep = true;
    int64_t made = 0;
    auto f = [&](const Node& n) {
      ++made;
      if (placeable(n)) visit(n.p);
      if (!keep) return;
      if (next.size() < kLevelNodes) {
        next.push_back(n);
      } else {
        keep = false;
        std::vector<Node>().swap(next);
      }
    };
    for (const Node& n : *held) Descend(n, d - depth, f);
    if (made == 0) return;
    if (keep) {
      std::swap(level, next);
      held = &level;
      depth = d;
    }
  }
}

void PlacementWalk::ForEachUnder(size_t j, const std::function<bool(const TreePlacement&)>& visit) const {
  if (j >= top_.size()) return;
  auto placeable = [&](const Node& n) { return n.defno >= 0 && static_cast<size_t>(n.defno) < d_.EntBlockDef.size(); };
  // A stack of nodes still to visit, the next one last; nesting as deep as
  // the tree's bounds allow costs no call stack.
  std::vector<Node> open{top_[j]};
  while (!open.empty()) {
    const Node n = open.back();
    open.pop_back();
    if (placeable(n) && !visit(n.p)) return;
    if (tooLarge_ || n.defno < 0 || shape_.Size(n.at) <= 1) continue;
    const TEntJwwBlockDef& def = d_.EntBlockDef[static_cast<size_t>(n.defno)];
    const size_t first = open.size();
    int32_t child = n.at + 1;
    for (int32_t l = 0; l < NestedCount(def); ++l) {
      const TEntJwwBlock& b = def.mBlock[static_cast<size_t>(l)];
      const int32_t defno = DefinitionOf(first_, b.nNumber);
      open.push_back({child, defno, PlacementOf(defno, def.att, NestedMap(n.p.map, b))});
      child += shape_.Size(child);
    }
    std::reverse(open.begin() + static_cast<std::ptrdiff_t>(first), open.end());
  }
}

}  // namespace jww
