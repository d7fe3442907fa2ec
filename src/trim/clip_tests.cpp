#include "trim/clip_tests.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "geom/plane.h"
#include "geom/moji_geometry.h"

namespace trim {

using jww::JString;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Sweeps beyond this many turns wind round the whole ellipse anyway; they
// (and non-finite sweeps) are tested as full ellipses so that reducing them
// turn by turn stays bounded.
// Steps of the sweep's reduction beyond which a sweep counts as a whole
// turn (an infinite sweep never stops being reduced).
constexpr int64_t kMaxSweepSteps = 10'000'000;

// Moves one end point onto the edges its code names, each edge once, in the
// order left, right, bottom, top. The intersections are taken from the
// unmoved first end point (ox, oy) and the direction (dx, dy).
void ClipEnd(double& x, double& y, int32_t code, double ox, double oy, double dx, double dy, const Frame& fr) {
  if ((code & 1) != 0 && std::fabs(dx) > 1e-12) {
    x = fr.xmin;
    y = (fr.xmin - ox) * dy / dx + oy;
    code = ClipOutCode(x, y, fr);
  }
  if ((code & 2) != 0 && std::fabs(dx) > 1e-12) {
    x = fr.xmax;
    y = (fr.xmax - ox) * dy / dx + oy;
    code = ClipOutCode(x, y, fr);
  }
  if ((code & 4) != 0 && std::fabs(dy) > 1e-12) {
    y = fr.ymin;
    x = (fr.ymin - oy) * dx / dy + ox;
    code = ClipOutCode(x, y, fr);
  }
  if ((code & 8) != 0 && std::fabs(dy) > 1e-12) {
    y = fr.ymax;
    x = (fr.ymax - oy) * dx / dy + ox;
  }
}

// What `while (a > 2π) a = a − 2π` leaves of a finite a > 0, bit for bit,
// and how many steps it takes (counted no further once past the cap).
// Many steps are taken at once: while the results stay in one binade, every
// step after the first takes the same multiple of the binade's unit off
// (rounding to nearest even settles the parity of the result in the first
// step), so a sweep of millions of turns costs a few steps per binade.
double ReduceSweep(double a, int64_t& steps) {
  steps = 0;
  while (a > kTwoPi && steps <= kMaxSweepSteps) {
    if (a < 64) {
      a = a - kTwoPi;
      ++steps;
      continue;
    }
    int e = 0;
    std::frexp(a, &e);  // a in [2^(e-1), 2^e)
    const double lo = std::ldexp(1.0, e - 1), unit = std::ldexp(1.0, e - 53);
    const double b = a - kTwoPi, c = b - kTwoPi;
    steps += 2;
    if (c == b) {  // a step that changes nothing: the reduction never ends
      steps = kMaxSweepSteps + 1;
      break;
    }
    a = c;
    if (c < lo) continue;
    const double d = b - c;  // exact: both lie in this binade
    const int64_t room = static_cast<int64_t>((c - lo) / unit), each = static_cast<int64_t>(d / unit);
    const int64_t k = std::min(room / each, kMaxSweepSteps + 1);
    a = c - static_cast<double>(k) * d;  // a multiple of the unit in this binade: exact
    steps += k;
  }
  return a;
}

double NormalizedSweep(int32_t full, double sweep) {
  if (full != 0) return kTwoPi;
  // A NaN runs no step of the reduction and stays NaN.
  if (std::isnan(sweep)) return sweep;
  if (std::isinf(sweep)) return kTwoPi;
  double a = sweep;
  int64_t steps = 0;
  // a + 2π on a negative sweep rounds as a − 2π on its magnitude.
  if (a < -kTwoPi) a = -ReduceSweep(-a, steps);
  else if (a > kTwoPi) a = ReduceSweep(a, steps);
  if (steps > kMaxSweepSteps) return kTwoPi;
  if (std::fabs(a) < 1e-14 || std::fabs(a - kTwoPi) < 1e-14) a = kTwoPi;
  return a;
}

geom::DPoint EllipsePoint(double cx, double cy, double r, double f, double th, double tilt) {
  const double x = r * std::cos(th);
  const double y = r * f * std::sin(th);
  return {geom::RotateX(x, y, 0, 0, tilt) + cx, geom::RotateY(x, y, 0, 0, tilt) + cy};
}

// Shortcuts of the 72-chord arc test that provably give its answer. The
// margin dwarfs both the 1e-12 tolerance of the region codes and the rounding
// of coordinates up to 1e8, so no chord can fall into the tolerance band.
constexpr double kShortcutMargin = 1e-6;
constexpr double kShortcutLimit = 1e8;

bool Moderate(double v) { return std::fabs(v) < kShortcutLimit; }

bool FrameModerate(const Frame& fr) {
  return Moderate(fr.xmin) && Moderate(fr.xmax) && Moderate(fr.ymin) && Moderate(fr.ymax);
}

// A first chord that starts well inside the frame is never wholly outside:
// it either ends inside or is clipped to a point far from its start.
bool WellInside(const geom::DPoint& p, const Frame& fr) {
  if (!FrameModerate(fr) || !Moderate(p.x) || !Moderate(p.y)) return false;
  return p.x - fr.xmin > kShortcutMargin && fr.xmax - p.x > kShortcutMargin && p.y - fr.ymin > kShortcutMargin &&
         fr.ymax - p.y > kShortcutMargin;
}

// An ellipse that lies wholly and well inside has its first point well
// inside, whatever the start angle.
bool WhollyWellInside(double cx, double cy, double reach, const Frame& fr) {
  reach = reach * (1 + 1e-9);
  if (!FrameModerate(fr) || !Moderate(cx) || !Moderate(cy) || !Moderate(reach)) return false;
  return cx - reach - fr.xmin > kShortcutMargin && fr.xmax - (cx + reach) > kShortcutMargin &&
         cy - reach - fr.ymin > kShortcutMargin && fr.ymax - (cy + reach) > kShortcutMargin;
}

// An ellipse that lies wholly beyond one edge puts both ends of every chord
// beyond that edge, provided the chord points are points at all: a start or
// tilt that is not finite makes every point NaN, which no edge excludes.
bool WhollyBeyondOneEdge(double cx, double cy, double reach, double start, double tilt, const Frame& fr) {
  reach = reach * (1 + 1e-9);
  if (!std::isfinite(start) || !std::isfinite(tilt)) return false;
  if (!FrameModerate(fr) || !Moderate(cx) || !Moderate(cy) || !Moderate(reach)) return false;
  return cx + reach < fr.xmin - kShortcutMargin || cx - reach > fr.xmax + kShortcutMargin ||
         cy + reach < fr.ymin - kShortcutMargin || cy - reach > fr.ymax + kShortcutMargin;
}

bool Outside(const geom::DPoint& a, const geom::DPoint& b, const Frame& fr) {
  return ClipSenCheck(a.x, a.y, b.x, b.y, fr) == kClipOutside;
}

// Which frame edges a chord point lies beyond, known from its parameter
// angle alone. A coordinate of the arc's point, cx + r c cos th - r f s sin
// th (c, s the tilt's cosine and sine), is cx + R cos(th - phi): beyond an
// edge by the shortcut margin on a band of angles, found with one arc
// cosine. A point well inside that band (by kBandSlack, far more than the
// rounding of the angles involved) lies beyond the edge as computed too, so
// a chord between two such points is outside without either being
// computed. Bands are found only when a point beyond their edge is met.
class EdgeBands {
 public:
  // c, s: the tilt's cosine and sine as the arc's points take them.
  EdgeBands(double cx, double cy, double r, double f, double c, double s, double start, double sweep, const Frame& fr)
      : cx_(cx), cy_(cy), fr_(fr) {
    const double rf = r * f;
    usable_ = std::isfinite(start) && std::isfinite(sweep) && std::fabs(start) + std::fabs(sweep) < kMaxAngle &&
              FrameModerate(fr) && Moderate(cx) && Moderate(cy) && Moderate(r) && Moderate(rf) && std::isfinite(c) &&
              std::isfinite(s);
    // x = cx + ax cos th + bx sin th, y = cy + ay cos th + by sin th.
    ax_ = c * r, bx_ = -s * rf, ay_ = s * r, by_ = c * rf;
  }

