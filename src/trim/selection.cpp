/*
 * Decides whether an element lies wholly outside the paper frame by reducing it to clip tests on
 * its parts (segments, text boxes, arcs, points); it is outside only when every tested part is.
 * The two document passes apply these tests row by row and delete a row by setting its EntType to
 * 0, which later row loops skip.
 */
#include "trim/selection.h"

#include <cmath>
#include <variant>

#include "geom/block_explode.h"
#include "jww/definitions_in_use.h"
#include "trim/kept_blocks.h"
#include "geom/ellipse_arc.h"
#include "geom/plane.h"
#include "jww/strings.h"

namespace trim {

using namespace jww;

namespace {

bool Out(ClipResult clipResult) { return clipResult == kClipOutside; }

bool SegOut(double x1, double y1, double x2, double y2, const Frame& fr) {
  return Out(ClipSenCheck(x1, y1, x2, y2, fr));
}
bool SegOut(const geom::DPoint& a, const geom::DPoint& b, const Frame& fr) { return SegOut(a.x, a.y, b.x, b.y, fr); }

bool LineOut(const TEntJwwLine& e, const Frame& fr) { return SegOut(e.start_x, e.start_y, e.end_x, e.end_y, fr); }

// Shared by the text box test and the image test: with bit 0x20 of sFlg set the height is dSizeX,
// otherwise dSizeY.
double BoxHeight(const TEntJwwMoji& e) { return (e.att.sFlg & 0x20) ? e.dSizeX : e.dSizeY; }

bool MojiBoxOut(const TEntJwwMoji& e, const Frame& fr) {
  return Out(ClipMojiCheck(e.start_x, e.start_y, e.end_x, e.end_y, BoxHeight(e), fr));
}

// Text beginning with ^@BM goes to the image test, which is handed the whole string; any other
// text is tested as its box.
bool MojiOut(const TEntJwwMoji& e, const Frame& fr) {
  if (e.str.starts_with(u"^@BM"))
    return Out(ClipImageCheck(e.str, e.start_x, e.start_y, e.end_x, e.end_y, BoxHeight(e), fr));
  return MojiBoxOut(e, fr);
}

bool SunpoOut(const TEntJwwSunpo& e, const Frame& fr) {
  // A dimension stays as soon as its line or its text box is not wholly outside; with bSxfMode
  // nonzero both auxiliary lines must be outside too.
  if (!LineOut(e.Sen, fr) || !MojiBoxOut(e.Moji, fr)) return false;
  return e.bSxfMode == 0 || (LineOut(e.Ho1, fr) && LineOut(e.Ho2, fr));
}

bool Same(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < 1e-14 && std::fabs(y1 - y2) < 1e-14;
}

bool PlainSolidOut(const TEntJwwSolid& e, const Frame& fr) {
  const double x1 = e.start_x, y1 = e.start_y, x2 = e.end_x, y2 = e.end_y;
  const double x3 = e.DPoint2_x, y3 = e.DPoint2_y, x4 = e.DPoint3_x, y4 = e.DPoint3_y;
  // Only the outline is tested: points 2 and 3 coinciding (within 1e-14 per coordinate) leave the
  // segment 1-2, points 3 and 4 coinciding a triangle, otherwise all four edges.
  if (Same(x2, y2, x3, y3)) return SegOut(x1, y1, x2, y2, fr);
  if (Same(x3, y3, x4, y4))
    return SegOut(x1, y1, x2, y2, fr) && SegOut(x2, y2, x3, y3, fr) && SegOut(x3, y3, x1, y1, fr);
  return SegOut(x1, y1, x2, y2, fr) && SegOut(x2, y2, x3, y3, fr) && SegOut(x3, y3, x4, y4, fr) &&
         SegOut(x4, y4, x1, y1, fr);
}

// One arc of an arc solid with its end points and apex.
struct SolidArc {
  double r, f;
  geom::DPoint ps, pe, apex;
};

SolidArc ArcOf(const TEntJwwSolid& e, double r, double f) {
  SolidArc a{r, f, {}, {}, {}};
  // Same argument order as the arc test for TEntJwwEnko, so DPoint2_y takes the start angle's
  // place, DPoint3_x the arc angle's and DPoint2_x the tilt's.
  geom::ArcEndPoints(e.start_x, e.start_y, r, f, e.DPoint2_y, e.DPoint3_x, e.DPoint2_x, a.ps, a.pe, a.apex);
  return a;
}

bool ArcOut(const TEntJwwSolid& e, int32_t full, double r, double f, const Frame& fr) {
  return Out(ClipEnkoCheck(full, e.start_x, e.start_y, r, f, e.DPoint2_y, e.DPoint3_x, e.DPoint2_x, fr));
}

bool ArcSolidOut(const TEntJwwSolid& e, const Frame& fr) {
  const uint8_t style = e.att.nPenStyle;
  // The mode is the integer part of DPoint3_y: 5.7 gives 5 and selects the chord test below.
  const double mode = std::trunc(e.DPoint3_y);
  const geom::DPoint c{e.start_x, e.start_y};
  if (style == 111) return ArcOut(e, mode != 0 ? 1 : 0, e.end_x, e.end_y, fr);
  if (style == 101) {
    if (mode == 100) return ArcOut(e, 1, e.end_x, e.end_y, fr);
    if (!ArcOut(e, 0, e.end_x, e.end_y, fr)) return false;
    SolidArc a = ArcOf(e, e.end_x, e.end_y);
    // Beyond the arc, mode 0 adds the segments from the centre to each end, mode 5 the segment
    // joining the ends, any other mode the segments from the apex to each end.
    if (mode == 0) return SegOut(c, a.ps, fr) && SegOut(c, a.pe, fr);
    if (mode == 5) return SegOut(a.ps, a.pe, fr);
    return SegOut(a.apex, a.ps, fr) && SegOut(a.apex, a.pe, fr);
  }
  // Rings: 105, 106 and every other arc-solid style.
  const double r2 = e.DPoint3_y;
  // Style 106 keeps r·f − r2·f2 equal to r − r2: with r 10, f 0.8 and r2 5, f2 = (8 − 10)/5 + 1 =
  // 0.6, so the minor axes 8 and 3 are five apart like the major axes.
  const double f2 = style == 106 ? (e.end_x * e.end_y - e.end_x) / r2 + 1 : e.end_y;
  if (!ArcOut(e, 0, e.end_x, e.end_y, fr) || !ArcOut(e, 0, r2, f2, fr)) return false;
  SolidArc outer = ArcOf(e, e.end_x, e.end_y);
  SolidArc inner = ArcOf(e, r2, f2);
  // The ring is outside when both arcs and the two segments joining matching ends are.
  return SegOut(outer.ps, inner.ps, fr) && SegOut(outer.pe, inner.pe, fr);
}

bool SolidOut(const TEntJwwSolid& e, const Frame& fr) {
  return e.att.nPenStyle < 101 ? PlainSolidOut(e, fr) : ArcSolidOut(e, fr);
}

template <class V>
const typename V::value_type* Row(const V& v, int32_t count, int32_t k) {
  // A row naming an element beyond the declared count or the vector's size yields null, and the
  // row test then keeps it.
  if (k < 0 || k >= count || static_cast<size_t>(k) >= v.size()) return nullptr;
  return &v[k];
}

JString Decimal(int64_t v) { return Ascii(std::to_string(v).c_str()); }

}  // namespace

bool IsOutside(const TEntJwwLine& e, const Frame& fr) { return LineOut(e, fr); }

bool IsOutside(const TEntJwwEnko& e, const Frame& fr) {
  return Out(ClipEnkoCheck(static_cast<int32_t>(e.bZenEnFlg), e.start_x, e.start_y, e.dHankei, e.dHenpeiRitsu,
                           e.radKaishiKaku, e.radEnkoKaku, e.radKatamukiKaku, fr));
}

bool IsOutside(const TEntJwwTen& e, const Frame& fr) { return Out(ClipTenCheck(e.start_x, e.start_y, fr)); }
bool IsOutside(const TEntJwwMoji& e, const Frame& fr) { return MojiOut(e, fr); }
bool IsOutside(const TEntJwwSunpo& e, const Frame& fr) { return SunpoOut(e, fr); }
bool IsOutside(const TEntJwwSolid& e, const Frame& fr) { return SolidOut(e, fr); }

bool IsOutside(const ElementRef& e, const Frame& fr) {
  return std::visit([&](const auto* r) { return IsOutside(*r, fr); }, e);
}

bool IsOutside(const TJwwData& d, const TEntJwwNo& row, const Frame& fr) {
  const int32_t k = row.EntNo;
  switch (row.EntType) {
    case kEntLine: {
      auto* e = Row(d.EntLine, d.EntLineN, k);
      return e && IsOutside(*e, fr);
    }
    case kEntEnko: {
      auto* e = Row(d.EntEnko, d.EntEnkoN, k);
      return e && IsOutside(*e, fr);
    }
    case kEntTen: {
      auto* e = Row(d.EntTen, d.EntTenN, k);
      return e && IsOutside(*e, fr);
    }
    case kEntMoji: {
      auto* e = Row(d.EntMoji, d.EntMojiN, k);
      return e && IsOutside(*e, fr);
    }
    case kEntSunpo: {
      auto* e = Row(d.EntSunpo, d.EntSunpoN, k);
      return e && IsOutside(*e, fr);
    }
    case kEntSolid: {
      auto* e = Row(d.EntSolid, d.EntSolidN, k);
      return e && IsOutside(*e, fr);
    }
    case kEntBlock: return true;  // left only when the explosion stopped early
    default: return false;
  }
}

JString ProgressText(int64_t i, int64_t n) {
  // i counts from 0: row 0 of 250 reads (1／250).
  return u"ファイル変換中です（" + Decimal(i + 1) + u"／" + Decimal(n) + u"）";
}

namespace {

// Each row of the element list that names an element, with the progress
// texts every kProgressEvery rows.
template <class Fn>
void ForEachElementRow(TJwwData& d, const StatusFn& status, Fn fn) {
  const int32_t n = d.Enthd.n1;
  // The texts still report n even when fewer rows are stored; with 250 rows they come at rows 0,
  // 100 and 200.
  const int32_t rows = std::min<int64_t>(n, static_cast<int64_t>(d.EntNo.size()));
  for (int32_t i = 0; i < rows; ++i) {
    if (i % kProgressEvery == 0 && status) status(ProgressText(i, n));
    TEntJwwNo& row = d.EntNo[i];
    // Rows already deleted (type 0) or with a negative index are passed over.
    if (row.EntNo < 0 || row.EntType < 1 || row.EntType > 7) continue;
    fn(row);
  }
}

}  // namespace

bool FileConv(TJwwData& d, const StatusFn& status, geom::ExplosionRefusal* why) {
  if (status) status(kExploding);
  // A drawing without its blocks is not the drawing: a refused or failed
  // explosion fails the conversion.
  if (!geom::BlockExplode(d, why)) return false;
  const Frame fr = PaperFrame(d.Enthd.nZumen);
  ForEachElementRow(d, status, [&](TEntJwwNo& row) {
    if (IsOutside(d, row, fr)) row.EntType = 0;
  });
  // The document then counts no insertions; block rows the explosion left were deleted by the test
  // above.
  d.EntBlockN = 0;
  return true;
}

bool FileConvKeepingBlocks(TJwwData& d, const StatusFn& status, geom::ExplosionRefusal* why) {
  if (status) status(kExploding);
  const Frame fr = PaperFrame(d.Enthd.nZumen);
  std::vector<bool> stays;
  {
    // The walk lives only in this block and ends before any row is changed; a refused walk leaves
    // the document untouched.
    const geom::CopyWalk walk(d);
    if (walk.refusal().refused()) {
      if (why) *why = walk.refusal();
      return false;
    }
    stays = InsertionsThatStay(d, walk, fr);
  }
  ForEachElementRow(d, status, [&](TEntJwwNo& row) {
    // Block rows indexing past the decisions stay; the index is never negative here, since such
    // rows were skipped before the call.
    const bool goes = row.EntType == kEntBlock ? static_cast<size_t>(row.EntNo) < stays.size() && !stays[row.EntNo]
                                               : IsOutside(d, row, fr);
    if (goes) row.EntType = 0;
  });
  // Definitions are marked from the staying insertions before the unused ones are dropped.
  MarkDefinitionsReached(d, stays);
  DropDefinitionsNotInUse(d);
  return true;
}

}  // namespace trim
