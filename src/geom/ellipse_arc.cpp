#include "geom/ellipse_arc.h"

#include <cmath>
#include <numbers>

namespace geom {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Turns the vector (vx, vy) by th about the origin.
DPoint Turn(double vx, double vy, double th) {
  const double c = std::cos(th);
  const double s = std::sin(th);
  return {c * vx - s * vy, s * vx + c * vy};
}

}  // namespace

void ArcEndPoints(double cx, double cy, double r, double f, double s, double w, double tau, DPoint& start, DPoint& end,
                  DPoint& apex) {
  const DPoint p1{r * std::cos(s), r * f * std::sin(s)};
  const DPoint p2{r * std::cos(s + w), r * f * std::sin(s + w)};
  const DPoint t1{p1.x + r * std::cos(s + kPi / 2), p1.y + r * f * std::sin(s + kPi / 2)};
  const DPoint t2{p2.x + r * std::cos(s + w - kPi / 2), p2.y + r * f * std::sin(s + w - kPi / 2)};
  DPoint a;
  if (LineIntersection(p1, t1, p2, t2, a) == 0) a = {0, 0};
  auto place = [&](const DPoint& q) {
    return DPoint{RotateX(q.x, q.y, 0, 0, tau) + cx, RotateY(q.x, q.y, 0, 0, tau) + cy};
  };
  start = place(p1);
  end = place(p2);
  apex = place(a);
}

namespace {

// The source ellipse arc, its image under a transform and the distances the
// axis search works with.
class EnkoMapper {
 public:
  EnkoMapper(double cx, double cy, double r, double f, double tau, const Transform& t)
      : cx_(cx),
        cy_(cy),
        r_(r),
        b_(r * f),
        cosTau_(std::cos(tau)),
        sinTau_(std::sin(tau)),
        t_(t),
        centre_(t.Map(cx, cy)) {}

  const DPoint& Centre() const { return centre_; }
  // T(Z + Rot(tau) * v) - Z'.
  DPoint FromCentre(double vx, double vy) const {
    // Turn(vx, vy, tau) with its cosine and sine taken once per arc: the
    // axis search evaluates hundreds of points of the same ellipse.
    const DPoint d{cosTau_ * vx - sinTau_ * vy, sinTau_ * vx + cosTau_ * vy};
    const DPoint p = t_.Map(cx_ + d.x, cy_ + d.y);
    return {p.x - centre_.x, p.y - centre_.y};
  }
  // Mapped point of parameter a, relative to the new centre.
  DPoint At(double a) const { return FromCentre(r_ * std::cos(a), b_ * std::sin(a)); }
  double Distance(double a) const {
    const DPoint d = At(a);
    return std::sqrt(d.x * d.x + d.y * d.y);
  }
  double MinorB() const { return b_; }

 private:
  double cx_, cy_, r_, b_, cosTau_, sinTau_;
  Transform t_;
  DPoint centre_;
};

// A map that scales both axes alike (mirrored or turned by 180 degrees at
// most) keeps the ellipse's own axes.
bool KeepsAxes(const Transform& t) {
  return std::fabs(std::fabs(t.r1) - std::fabs(t.r4)) <= 1e-14 && std::fabs(t.r2) <= 1e-14 && std::fabs(t.r3) <= 1e-14;
}

// Parameter of the major axis: coarse-to-fine search for the largest mapped
// radius; the first of equal maxima wins.
double SearchMajorAxis(const EnkoMapper& m) {
  constexpr double kStep = kPi / 10;
  double best = 0;
  double tBest = 0;
  double t = 0;
  double k = 1;
  for (int pass = 0; pass < 16; ++pass) {
    const int samples = pass == 0 ? 11 : 21;
    for (int i = 0; i < samples; ++i) {
      const double d = m.Distance(t);
      if (d > best) {
        best = d;
        tBest = t;
      }
      t = t + kStep * k;
    }
    t = tBest - kStep * k;
    k = k / 10;
  }
  return tBest;
}

// New parameter angle of the source parameter a on the mapped ellipse.
double NewParameter(const EnkoMapper& m, double a, double tauNew, double fNew) {
  const DPoint d = m.At(a);
  const DPoint uv = Turn(d.x, d.y, -tauNew);
  return VectorAngle(uv.x, uv.y / fNew);
}

double Positive(double a) { return a < 0 ? a + kTwoPi : a; }

}  // namespace

EnkoArc TransformEnko(uint32_t full, double cx, double cy, double r, double f, double s, double w, double tau,
                      const Transform& t) {
  const EnkoMapper m(cx, cy, r, f, tau, t);
  EnkoArc out;
  out.cx = m.Centre().x;
  out.cy = m.Centre().y;

  const bool simple = KeepsAxes(t);
  const double tMajor = simple ? 0 : SearchMajorAxis(m);
  const DPoint p = m.At(tMajor);
  out.r = std::sqrt(p.x * p.x + p.y * p.y);
  out.tau = VectorAngle(p.x, p.y);

  const DPoint q = simple ? m.FromCentre(0, m.MinorB()) : m.At(tMajor + kPi / 2);
  const DPoint uv = Turn(q.x, q.y, -out.tau);
  double d = std::sqrt(std::fabs(out.r * out.r - uv.x * uv.x));
  if (d < 1e-12) d = 1e-12;
  out.f = std::fabs(uv.y) / d;

  if (full == 1) {
    out.s = s;
    out.w = w;
    return out;
  }
  const double a0 = w >= 0 ? s : s + w;
  const double a1 = w >= 0 ? s + w : s;
  const double am = s + w / 2;
  const double e0 = NewParameter(m, a0, out.tau, out.f);
  const double e1 = NewParameter(m, a1, out.tau, out.f);
  const double em = NewParameter(m, am, out.tau, out.f);
  const double d1 = Positive(e1 - e0);
  const double dm = Positive(em - e0);
  if (d1 >= dm) {
    out.s = e0;
    out.w = Positive(e1 - e0);
  } else {
    out.s = e1;
    out.w = Positive(e0 - e1);
  }
  return out;
}

}  // namespace geom
