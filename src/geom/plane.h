// Plane geometry shared by the block explosion and the trimming: points, the
// affine map of a block placement, angles, distances, rounding and
// intersections. Every helper is a pure function of its arguments. The arithmetic is kept
// in the order the formulas are written, so results are reproducible to the
// last bit on every machine (the build disables fused multiply-add).
#pragma once

#include <cstdint>

#include "jww/affine_map.h"

namespace geom {

struct DPoint {
  double x = 0, y = 0;
};

// A placement's affine map (jww::AffineMap) with points of the plane.
struct Transform : jww::AffineMap {
  DPoint Map(double X, double Y) const { return {MapX(X, Y), MapY(X, Y)}; }
  DPoint Map(const DPoint& p) const { return Map(p.x, p.y); }
};

// Direction of (dx, dy) in [0, 2*pi); 0 when both parts are below 1e-14.
double VectorAngle(double dx, double dy);
// (X, Y) turned by th about (cx, cy): the x resp. y coordinate.
double RotateX(double X, double Y, double cx, double cy, double th);
double RotateY(double X, double Y, double cx, double cy, double th);
double PointDistance(double x1, double y1, double x2, double y2);
// Rounds |v| to `digits` decimals (1..9; any other count means 0) and puts
// the sign back. Mode 0 truncates, 1 rounds up, anything else rounds half up.
double RoundDigits(double v, int32_t digits, int32_t mode);
// Distance of (px, py) from the line through (x1, y1) and (x2, y2).
double PointLineDistance(double x1, double y1, double x2, double y2, double px, double py);
// True when the projection of (px, py) falls on the segment (within 1e-12);
// offset receives the signed distance from the line (left side positive).
bool WithinSegmentSpan(double x1, double y1, double x2, double y2, double px, double py, double& offset);
// Meeting point of line a1-a2 with line b1-b2: 0 parallel (p untouched),
// 1 on both segments, 2 elsewhere.
int32_t LineIntersection(const DPoint& a1, const DPoint& a2, const DPoint& b1, const DPoint& b2, DPoint& p);
}  // namespace geom