  // The bits among `bits` (left 1, right 2, bottom 4, top 8) that the point
  // at th has for certain; 0 when none is certain.
  int32_t Certain(double th, int32_t bits) {
    if (!usable_) return 0;
    int32_t certain = 0;
    for (int e = 0; e < 4; ++e) {
      const int32_t bit = 1 << e;
      if (!(bits & bit)) continue;
      const Band& b = BandOf(e);
      if (b.halfWidth <= 0) continue;
      double d = th - b.centre;
      d = d - kTwoPi * std::nearbyint(d / kTwoPi);
      if (std::fabs(d) < b.halfWidth) certain |= bit;
    }
    return certain;
  }

 private:
  // Angles stay small enough for their turns to be taken off exactly enough.
  static constexpr double kMaxAngle = 1e4;
  static constexpr double kBandSlack = 1e-8;

  struct Band {
    bool found = false;
    double centre = 0, halfWidth = 0;  // no band when halfWidth <= 0
  };

  const Band& BandOf(int e) {
    Band& b = bands_[e];
    if (b.found) return b;
    b.found = true;
    const bool vertical = e < 2;  // left and right edges bound x
    const double a = vertical ? ax_ : ay_, bb = vertical ? bx_ : by_, centreCoord = vertical ? cx_ : cy_;
    const double radius = std::hypot(a, bb);
    if (!(radius > 0)) return b;
    const double phi = std::atan2(bb, a);
    // Beyond the low edge: cos(th - phi) < k; beyond the high edge: > k.
    const double edge = e == 0   ? fr_.xmin - kShortcutMargin
                        : e == 1 ? fr_.xmax + kShortcutMargin
                        : e == 2 ? fr_.ymin - kShortcutMargin
                                 : fr_.ymax + kShortcutMargin;
    const double k = (edge - centreCoord) / radius;
    // Near the ends of the arc cosine's range its angle is too uncertain.
    if (!(std::fabs(k) < 1 - 1e-6)) return b;
    const double alpha = std::acos(k);
    const bool low = e == 0 || e == 2;
    b.centre = low ? phi + kPi : phi;
    b.halfWidth = (low ? kPi - alpha : alpha) - kBandSlack;
    return b;
  }

