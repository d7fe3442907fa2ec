/*
 * Checks geom::TransformEnko, which maps an ellipse arc through an affine Transform, against exact
 * values for hand-picked maps and, for random maps, against a brute-force largest distance and
 * points on the mapped ellipse. ExpectSameArc is the shared check: it maps the source arc's ends
 * and middle with Transform::Map and requires the result to pass through them counterclockwise
 * with a sweep in [0, 2π).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "geom/ellipse_arc.h"
#include "geom/plane.h"

namespace geom {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;

// Field order matches TransformEnko's arguments, which Map passes in turn, so brace lists read cx,
// cy, r, f, s, w, tau.
struct Arc {
  double cx, cy, r, f, s, w, tau;
};

// Point of parameter a on an ellipse arc.
DPoint ArcPoint(double cx, double cy, double r, double f, double tau, double a) {
  const double x = r * std::cos(a), y = r * f * std::sin(a);
  return {cx + x * std::cos(tau) - y * std::sin(tau), cy + x * std::sin(tau) + y * std::cos(tau)};
}
DPoint ArcPoint(const Arc& e, double a) { return ArcPoint(e.cx, e.cy, e.r, e.f, e.tau, a); }
DPoint ArcPoint(const EnkoArc& e, double a) { return ArcPoint(e.cx, e.cy, e.r, e.f, e.tau, a); }

EnkoArc Map(uint32_t full, const Arc& e, const Transform& t) {
  return TransformEnko(full, e.cx, e.cy, e.r, e.f, e.s, e.w, e.tau, t);
}

// Angle difference reduced into (-pi, pi].
double AngleGap(double a, double b) {
  // fmod keeps the sign of a − b, giving (−2π, 2π); the two steps fold that into (−π, π], e.g. a =
  // 6, b = 0 gives 6 − 2π ≈ −0.28.
  double d = std::fmod(a - b, kTwoPi);
  if (d > kPi) d -= kTwoPi;
  if (d <= -kPi) d += kTwoPi;
  return d;
}

void ExpectNearPoint(const DPoint& a, const DPoint& b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

// The mapped arc must run through the images of the source arc's start,
// middle and end, counterclockwise (a mirror exchanges start and end).
void ExpectSameArc(const Arc& e, const Transform& t, const EnkoArc& m, double tol) {
  const double a0 = e.w >= 0 ? e.s : e.s + e.w;
  const double a1 = e.w >= 0 ? e.s + e.w : e.s;
  // A negative determinant means the map reverses orientation, so the source start lands at the
  // mapped end.
  const bool mirrored = t.r1 * t.r4 - t.r2 * t.r3 < 0;
  const DPoint p0 = t.Map(ArcPoint(e, a0));
  const DPoint p1 = t.Map(ArcPoint(e, a1));
  const DPoint pm = t.Map(ArcPoint(e, e.s + e.w / 2));
  EXPECT_GE(m.w, 0);
  EXPECT_LT(m.w, kTwoPi);
  ExpectNearPoint(ArcPoint(m, m.s), mirrored ? p1 : p0, tol, "start");
  ExpectNearPoint(ArcPoint(m, m.s + m.w), mirrored ? p0 : p1, tol, "end");
  ExpectNearPoint(ArcPoint(m, m.s + m.w / 2), pm, tol, "middle");
}

TEST(Func2TransformEnko, TranslationKeepsShapeAndReducesTilt) {
  struct Case {
    Arc e;
    double tau;  // expected tilt
  };
  // Tilt comes back in [0, 2π): −0.4 becomes 2π − 0.4 and 7 becomes 7 − 2π; the last case starts
  // at 6 and ends at 6.2, still below 2π.
  const Case cases[] = {
      {{1, 2, 3, 0.5, 0.3, 1.2, 0.4}, 0.4},
      {{1, 2, 3, 0.5, 0.3, 1.2, -0.4}, kTwoPi - 0.4},
      {{1, 2, 3, 0.5, 0.3, 1.2, 7}, 7 - kTwoPi},
      {{0, 0, 1, 1, 6, 0.2, 0}, 0},
  };
  const Transform t{5, -3, 1, 0, 0, 1};
  for (const auto& c : cases) {
    const EnkoArc m = Map(0, c.e, t);
    EXPECT_EQ(m.cx, c.e.cx + 5);
    EXPECT_EQ(m.cy, c.e.cy - 3);
    EXPECT_NEAR(m.r, c.e.r, 1e-14);
    EXPECT_NEAR(m.f, c.e.f, 1e-14);
    EXPECT_NEAR(m.tau, c.tau, 1e-14);
    EXPECT_NEAR(m.s, c.e.s, 1e-13);
    EXPECT_NEAR(m.w, c.e.w, 1e-13);
  }
}

TEST(Func2TransformEnko, NegativeSweepComesBackPositive) {
  const Transform t{0, 0, 1, 0, 0, 1};
  // Sweep −0.5 from 1 is the span 0.5..1, returned with a positive sweep.
  const EnkoArc m = Map(0, {0, 0, 2, 1, 1, -0.5, 0}, t);
  EXPECT_NEAR(m.s, 0.5, 1e-14);
  EXPECT_NEAR(m.w, 0.5, 1e-14);
}

TEST(Func2TransformEnko, MirrorKeepsCounterclockwiseSpan) {
  // x → −x sends (1, 0) to (−1, 0), giving tilt π; (0, 1) stays put, which in a frame tilted by π
  // is parameter 3π/2, and from there the image runs a quarter turn counterclockwise.
  const Transform t{0, 0, -1, 0, 0, 1};
  const Arc quarter{0, 0, 1, 1, 0, kPi / 2, 0};
  const EnkoArc m = Map(0, quarter, t);
  EXPECT_NEAR(m.r, 1, 1e-15);
  EXPECT_NEAR(m.f, 1, 1e-15);
  EXPECT_NEAR(m.tau, kPi, 1e-15);
  EXPECT_NEAR(m.s, 3 * kPi / 2, 1e-14);
  EXPECT_NEAR(m.w, kPi / 2, 1e-14);
  ExpectSameArc(quarter, t, m, 1e-14);
}

TEST(Func2TransformEnko, NonUniformScaleMakesEllipse) {
  struct Case {
    Transform t;
    double r, f, tau;
  };
  // Each map turns the unit circle into semi-axes 2 and 1; the tilt follows the stretched axis, π
  // for the mirrored stretch. The tilt tolerance is loose because the radius is flat near its
  // maximum.
  const Case cases[] = {
      {{0, 0, 2, 0, 0, 1}, 2, 0.5, 0},
      {{0, 0, 1, 0, 0, 2}, 2, 0.5, kPi / 2},
      {{0, 0, -2, 0, 0, 1}, 2, 0.5, kPi},
  };
  for (const auto& c : cases) {
    const EnkoArc m = Map(1, {0, 0, 1, 1, 0, kTwoPi, 0}, c.t);
    EXPECT_NEAR(m.r, c.r, 1e-13);
    EXPECT_NEAR(m.f, c.f, 1e-12);
    EXPECT_NEAR(m.tau, c.tau, 1e-7);
  }
}

TEST(Func2TransformEnko, UniformScaleTakesTheShortcut) {
  // Scale 3 turned by 180 degrees: axes stay, tilt turns by pi.
  const Transform t{1, 1, -3, 0, 0, -3};
  const Arc e{2, 0, 1, 0.25, 0.5, 1, 0.3};
  const EnkoArc m = Map(0, e, t);
  EXPECT_NEAR(m.r, 3, 1e-14);
  EXPECT_NEAR(m.f, 0.25, 1e-14);
  EXPECT_NEAR(m.tau, 0.3 + kPi, 1e-14);
  ExpectSameArc(e, t, m, 1e-13);
}

TEST(Func2TransformEnko, FullFlagOnlyWhenExactlyOne) {
  const Transform mirror{0, 0, -1, 0, 0, 1};
  const Arc e{0, 0, 1, 1, 0.7, 2.0, 0};
  // Flag 1 copies start and sweep exactly, even under a mirror.
  const EnkoArc full = Map(1, e, mirror);
  EXPECT_EQ(full.s, 0.7);
  EXPECT_EQ(full.w, 2.0);
  // Every other flag maps the ends; the mirror takes the start from the source end at 2.7, so it
  // moves well away from 0.7.
  for (uint32_t flag : {0u, 2u, 100u, 0xFFFFFFFFu}) {
    const EnkoArc arc = Map(flag, e, mirror);
    EXPECT_GT(std::fabs(arc.s - 0.7), 0.1) << flag;
    ExpectSameArc(e, mirror, arc, 1e-13);
  }
}

TEST(Func2TransformEnko, RotationTurnsTilt) {
  const double a = kPi / 6;
  const Transform t{4, 5, 2 * std::cos(a), -2 * std::sin(a), 2 * std::sin(a), 2 * std::cos(a)};
  const Arc e{1, 1, 3, 0.5, 0.5, 1, 0.2};
  const EnkoArc m = Map(0, e, t);
  EXPECT_NEAR(m.r, 6, 1e-12);
  EXPECT_NEAR(m.f, 0.5, 1e-12);
  // The major axis has two directions; either is a correct tilt.
  EXPECT_NEAR(std::fabs(AngleGap(2 * m.tau, 2 * (0.2 + a))), 0, 1e-7);
  ExpectSameArc(e, t, m, 1e-9);
}

// Largest distance of the mapped ellipse from its mapped centre, by dense
// sampling with a local refinement of the best sample.
double BruteForceMajor(const Arc& e, const Transform& t) {
  const DPoint c = t.Map(e.cx, e.cy);
  auto dist = [&](double a) {
    const DPoint p = t.Map(ArcPoint(e, a));
    return std::hypot(p.x - c.x, p.y - c.y);
  };
  // 20000 samples over the full turn, then 60 probes on either side of the best with the step
  // halved each time from 2π/20000; the best moves only on a strict gain.
  const int n = 20000;
  double best = 0, bestA = 0;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * i / n;
    if (dist(a) > best) best = dist(a), bestA = a;
  }
  double step = kTwoPi / n;
  for (int k = 0; k < 60; ++k, step /= 2) {
    for (double a : {bestA - step, bestA + step})
      if (dist(a) > best) best = dist(a), bestA = a;
  }
  return best;
}

TEST(Func2TransformEnko, RandomMapsAgreeWithBruteForce) {
  std::mt19937 gen(20240605);
  std::uniform_real_distribution<double> m(-3, 3), ang(-7, 7), pos(0.2, 1.0);
  for (int i = 0; i < 25; ++i) {
    const Transform t{m(gen), m(gen), m(gen), m(gen), m(gen), m(gen)};
    if (std::fabs(t.r1 * t.r4 - t.r2 * t.r3) < 0.05) continue;  // near-singular
    // r in [1.2, 2) and f in [0.2, 1) keep r the source major semi-axis, while s and tau reach
    // past ±2π.
    const Arc e{m(gen), m(gen), 1 + pos(gen), pos(gen), ang(gen), ang(gen) / 2, ang(gen)};
    const EnkoArc r = Map(0, e, t);
    EXPECT_NEAR(r.r, BruteForceMajor(e, t), 1e-9 * r.r) << "map " << i;
    // r is the largest distance from the centre, so the other semi-axis can be no longer and f
    // stays at most 1.
    EXPECT_LE(r.f, 1 + 1e-9) << "map " << i;
    ExpectSameArc(e, t, r, 1e-7 * r.r);
    // Every mapped point lies on the new ellipse (the search fixes the axis
    // direction only to about 1e-8, where the radius is flat).
    for (int k = 0; k < 16; ++k) {
      // Sixteen points π/8 apart cover the whole ellipse, not only the arc; q is 1 exactly on the
      // mapped ellipse.
      const DPoint p = t.Map(ArcPoint(e, k * kPi / 8));
      const double dx = p.x - r.cx, dy = p.y - r.cy;
      const double u = dx * std::cos(r.tau) + dy * std::sin(r.tau);
      const double v = -dx * std::sin(r.tau) + dy * std::cos(r.tau);
      const double q = (u / r.r) * (u / r.r) + (v / (r.r * r.f)) * (v / (r.r * r.f));
      EXPECT_NEAR(q, 1, 1e-6) << "map " << i << " point " << k;
    }
  }
}

TEST(Func2TransformEnko, DegenerateInputsDoNotHang) {
  const double nan = std::nan("");
  // A rank-one matrix flattens the circle to a segment; the radius must still be finite.
  const Transform singular{0, 0, 1, 1, 1, 1};
  const EnkoArc a = Map(0, {0, 0, 1, 1, 0, 1, 0}, singular);
  EXPECT_TRUE(std::isfinite(a.r));
  const EnkoArc b = Map(0, {nan, 0, 1, 1, 0, 1, 0}, Transform{0, 0, 2, 0, 0, 1});
  EXPECT_TRUE(std::isnan(b.cx));
  // An infinite sweep does not disturb the axes: r is 2 from the x-scale alone.
  const EnkoArc c = Map(0, {0, 0, 1, 1, 0, INFINITY, 0}, Transform{0, 0, 2, 0, 0, 1});
  EXPECT_EQ(c.r, 2);
}

}  // namespace
}  // namespace geom
