#include "geom/block_explode.h"

#include <array>
#include <cmath>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "geom/ellipse_arc.h"
#include "geom/plane.h"
#include "geom/moji_element.h"
#include "geom/moji_geometry.h"
#include "geom/sunpo_text.h"
#include "jww/large_pages.h"
#include "jww/placement_walk.h"

namespace geom {

using namespace jww;

namespace {

constexpr double kPi = std::numbers::pi;
// A ring arc whose sweep is this close to a whole turn is drawn full.
constexpr double kFullTurn = 6.283185307179576;

void ApplyLayers(TEntJwwAttr& a, bool lf, int32_t l1, int32_t l2) {
  if (lf) return;
  a.nGLayer = static_cast<uint16_t>(l1);
  a.nLayer = static_cast<uint16_t>(l2);
}

void MapLine(TEntJwwLine& e, const Transform& t) {
  DPoint s = t.Map(e.start_x, e.start_y);
  DPoint n = t.Map(e.end_x, e.end_y);
  e.start_x = s.x;
  e.start_y = s.y;
  e.end_x = n.x;
  e.end_y = n.y;
}

// A point that carries a rotation turns with the block: by the direction of
// the mapped +x axis, plus a half turn when the block is mirrored in x.
void MapTen(TEntJwwTen& e, const Transform& t) {
  double X = e.start_x, Y = e.start_y;
  DPoint p = t.Map(X, Y);
  if (e.att.nPenStyle == 100) {
    DPoint q = t.Map(X + 10, Y);
    double a = geom::VectorAngle(q.x - p.x, q.y - p.y);
    if (t.r1 < 0) a = a + kPi;
    e.radKaitenKaku = e.radKaitenKaku + a;
  } else {
    e.nCode = 0;
    e.radKaitenKaku = 0;
    e.dBairitsu = 1.0;
  }
  e.start_x = p.x;
  e.start_y = p.y;
}

void MapEnko(TEntJwwEnko& e, const Transform& t) {
  geom::EnkoArc a = geom::TransformEnko(e.bZenEnFlg, e.start_x, e.start_y, e.dHankei, e.dHenpeiRitsu, e.radKaishiKaku,
                                        e.radEnkoKaku, e.radKatamukiKaku, t);
  e.start_x = a.cx;
  e.start_y = a.cy;
  e.dHankei = a.r;
  e.dHenpeiRitsu = a.f;
  e.radKaishiKaku = a.s;
  e.radEnkoKaku = a.w;
  e.radKatamukiKaku = a.tau;
}

// Arc solids hold an ellipse arc: centre start, radius end_x, flattening
// end_y, tilt DPoint2_x, start DPoint2_y, sweep DPoint3_x.
geom::EnkoArc SolidArc(const TEntJwwSolid& e, uint32_t full, double r, double f, const Transform& t) {
  return geom::TransformEnko(full, e.start_x, e.start_y, r, f, e.DPoint2_y, e.DPoint3_x, e.DPoint2_x, t);
}

void StoreSolidArc(TEntJwwSolid& e, const geom::EnkoArc& a) {
  e.start_x = a.cx;
  e.start_y = a.cy;
  e.end_x = a.r;
  e.end_y = a.f;
  e.DPoint2_x = a.tau;
  e.DPoint2_y = a.s;
  e.DPoint3_x = a.w;
}

void MapRingSolid(TEntJwwSolid& e, const Transform& t, bool constantWidth) {
  double w = e.DPoint3_x;
  uint32_t full = (std::fabs(w) <= 1e-14 || w >= kFullTurn || w <= -kFullTurn) ? 1 : 0;
  double fi = e.end_y;
  if (constantWidth) {
    fi = (e.end_x * e.end_y - e.end_x) / e.DPoint3_y + 1;
    if (fi <= 1e-14) fi = e.end_y;
  }
  geom::EnkoArc inner = SolidArc(e, full, e.DPoint3_y, fi, t);
  geom::EnkoArc outer = SolidArc(e, full, e.end_x, e.end_y, t);
  StoreSolidArc(e, outer);
  e.DPoint3_y = inner.r;
}

void MapSolid(TEntJwwSolid& e, const Transform& t) {
  const uint8_t style = e.att.nPenStyle;
  if (style <= 100) {
    DPoint p1 = t.Map(e.start_x, e.start_y), p2 = t.Map(e.end_x, e.end_y);
    DPoint p3 = t.Map(e.DPoint2_x, e.DPoint2_y), p4 = t.Map(e.DPoint3_x, e.DPoint3_y);
    e.start_x = p1.x;
    e.start_y = p1.y;
    e.end_x = p2.x;
    e.end_y = p2.y;
    e.DPoint2_x = p3.x;
    e.DPoint2_y = p3.y;
    e.DPoint3_x = p4.x;
    e.DPoint3_y = p4.y;
    return;
  }
  const double mode = std::trunc(e.DPoint3_y);
  if (style == 101 || style == 111) {
    uint32_t full = style == 101 ? (mode == 100 ? 1 : 0) : (mode != 0 ? 1 : 0);
    StoreSolidArc(e, SolidArc(e, full, e.end_x, e.end_y, t));
    return;
  }
  // 105, 106, and every other arc-solid style, which the trimming reads as a
  // ring in the manner of 105 as well.
  MapRingSolid(e, t, style == 106);
}

void MapSunpo(TEntJwwSunpo& e, const Transform& t, double scale) {
  const DPoint p{e.Sen.start_x, e.Sen.start_y};
  const DPoint q{e.Sen.end_x, e.Sen.end_y};
  MapLine(e.Sen, t);
  if (e.bSxfMode != 0) {
    MapLine(e.Ho1, t);
    MapLine(e.Ho2, t);
    for (TEntJwwTen* pt : {&e.Te1, &e.Te2, &e.Kt1, &e.Kt2}) MapTen(*pt, t);
  } else {
    for (TEntJwwLine* l : {&e.Ho1, &e.Ho2}) l->start_x = l->start_y = l->end_x = l->end_y = 0;
    for (TEntJwwTen* pt : {&e.Te1, &e.Te2, &e.Kt1, &e.Kt2}) {
      pt->start_x = pt->start_y = 0;
      pt->bKariten = 0;
      pt->nCode = 0;
      pt->radKaitenKaku = 0;
      pt->dBairitsu = 0;
    }
  }
  geom::TransformSunpoMojiElement(e.Moji, t, p, q, scale);
}

// The layer group scale a dimension's value text is measured by: that of
// the layer group of the definition's own line.
double SunpoScale(const TJwwData& d, const TEntJwwSunpo& e) {
  if (e.Sen.att.nGLayer < d.EntLgrp.size()) return d.EntLgrp[e.Sen.att.nGLayer].adScale;
  return 1;
}

void MapCopy(TEntJwwLine& c, const Transform& t, const TJwwData&) { MapLine(c, t); }
void MapCopy(TEntJwwEnko& c, const Transform& t, const TJwwData&) { MapEnko(c, t); }
void MapCopy(TEntJwwTen& c, const Transform& t, const TJwwData&) { MapTen(c, t); }
void MapCopy(TEntJwwMoji& c, const Transform& t, const TJwwData&) { TransformMojiElement(c, t); }
void MapCopy(TEntJwwSolid& c, const Transform& t, const TJwwData&) { MapSolid(c, t); }
// The scale is read from the definition's element, before the layers change.
void MapCopy(TEntJwwSunpo& c, const Transform& t, const TJwwData& d) { MapSunpo(c, t, SunpoScale(d, c)); }

void ApplyLayers(TEntJwwSunpo& c, bool lf, int32_t l1, int32_t l2) {
  for (TEntJwwAttr* a :
       {&c.att, &c.Sen.att, &c.Moji.att, &c.Ho1.att, &c.Ho2.att, &c.Te1.att, &c.Te2.att, &c.Kt1.att, &c.Kt2.att})
    ApplyLayers(*a, lf, l1, l2);
}
template <class E>
void ApplyLayers(E& c, bool lf, int32_t l1, int32_t l2) {
  ApplyLayers(c.att, lf, l1, l2);
}

// The copy of e that a placement puts into the drawing, made in c: mapped
// by the transform, then on the node's layers (or its own, with lf).
template <class E>
void PlaceInto(E& c, const E& e, const Transform& t, const TJwwData& d, bool lf, int32_t l1, int32_t l2) {
  c = e;
  MapCopy(c, t, d);
  ApplyLayers(c, lf, l1, l2);
}

// Appends one element and its file-order row; false when storage cannot
// grow, with the counts as they were.
template <class V, class E>
bool Append(TJwwData& d, V& array, int32_t& count, int32_t kind, E&& e) {
  try {
    array.push_back(std::forward<E>(e));
  } catch (const std::bad_alloc&) {
    return false;
  }
  try {
    d.EntNo.push_back(TEntJwwNo{kind, count});
  } catch (const std::bad_alloc&) {
    array.pop_back();
    return false;
  }
  ++count;
  ++d.Enthd.n1;
  return true;
}

// The common course of every worker: the placed copy, appended.
template <class E>
bool PlaceCopy(TJwwData& d, std::vector<E>& array, int32_t& count, int32_t kind, const E& e, const Transform& t,
               bool lf, int32_t l1, int32_t l2) {
  E c;
  PlaceInto(c, e, t, d, lf, l1, l2);
  return Append(d, array, count, kind, std::move(c));
}

}  // namespace

bool BlockExplodeLine(TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                      const TEntJwwLine& e, bool lf, int32_t l1, int32_t l2) {
  return PlaceCopy(d, d.EntLine, d.EntLineN, kEntLine, e, {bx, by, b1, b2, b3, b4}, lf, l1, l2);
}

bool BlockExplodeEnko(TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                      const TEntJwwEnko& e, bool lf, int32_t l1, int32_t l2) {
  return PlaceCopy(d, d.EntEnko, d.EntEnkoN, kEntEnko, e, {bx, by, b1, b2, b3, b4}, lf, l1, l2);
}

bool BlockExplodeTen(TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4, const TEntJwwTen& e,
                     bool lf, int32_t l1, int32_t l2) {
  return PlaceCopy(d, d.EntTen, d.EntTenN, kEntTen, e, {bx, by, b1, b2, b3, b4}, lf, l1, l2);
}

bool BlockExplodeMoji(TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                      const TEntJwwMoji& e, bool lf, int32_t l1, int32_t l2) {
  return PlaceCopy(d, d.EntMoji, d.EntMojiN, kEntMoji, e, {bx, by, b1, b2, b3, b4}, lf, l1, l2);
}

bool BlockExplodeSunpo(TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                       const TEntJwwSunpo& e, bool lf, int32_t l1, int32_t l2) {
  return PlaceCopy(d, d.EntSunpo, d.EntSunpoN, kEntSunpo, e, {bx, by, b1, b2, b3, b4}, lf, l1, l2);
}

bool BlockExplodeSolid(TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                       const TEntJwwSolid& e, bool lf, int32_t l1, int32_t l2) {
  return PlaceCopy(d, d.EntSolid, d.EntSolidN, kEntSolid, e, {bx, by, b1, b2, b3, b4}, lf, l1, l2);
}

namespace {

template <class V>
bool InRange(const V& v, int32_t count, int32_t i) {
  return i >= 0 && i < count && static_cast<size_t>(i) < v.size();
}

// What the explosion needs of one tree node.
struct Placement {
  int32_t defno;
  bool lf;
  uint16_t l1, l2;
  AffineMap map;
};

bool Places(const TJwwData& d, const TEntJwwBlockTree& n) {
  return n.defno >= 0 && n.defno < static_cast<int32_t>(d.EntBlockDef.size());
}

Placement PlacementOf(const TEntJwwBlockTree& n) {
  return {n.defno, (n.att.nPenStyle & 0x40) != 0, n.att.nGLayer, n.att.nLayer, MapOf(n)};
}

// The placements in tree order; the tree itself, with a name per node, is
// released, so it and the copies never fill memory together.
std::vector<Placement> TakePlacements(TJwwData& d, int32_t nodes) {
  std::vector<Placement> p;
  p.reserve(static_cast<size_t>(nodes));
  for (int32_t k = 0; k < nodes; ++k)
    if (Places(d, d.EntBlockTree[k])) p.push_back(PlacementOf(d.EntBlockTree[k]));
  std::vector<TEntJwwBlockTree>().swap(d.EntBlockTree);
  d.EntBlockTreeN = 0;
  return p;
}

// Hands every element of the node's definition, in the definition's own
// order, to place(element, node); stops at the first false.
template <class Place>
bool ForEachMember(const TJwwData& d, const Placement& n, Place place) {
  const TEntJwwBlockDef& def = d.EntBlockDef[n.defno];
  size_t rows = std::min<size_t>(std::max(def.N, 0), def.mNo.size());
  for (size_t i = 0; i < rows; ++i) {
    const TEntJwwNo& r = def.mNo[i];
    const int32_t k = r.EntNo;
    bool ok = true;
    switch (r.EntType) {
      case kEntLine:
        if (InRange(def.mLine, def.mLineN, k)) ok = place(def.mLine[k]);
        break;
      case kEntEnko:
        if (InRange(def.mEnko, def.mEnkoN, k)) ok = place(def.mEnko[k]);
        break;
      case kEntTen:
        if (InRange(def.mTen, def.mTenN, k)) ok = place(def.mTen[k]);
        break;
      case kEntMoji:
        if (InRange(def.mMoji, def.mMojiN, k)) ok = place(def.mMoji[k]);
        break;
      case kEntSunpo:
        if (InRange(def.mSunpo, def.mSunpoN, k)) ok = place(def.mSunpo[k]);
        break;
      case kEntSolid:
        if (InRange(def.mSolid, def.mSolidN, k)) ok = place(def.mSolid[k]);
        break;
      default: break;  // nested insertions have nodes of their own
    }
    if (!ok) return false;
  }
  return true;
}

bool Explode(TJwwData& d, const TEntJwwLine& e, const Placement& n) {
  return BlockExplodeLine(d, n.map.x, n.map.y, n.map.r1, n.map.r2, n.map.r3, n.map.r4, e, n.lf, n.l1, n.l2);
}
bool Explode(TJwwData& d, const TEntJwwEnko& e, const Placement& n) {
  return BlockExplodeEnko(d, n.map.x, n.map.y, n.map.r1, n.map.r2, n.map.r3, n.map.r4, e, n.lf, n.l1, n.l2);
}
bool Explode(TJwwData& d, const TEntJwwTen& e, const Placement& n) {
  return BlockExplodeTen(d, n.map.x, n.map.y, n.map.r1, n.map.r2, n.map.r3, n.map.r4, e, n.lf, n.l1, n.l2);
}
bool Explode(TJwwData& d, const TEntJwwMoji& e, const Placement& n) {
  return BlockExplodeMoji(d, n.map.x, n.map.y, n.map.r1, n.map.r2, n.map.r3, n.map.r4, e, n.lf, n.l1, n.l2);
}
bool Explode(TJwwData& d, const TEntJwwSunpo& e, const Placement& n) {
  return BlockExplodeSunpo(d, n.map.x, n.map.y, n.map.r1, n.map.r2, n.map.r3, n.map.r4, e, n.lf, n.l1, n.l2);
}
bool Explode(TJwwData& d, const TEntJwwSolid& e, const Placement& n) {
  return BlockExplodeSolid(d, n.map.x, n.map.y, n.map.r1, n.map.r2, n.map.r3, n.map.r4, e, n.lf, n.l1, n.l2);
}

// The copies of one node appended to the document by the six workers.
bool ExplodeNode(TJwwData& d, const Placement& n) {
  return ForEachMember(d, n, [&](const auto& e) { return Explode(d, e, n); });
}

// Scratch copies for a sink, one per kind, reused for every copy, and the
// definitions' image references, parsed once.
struct Copies {
  ImageRefCache images;
  TEntJwwLine line;
  TEntJwwEnko enko;
  TEntJwwTen ten;
  TEntJwwMoji moji;
  TEntJwwSunpo sunpo;
  TEntJwwSolid solid;
  TEntJwwLine& Of(const TEntJwwLine&) { return line; }
  TEntJwwEnko& Of(const TEntJwwEnko&) { return enko; }
  TEntJwwTen& Of(const TEntJwwTen&) { return ten; }
  TEntJwwMoji& Of(const TEntJwwMoji&) { return moji; }
  TEntJwwSunpo& Of(const TEntJwwSunpo&) { return sunpo; }
  TEntJwwSolid& Of(const TEntJwwSolid&) { return solid; }