  double cx_, cy_;
  const Frame& fr_;
  bool usable_ = false;
  double ax_ = 0, bx_ = 0, ay_ = 0, by_ = 0;
  Band bands_[4];
};

// Box with corner k0, side w along angle th and side h square to it:
// k0, k1, k2, k3 round the box.
std::array<geom::DPoint, 4> BoxCorners(geom::DPoint k0, double w, double h, double th) {
  const double ux = std::cos(th), uy = std::sin(th);
  const double nx = std::cos(th + kPi / 2), ny = std::sin(th + kPi / 2);
  const geom::DPoint k1{k0.x + w * ux, k0.y + w * uy};
  const geom::DPoint k3{k0.x + h * nx, k0.y + h * ny};
  const geom::DPoint k2{k1.x + h * nx, k1.y + h * ny};
  return {k0, k1, k2, k3};
}

ClipResult ClipBox(const std::array<geom::DPoint, 4>& k, const Frame& fr) {
  if (!Outside(k[0], k[1], fr) || !Outside(k[0], k[3], fr) || !Outside(k[1], k[2], fr) || !Outside(k[3], k[2], fr))
    return kClipInside;
  return kClipOutside;
}

// The text up to its first comma (all of it when it has none).
JString Head(const JString& s) { return s.substr(0, s.find(u',')); }
// The text after its first comma; only called when it has one.
JString Tail(const JString& s) { return s.substr(s.find(u',') + 1); }
bool HasComma(const JString& s) { return s.find(u',') != JString::npos; }

// Size and angle fields of an image reference: width, height ratio, degrees.
struct ImageBox {
  double w = 0, q = 1, deg = 0;
};

// The first comma's position, or npos. An image reference may carry a name
// tens of thousands of characters long and be placed hundreds of thousands
// of times: the name is passed over by the library's byte search for the
// comma's low byte; from a find that is no comma on, characters are
// compared in blocks, which keeps names full of such bytes linear too.
size_t FirstComma(const JString& s) {
  const char16_t* p = s.data();
  const size_t n = s.size();
  const void* hit = std::memchr(p, ',', n * sizeof(char16_t));
  if (!hit) return JString::npos;
  const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - reinterpret_cast<const char*>(p));
  size_t i = at / sizeof(char16_t);
  if (at % sizeof(char16_t) == 0 && p[i] == u',') return i;
  constexpr size_t kBlock = 32;
  for (; i + kBlock <= n; i += kBlock) {
    unsigned found = 0;
    for (size_t k = 0; k < kBlock; ++k) found |= p[i + k] == u',';
    if (found) break;
  }
  for (; i < n; ++i)
    if (p[i] == u',') return i;
  return JString::npos;
}

