#include "jww/block_tree.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "jww/document.h"
#include "jww/tree_shape.h"

namespace jww {

namespace {

void Match(TJwwData& d, const FirstDefinition& first, TEntJwwBlockTree& node) {
  node.defno = DefinitionOf(first, node.no);
  node.name.clear();
  if (node.defno < 0) return;
  TEntJwwBlockDef& def = d.EntBlockDef[node.defno];
  node.name = def.strName;
  def.ref_flag = true;
}

void SetMap(TEntJwwBlockTree& n, const AffineMap& m) {
  n.x = m.x;
  n.y = m.y;
  n.r1 = m.r1;
  n.r2 = m.r2;
  n.r3 = m.r3;
  n.r4 = m.r4;
}

TEntJwwBlockTree TopNode(const TEntJwwBlock& b) {
  TEntJwwBlockTree n;
  n.att = b.att;
  n.level = 0;
  n.parent = -1;
  n.no = b.nNumber;
  SetMap(n, TopMap(b));
  return n;
}

// The node of nested insertion b inside definition def, placed by node k.
TEntJwwBlockTree NestedNode(const TEntJwwBlockTree& at, int32_t k, const TEntJwwBlockDef& def, const TEntJwwBlock& b) {
  TEntJwwBlockTree n;
  n.att = def.att;
  n.level = at.level + 1;
  n.parent = k;
  n.no = b.nNumber;
  SetMap(n, NestedMap(MapOf(at), b));
  return n;
}

// Appends the nodes breadth first. Each node knows its place in the
// depth-first shape; its children follow it there, each after the whole
// subtree of the one before.
void AppendNested(TJwwData& d, const FirstDefinition& first, const TreeShape& shape, std::vector<int32_t>& at) {
  for (size_t k = 0; k < d.EntBlockTree.size(); ++k) {
    if (shape.Size(at[k]) <= 1) continue;
    const TEntJwwBlockDef& def = d.EntBlockDef[d.EntBlockTree[k].defno];
    int32_t child = at[k] + 1;
    for (int32_t l = 0; l < NestedCount(def); ++l) {
      // Made before it is appended: appending may move the parent.
      TEntJwwBlockTree n = NestedNode(d.EntBlockTree[k], static_cast<int32_t>(k), def, def.mBlock[l]);
      Match(d, first, n);
      d.EntBlockTree.push_back(std::move(n));
      at.push_back(child);
      child += shape.Size(child);
    }
  }
}

}  // namespace

void MakeBlockTree(TJwwData& d) {
  d.EntBlockTree.clear();
  d.EntBlockTreeN = 0;
  d.BlockTreeTooLarge = false;
  for (auto& def : d.EntBlockDef) {
    def.ref_flag = false;
    def.ref_no = -1;
  }
  if (d.EntBlockN <= 0) {
    d.EntBlockNum = 0;
    return;
  }
  const FirstDefinition first = IndexDefinitions(d);
  int32_t top = std::min<int64_t>(d.EntBlockN, static_cast<int64_t>(d.EntBlock.size()));
  TreeShape shape(d, first);
  std::vector<int32_t> at;  // each node's place in the depth-first shape
  at.reserve(top);
  for (int32_t j = 0; j < top && !d.BlockTreeTooLarge; ++j) {
    at.push_back(at.empty() ? 0 : at.back() + shape.Size(at.back()));
    d.BlockTreeTooLarge = !shape.AddTop(DefinitionOf(first, d.EntBlock[j].nNumber));
  }
  // The shape knows the tree's size: one allocation, no doubling on the way.
  d.EntBlockTree.reserve(d.BlockTreeTooLarge ? top : shape.Total());
  for (int32_t j = 0; j < top; ++j) {
    TEntJwwBlockTree n = TopNode(d.EntBlock[j]);
    Match(d, first, n);
    d.EntBlockTree.push_back(std::move(n));
  }
  // A tree too large to hold keeps its top-level nodes only; the explosion
  // refuses such a drawing.
  if (!d.BlockTreeTooLarge) AppendNested(d, first, shape, at);
  d.EntBlockTreeN = static_cast<int32_t>(d.EntBlockTree.size());
  d.EntBlockNum = 0;
  for (auto& def : d.EntBlockDef)
    if (def.ref_flag) def.ref_no = d.EntBlockNum++;
}

}  // namespace jww
