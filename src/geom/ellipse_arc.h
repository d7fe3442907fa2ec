// Ellipse arcs: their end points and apex, and an arc carried through a
// block placement's affine map and described again as an ellipse arc. The
// arithmetic keeps the order the formulas are written in, like plane.h.
#pragma once

#include <cstdint>

#include "geom/plane.h"

namespace geom {

// Ellipse arc: centre, radius along its own x axis, flattening, start and
// sweep as parameter angles, tilt of its own x axis.
struct EnkoArc {
  double cx = 0, cy = 0, r = 0, f = 0, s = 0, w = 0, tau = 0;
};

// End points of an ellipse arc and the meeting point of the tangents there
// (the centre when the tangents are parallel).
void ArcEndPoints(double cx, double cy, double r, double f, double s, double w, double tau, DPoint& start, DPoint& end,
                  DPoint& apex);
// The ellipse arc mapped through t and described again as an ellipse arc with
// a counterclockwise sweep. Only full == 1 keeps start and sweep untouched.
EnkoArc TransformEnko(uint32_t full, double cx, double cy, double r, double f, double s, double w, double tau,
                      const Transform& t);

}  // namespace geom