// The fields after the first comma, at `comma`.
ImageBox ReadImageBox(const JString& str, size_t comma) {
  ImageBox box;
  JString rest = str.substr(comma + 1);
  if (!HasComma(rest)) {
    box.w = geom::StrToFloatZero(rest);
    return box;
  }
  box.w = geom::StrToFloatZero(Head(rest));
  if (std::fabs(box.w) <= 1e-14) box.w = 100;
  rest = Tail(rest);
  box.q = geom::StrToFloatZero(Head(rest)) / box.w;
  if (!HasComma(rest)) return box;
  rest = Tail(rest);
  for (int i = 0; i < 3; ++i) {
    if (!HasComma(rest)) return box;
    rest = Tail(rest);
  }
  box.deg = geom::StrToFloatZero(Head(rest));
  return box;
}

}  // namespace

int32_t ClipOutCode(double x, double y, const Frame& fr) {
  int32_t code = 0;
  if (x - fr.xmin < 1e-12) code |= 1;
  if (x - fr.xmax > -1e-12) code |= 2;
  if (y - fr.ymin < 1e-12) code |= 4;
  if (y - fr.ymax > -1e-12) code |= 8;
  return code;
}

ClipResult ClipTenCheck(double x, double y, const Frame& fr) {
  return ClipOutCode(x, y, fr) != 0 ? kClipOutside : kClipInside;
}

ClipResult ClipSen(double& x1, double& y1, double& x2, double& y2, const Frame& fr) {
  const int32_t c1 = ClipOutCode(x1, y1, fr);
  const int32_t c2 = ClipOutCode(x2, y2, fr);
  if (c1 == 0 && c2 == 0) return kClipInside;
  if ((c1 & c2) != 0) return kClipOutside;
  const double ox = x1, oy = y1;
  const double dx = x2 - x1, dy = y2 - y1;
  ClipEnd(x1, y1, c1, ox, oy, dx, dy, fr);
  ClipEnd(x2, y2, c2, ox, oy, dx, dy, fr);
  if (std::fabs(x1 - x2) < 1e-12 && std::fabs(y1 - y2) < 1e-12) return kClipOutside;
  return kClipCrossing;
}

ClipResult ClipSenCheck(double x1, double y1, double x2, double y2, const Frame& fr) {
  return ClipSen(x1, y1, x2, y2, fr);
}

double EnkoSweep(int32_t full, double sweep) { return NormalizedSweep(full, sweep); }

geom::DPoint EnkoPoint(double cx, double cy, double r, double f, double th, double tilt) {
  return EllipsePoint(cx, cy, r, f, th, tilt);
}

std::vector<geom::DPoint> EnkoChordPoints(int32_t full, double cx, double cy, double r, double f, double start,
                                          double sweep, double tilt) {
  const double step = NormalizedSweep(full, sweep) / 72;
  std::vector<geom::DPoint> pts;
  pts.reserve(73);
  double th = start;
  pts.push_back(EllipsePoint(cx, cy, r, f, th, tilt));
  for (int i = 1; i <= 72; ++i) {
    th = th + step;
    pts.push_back(EllipsePoint(cx, cy, r, f, th, tilt));
  }
  return pts;
}