  template <class E>
  E& Place(const E& e, const Transform& t, const TJwwData& d, const Placement& n) {
    E& c = Of(e);
    PlaceInto(c, e, t, d, n.lf, n.l1, n.l2);
    return c;
  }
  TEntJwwMoji& Place(const TEntJwwMoji& e, const Transform& t, const TJwwData&, const Placement& n) {
    moji = e;
    TransformMojiElement(moji, t, images.Of(e));
    ApplyLayers(moji, n.lf, n.l1, n.l2);
    return moji;
  }
};

// A placement of the walk as the explosion's node.
Placement NodeOf(const TreePlacement& p) { return {p.defno, p.ownLayers, p.nGLayer, p.nLayer, p.map}; }

// The copies of one node handed to the sink, each made as the workers make it.
void PassNode(const TJwwData& d, const Placement& n, Copies& copies, ElementSink& sink) {
  const Transform t{n.map};
  ForEachMember(d, n, [&](const auto& e) {
    sink.Element(ElementRef(&copies.Place(e, t, d, n)));
    return true;
  });
}

}  // namespace

namespace {

// Elements of each kind among a definition's rows.
std::array<int64_t, 7> MemberCounts(const TEntJwwBlockDef& def) {
  std::array<int64_t, 7> n{};
  size_t rows = std::min<size_t>(std::max(def.N, 0), def.mNo.size());
  for (size_t r = 0; r < rows; ++r) {
    int32_t t = def.mNo[r].EntType;
    if (t >= kEntLine && t <= kEntSolid) ++n[t];
  }
  return n;
}

// How many elements of each kind the explosion will append: every placed
// definition contributes its members once per placement; uses(k) says how
// often definition k is placed.
template <class Uses>
std::array<int64_t, 7> ExplosionCounts(const TJwwData& d, Uses uses) {
  std::array<int64_t, 7> add{};
  for (size_t i = 0; i < d.EntBlockDef.size(); ++i) {
    const int64_t n = uses(i);
    if (n == 0) continue;
    const std::array<int64_t, 7> m = MemberCounts(d.EntBlockDef[i]);
    for (int t = kEntLine; t <= kEntSolid; ++t) add[t] += n * m[t];
  }
  return add;
}

// The counts of the tree's nodes.
std::array<int64_t, 7> ExplosionCounts(const TJwwData& d, int32_t nodes) {
  std::vector<int64_t> uses(d.EntBlockDef.size(), 0);
  for (int32_t k = 0; k < nodes; ++k) {
    int32_t defno = d.EntBlockTree[k].defno;
    if (defno >= 0 && defno < static_cast<int32_t>(uses.size())) ++uses[defno];
  }
  return ExplosionCounts(d, [&](size_t i) { return uses[i]; });
}

// The refusals both explosions share: a tree beyond its bounds, or more
// elements than allowed after the explosion. Kind kNone when the drawing
// may go on.
ExplosionRefusal Refusal(const TJwwData& d, const std::array<int64_t, 7>& add) {
  int64_t total = 0;
  for (int t = kEntLine; t <= kEntSolid; ++t) total += add[t];
  const int64_t after = std::max<int64_t>(d.Enthd.n1, 0) - std::max(d.EntBlockN, 0) + total;
  if (after > kMaxExplodedElements) return {ExplosionRefusal::Kind::kTooManyElements, after};
  return {};
}

constexpr ExplosionRefusal kTreeRefusal{ExplosionRefusal::Kind::kTreeTooLarge};
constexpr ExplosionRefusal kOutOfMemory{ExplosionRefusal::Kind::kOutOfMemory};

// Refuses a drawing that would exceed the ceiling, before any memory is
// taken for it; else reserves exactly what the explosion appends, so the
// arrays never grow (and briefly double) on the way. Kind kNone when all
// is ready.
ExplosionRefusal ReserveForExplosion(TJwwData& d, const std::array<int64_t, 7>& add) {
  const ExplosionRefusal refused = Refusal(d, add);
  if (refused.refused()) return refused;
  int64_t total = 0;
  for (int t = kEntLine; t <= kEntSolid; ++t) total += add[t];
  try {
    d.EntLine.reserve(d.EntLine.size() + add[kEntLine]);
    d.EntEnko.reserve(d.EntEnko.size() + add[kEntEnko]);
    d.EntTen.reserve(d.EntTen.size() + add[kEntTen]);
    d.EntMoji.reserve(d.EntMoji.size() + add[kEntMoji]);
    d.EntSunpo.reserve(d.EntSunpo.size() + add[kEntSunpo]);
    d.EntSolid.reserve(d.EntSolid.size() + add[kEntSolid]);
    d.EntNo.reserve(d.EntNo.size() + total);
  } catch (const std::exception&) {
    return kOutOfMemory;
  }
  AdviseLargePages(d.EntLine);
  AdviseLargePages(d.EntEnko);
  AdviseLargePages(d.EntTen);
  AdviseLargePages(d.EntMoji);
  AdviseLargePages(d.EntSunpo);
  AdviseLargePages(d.EntSolid);
  AdviseLargePages(d.EntNo);
  return {};
}

// Memory the copies will take, their file-order rows included.
int64_t PlacedBytes(const std::array<int64_t, 7>& add) {
  const int64_t size[7] = {0,
                           sizeof(TEntJwwLine),
                           sizeof(TEntJwwEnko),
                           sizeof(TEntJwwTen),
                           sizeof(TEntJwwMoji),
                           sizeof(TEntJwwSunpo),
                           sizeof(TEntJwwSolid)};
  int64_t bytes = 0;
  for (int t = kEntLine; t <= kEntSolid; ++t) bytes += add[t] * (size[t] + int64_t{sizeof(TEntJwwNo)});
  return bytes;
}

bool Refuse(ExplosionRefusal* why, const ExplosionRefusal& reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

CopyWalk::CopyWalk(const TJwwData& d) : d_(d), walk_(d) {
  if (walk_.TooLarge()) {
    refusal_ = kTreeRefusal;
    return;
  }
  const std::array<int64_t, 7> add = ExplosionCounts(d, [&](size_t i) { return walk_.Uses(i); });
  refusal_ = Refusal(d, add);
  for (int t = kEntLine; t <= kEntSolid; ++t) copies_ += add[t];
}

void CopyWalk::ForEach(ElementSink& sink) const {
  Copies copies;
  walk_.ForEach([&](const TreePlacement& p) { PassNode(d_, NodeOf(p), copies, sink); });
}

bool CopyWalk::ForEachOf(size_t insertion, const std::function<bool(const ElementRef&)>& visit) const {
  Copies copies;
  bool stopped = false;
  walk_.ForEachUnder(insertion, [&](const TreePlacement& p) {
    const Placement n = NodeOf(p);
    const Transform t{n.map};
    stopped = !ForEachMember(d_, n, [&](const auto& e) { return visit(ElementRef(&copies.Place(e, t, d_, n))); });
    return !stopped;
  });
  return stopped;
}

void RemoveBlockStructure(TJwwData& d) {
  std::vector<TEntJwwBlockTree>().swap(d.EntBlockTree);
  d.EntBlockTreeN = 0;
  d.EntBlockNum = 0;
  std::vector<TEntJwwBlockDef>().swap(d.EntBlockDef);
  d.EntBlockDefN = 0;
  d.Enthd.n2 = 0;
  std::vector<TEntJwwBlock>().swap(d.EntBlock);
  d.EntBlockN = 0;
  for (TEntJwwNo& r : d.EntNo)
    if (r.EntType == kEntBlock) r = TEntJwwNo{0, 0};
}

bool BlockExplodeInto(TJwwData& d, ElementSink& sink, ExplosionRefusal* why) {
  if (std::min<int64_t>(d.EntBlockN, static_cast<int64_t>(d.EntBlock.size())) <= 0)
    return true;  // nothing to explode: the definitions stay, as in the document
  {
    const CopyWalk walk(d);
    if (walk.refusal().refused()) return Refuse(why, walk.refusal());
    sink.Placing(walk.copies());
    walk.ForEach(sink);
  }
  RemoveBlockStructure(d);
  return true;
}

bool BlockExplode(TJwwData& d, ExplosionRefusal* why) {
  if (d.BlockTreeTooLarge) return Refuse(why, kTreeRefusal);
  if (d.EntBlockTreeN == 0) return true;
  // The file-order index always has exactly n1 rows while rows are appended.
  d.EntNo.resize(static_cast<size_t>(std::max(d.Enthd.n1, 0)));
  d.EntLine.resize(d.EntLineN);
  d.EntEnko.resize(d.EntEnkoN);
  d.EntTen.resize(d.EntTenN);
  d.EntMoji.resize(d.EntMojiN);
  d.EntSunpo.resize(d.EntSunpoN);
  d.EntSolid.resize(d.EntSolidN);
  const int32_t nodes = std::min<int64_t>(d.EntBlockTreeN, static_cast<int64_t>(d.EntBlockTree.size()));
  const std::array<int64_t, 7> add = ExplosionCounts(d, nodes);
  const ExplosionRefusal refused = ReserveForExplosion(d, add);
  if (refused.refused()) return Refuse(why, refused);
  // Releasing the tree first costs a compact copy of it; that pays when the
  // copies to be placed outweigh the compact copy.
  if (PlacedBytes(add) > int64_t{nodes} * int64_t{sizeof(Placement)}) {
    std::vector<Placement> placements;
    try {
      placements = TakePlacements(d, nodes);
    } catch (const std::bad_alloc&) {
      return Refuse(why, kOutOfMemory);
    }
    for (const Placement& p : placements)
      if (!ExplodeNode(d, p)) return Refuse(why, kOutOfMemory);
  } else {
    for (int32_t k = 0; k < nodes; ++k)
      if (Places(d, d.EntBlockTree[k]) && !ExplodeNode(d, PlacementOf(d.EntBlockTree[k])))
        return Refuse(why, kOutOfMemory);
  }
  RemoveBlockStructure(d);
  return true;
}

}  // namespace geom
