/*
 * Gathers element boxes into an Extent, which keeps their union and counts the boxes lying wholly
 * outside a reach around the frame. PictureView then shows the frame plus the contents clipped to
 * that reach, with a margin.
 */
#include "preview/picture_view.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

// The frame stays at least this share of the picture's width and height.
constexpr double kReach = 4;

}  // namespace

void Box::Add(double x, double y) {
  if (std::isfinite(x)) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
  }
  if (std::isfinite(y)) {
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
}

// An empty box, with infinities on both sides, leaves this one unchanged.
void Box::Add(const Box& b) {
  xmin = std::min(xmin, b.xmin);
  ymin = std::min(ymin, b.ymin);
  xmax = std::max(xmax, b.xmax);
  ymax = std::max(ymax, b.ymax);
}

Extent::Extent(const trim::Frame& fr) {
  const double cx = (fr.xmin + fr.xmax) / 2, cy = (fr.ymin + fr.ymax) / 2;
  // The reach is the frame scaled by kReach about its centre: a frame of 0..100 by 0..50 reaches
  // -150..250 by -75..125.
  const double hw = (fr.xmax - fr.xmin) * kReach / 2, hh = (fr.ymax - fr.ymin) * kReach / 2;
  reach_.Add(cx - hw, cy - hh);
  reach_.Add(cx + hw, cy + hh);
}

void Extent::Add(const Box& e) {
  if (e.empty()) return;
  contents_.Add(e);
  // Only elements wholly past a side count; one that crosses the reach counts as within. With that
  // reach, x 300..310 gives dx 1.
  const int dx = e.xmax < reach_.xmin ? -1 : e.xmin > reach_.xmax ? 1 : 0;
  const int dy = e.ymax < reach_.ymin ? -1 : e.ymin > reach_.ymax ? 1 : 0;
  if (dx != 0 || dy != 0) ++beyond[dy + 1][dx + 1];
}

void Extent::Merge(const Extent& o) {
  // The reach stays this extent's own; only the contents and the counts are merged.
  if (!o.contents_.empty()) contents_.Add(o.contents_);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) beyond[y][x] += o.beyond[y][x];
}

View PictureView(const Extent& e, const trim::Frame& fr) {
  Box shown;
  shown.Add(fr.xmin, fr.ymin);
  shown.Add(fr.xmax, fr.ymax);
  bool capped = false;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) capped = capped || e.beyond[y][x] > 0;
  if (!e.contents().empty()) {
    const Box& c = e.contents();
    const Box& r = e.reach();
    shown.Add(std::max(c.xmin, r.xmin), std::max(c.ymin, r.ymin));
    shown.Add(std::min(c.xmax, r.xmax), std::min(c.ymax, r.ymax));
    capped = capped || c.xmin < r.xmin || c.ymin < r.ymin || c.xmax > r.xmax || c.ymax > r.ymax;
  }
  // The margin is 15% of the frame's longer side: 15 for a 100 by 50 frame.
  const double m = std::max(fr.xmax - fr.xmin, fr.ymax - fr.ymin) * 0.15;
  return {shown.xmin - m, shown.ymin - m, shown.xmax + m, shown.ymax + m, capped};
}

}  // namespace preview