ClipResult ClipEnkoCheck(int32_t full, double cx, double cy, double r, double f, double start, double sweep,
                         double tilt, const Frame& fr) {
  // No point of the ellipse lies farther than its larger semi-axis from its
  // centre: a point (r cos th, r f sin th) turned by the tilt keeps its
  // distance, at most max(|r|, |r f|). A NaN in either stays, and makes
  // every shortcut decline.
  const double sweepNorm = NormalizedSweep(full, sweep);
  // A NaN sweep makes every chord's far end NaN, which no test finds
  // outside: such an arc is never wholly outside.
  if (std::isnan(sweepNorm)) return kClipInside;
  const double a = std::fabs(r), b = std::fabs(r * f);
  const double reach = a >= b ? a : b;
  if (WhollyWellInside(cx, cy, reach, fr)) return kClipInside;
  if (WhollyBeyondOneEdge(cx, cy, reach, start, tilt, fr)) return kClipOutside;
  const ArcPoints arc(cx, cy, r, f, tilt);
  geom::DPoint prev = arc.At(start);
  if (WellInside(prev, fr)) return kClipInside;
  const double step = sweepNorm / 72;
  // The chords one by one; a chord whose two ends lie beyond one edge by
  // their angles alone is outside without its ends being computed.
  EdgeBands bands(cx, cy, r, f, arc.cosTilt(), arc.sinTilt(), start, 72 * step, fr);
  double th = start, prevTh = start;
  bool prevMade = true;
  int32_t prevBits = ClipOutCode(prev.x, prev.y, fr);
  for (int i = 1; i <= 72; ++i) {
    th = th + step;
    if (prevBits != 0) {
      if (const int32_t certain = bands.Certain(th, prevBits)) {
        prevBits = certain;
        prevTh = th;
        prevMade = false;
        continue;
      }
    }
    if (!prevMade) prev = arc.At(prevTh);
    const geom::DPoint p = arc.At(th);
    if (!Outside(prev, p, fr)) return kClipInside;
    prev = p;
    prevTh = th;
    prevMade = true;
    prevBits = ClipOutCode(p.x, p.y, fr);
  }
  return kClipOutside;
}

std::array<geom::DPoint, 4> MojiBoxCorners(double x1, double y1, double x2, double y2, double h) {
  const double th = geom::VectorAngle(x2 - x1, y2 - y1) + kPi / 2;
  const geom::DPoint p1{x1, y1}, p2{x2, y2};
  const geom::DPoint p3{x1 + h * std::cos(th), y1 + h * std::sin(th)};
  const geom::DPoint p4{x2 + h * std::cos(th), y2 + h * std::sin(th)};
  return {p1, p2, p3, p4};
}

ClipResult ClipMojiCheck(double x1, double y1, double x2, double y2, double h, const Frame& fr) {
  if (ClipSenCheck(x1, y1, x2, y2, fr) != kClipOutside) return kClipInside;
  const auto [p1, p2, p3, p4] = MojiBoxCorners(x1, y1, x2, y2, h);
  if (!Outside(p1, p3, fr) || !Outside(p2, p4, fr) || !Outside(p3, p4, fr)) return kClipInside;
  return kClipOutside;
}

bool ImageBoxCorners(const JString& str, double x1, double y1, std::array<geom::DPoint, 4>& corners) {
  const size_t comma = FirstComma(str);
  if (comma == JString::npos) return false;
  const ImageBox box = ReadImageBox(str, comma);
  const double th = box.deg / 180 * kPi;
  corners = BoxCorners({x1, y1}, box.w, box.w * box.q, th);
  return true;
}

ClipResult ClipImageCheck(const JString& str, double x1, double y1, double x2, double y2, double h, const Frame& fr) {
  std::array<geom::DPoint, 4> k;
  if (!ImageBoxCorners(str, x1, y1, k)) return ClipMojiCheck(x1, y1, x2, y2, h, fr);
  return ClipBox(k, fr);
}

}  // namespace trim
