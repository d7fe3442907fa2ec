// The clip tests: whether a figure lies wholly outside the
// paper frame. Every test is a pure function of its arguments and gives a
// ClipResult (the format's numbers 0, 1 and 2); callers only ask whether a
// result is kClipOutside.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geom/plane.h"
#include "jww/records.h"

namespace trim {

struct Frame {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

enum ClipResult : int32_t {
  kClipInside = 0,    // inside, or at least not wholly outside
  kClipCrossing = 1,  // a segment crossing the frame (ClipSen only)
  kClipOutside = 2,   // wholly outside
};

// Region code: 1 left, 2 right, 4 below, 8 above; a point on an edge (within
// 1e-12) counts as beyond it.
int32_t ClipOutCode(double x, double y, const Frame& fr);
// Outside when the point is not strictly inside.
ClipResult ClipTenCheck(double x, double y, const Frame& fr);
// Clips the segment's end points in place.
ClipResult ClipSen(double& x1, double& y1, double& x2, double& y2, const Frame& fr);
// ClipSen on copies: the arguments stay unchanged.
ClipResult ClipSenCheck(double x1, double y1, double x2, double y2, const Frame& fr);
// Ellipse arc as 72 chords; full != 0 or a zero sweep means the whole ellipse.
ClipResult ClipEnkoCheck(int32_t full, double cx, double cy, double r, double f, double start, double sweep,
                         double tilt, const Frame& fr);
// Text box: the rectangle of height h on the left of the base line.
ClipResult ClipMojiCheck(double x1, double y1, double x2, double y2, double h, const Frame& fr);
// Image box of an image-reference text placed at (x1, y1); falls back to the
// text box when the string carries no fields.
ClipResult ClipImageCheck(const jww::JString& str, double x1, double y1, double x2, double y2, double h,
                          const Frame& fr);

// The figures the tests above see, for pictures of the decision.
// Text box corners: the base line's ends, then the far side's ends.
std::array<geom::DPoint, 4> MojiBoxCorners(double x1, double y1, double x2, double y2, double h);
// Image box corners in order round the box; false when the string carries
// no fields (the text box applies then).
bool ImageBoxCorners(const jww::JString& str, double x1, double y1, std::array<geom::DPoint, 4>& corners);
// The sweep the arc test walks: the whole ellipse (2π) for full != 0, a zero
// sweep, one beyond the bound or not finite; else the sweep within ±2π.
double EnkoSweep(int32_t full, double sweep);
// The point of an ellipse arc at parameter angle th.
geom::DPoint EnkoPoint(double cx, double cy, double r, double f, double th, double tilt);
// The points of one arc, with the tilt's cosine and sine taken once: the
// same values, in the same expressions, as EnkoPoint.
class ArcPoints {
 public:
  ArcPoints(double cx, double cy, double r, double f, double tilt)
      : cx_(cx), cy_(cy), r_(r), f_(f), c_(std::cos(tilt)), s_(std::sin(tilt)) {}
  geom::DPoint At(double th) const {
    const double x = r_ * std::cos(th);
    const double y = r_ * f_ * std::sin(th);
    return {0 + c_ * (x - 0) - s_ * (y - 0) + cx_, 0 + s_ * (x - 0) + c_ * (y - 0) + cy_};
  }
  double cosTilt() const { return c_; }
  double sinTilt() const { return s_; }

 private:
  double cx_, cy_, r_, f_, c_, s_;
};
// The 73 points of the 72 chords of an ellipse arc.
std::vector<geom::DPoint> EnkoChordPoints(int32_t full, double cx, double cy, double r, double f, double start,
                                          double sweep, double tilt);

}  // namespace trim
