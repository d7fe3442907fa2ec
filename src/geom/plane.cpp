/*
 * Plane helpers: angles, turns about a point, distances, decimal rounding and the crossing of two
 * lines. PointLineDistance and WithinSegmentSpan turn the point into a frame where the segment
 * runs along the x axis from its first end. LineIntersection uses WithinSegmentSpan to tell a
 * crossing within both segments from one outside them.
 */
#include "geom/plane.h"

#include <cmath>
#include <numbers>

namespace geom {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

// Range [0, 2π); a vector shorter than 1e-14 in both components gives 0.
double VectorAngle(double dx, double dy) {
  if (std::fabs(dx) < 1e-14 && std::fabs(dy) < 1e-14) return 0;
  double a = std::atan2(dy, dx);
  if (a < 0) a = a + kTwoPi;
  return a;
}

double RotateX(double X, double Y, double cx, double cy, double th) {
  return cx + std::cos(th) * (X - cx) - std::sin(th) * (Y - cy);
}

double RotateY(double X, double Y, double cx, double cy, double th) {
  return cy + std::sin(th) * (X - cx) + std::cos(th) * (Y - cy);
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

// Mode 0 truncates, mode 1 rounds the magnitude up, any other mode rounds half away from zero. The
// sign is restored afterwards.
double RoundDigits(double v, int32_t digits, int32_t mode) {
  static constexpr double kFactor[10] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double factor = (digits >= 1 && digits <= 9) ? kFactor[digits] : 1;
  const double a = std::fabs(v) * factor;
  double n;
  if (mode == 0) {
    n = std::trunc(a);
  } else if (mode == 1) {
    n = std::trunc(a + 0.9999999999);
  } else {
    n = std::trunc(a + 0.5);
  }
  const double r = n / factor;
  return v < 0 ? -r : r;
}

double PointLineDistance(double x1, double y1, double x2, double y2, double px, double py) {
  const double th = VectorAngle(x2 - x1, y2 - y1);
  return std::fabs(RotateY(px, py, x1, y1, -th) - y1);
}

bool WithinSegmentSpan(double x1, double y1, double x2, double y2, double px, double py, double& offset) {
  const double th = VectorAngle(x2 - x1, y2 - y1);
  const double u = RotateX(px, py, x1, y1, -th);
  const double v = RotateX(x2, y2, x1, y1, -th);
  offset = RotateY(px, py, x1, y1, -th) - y1;
  // Compared against x1 because the turn is about the first end, which stays in place.
  return x1 - 1e-12 <= u && u <= v + 1e-12;
}

// 0: parallel (both near vertical, or slopes within 1e-10); 1: crossing within both spans; 2:
// crossing outside them. p is left untouched for 0.
int32_t LineIntersection(const DPoint& a1, const DPoint& a2, const DPoint& b1, const DPoint& b2, DPoint& p) {
  const bool steepA = std::fabs(a1.x - a2.x) <= 1e-10;
  const bool steepB = std::fabs(b1.x - b2.x) <= 1e-10;
  if (steepA && steepB) return 0;
  double X, Y;
  if (steepA) {
    const double mB = (b2.y - b1.y) / (b2.x - b1.x);
    X = a1.x;
    Y = b1.y + (a1.x - b1.x) * mB;
  } else if (steepB) {
    const double mA = (a2.y - a1.y) / (a2.x - a1.x);
    X = b1.x;
    Y = a1.y + (b1.x - a1.x) * mA;
  } else {
    const double mA = (a2.y - a1.y) / (a2.x - a1.x);
    const double mB = (b2.y - b1.y) / (b2.x - b1.x);
    const double cA = a1.y - mA * a1.x;
    const double cB = b1.y - mB * b1.x;
    if (std::fabs(mA - mB) <= 1e-10) return 0;
    X = (cB - cA) / (mA - mB);
    Y = mA * X + cA;
  }
  p = {X, Y};
  double offset;
  const bool onA = WithinSegmentSpan(a1.x, a1.y, a2.x, a2.y, X, Y, offset);
  const bool onB = WithinSegmentSpan(b1.x, b1.y, b2.x, b2.y, X, Y, offset);
  return (onA && onB) ? 1 : 2;
}

}  // namespace geom
