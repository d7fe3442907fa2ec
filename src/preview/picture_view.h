// Where a picture's elements lie and what part of the drawing it shows: the
// box that holds every element, kept and deleted, as far as the picture may
// reach (the paper frame at least a quarter of its width and height); the
// elements wholly beyond that reach are counted by the way they lie, for
// markers at the picture's edge.
#pragma once

#include <limits>

#include "trim/clip_tests.h"

namespace preview {

struct Box {
  double xmin = std::numeric_limits<double>::infinity(), ymin = std::numeric_limits<double>::infinity();
  double xmax = -std::numeric_limits<double>::infinity(), ymax = -std::numeric_limits<double>::infinity();
  // Takes in a point; a coordinate that is not finite is left out.
  void Add(double x, double y);
  void Add(const Box& b);
  bool empty() const { return !(xmin <= xmax && ymin <= ymax); }
};

class Extent {
 public:
  explicit Extent(const trim::Frame& fr);
  // One element's box.
  void Add(const Box& element);
  void Merge(const Extent& other);

  const Box& contents() const { return contents_; }
  const Box& reach() const { return reach_; }
  // Elements wholly beyond the reach, by direction: [dy + 1][dx + 1], dx
  // and dy each -1, 0 or 1 (left or below, within, right or above).
  int beyond[3][3] = {};

 private:
  Box contents_, reach_;
};

// The part of the drawing a picture shows: every element, as far as the
// reach goes, with a margin; `capped` when some lie beyond it.
struct View {
  double xmin, ymin, xmax, ymax;
  bool capped;
};
View PictureView(const Extent& e, const trim::Frame& fr);

}  // namespace preview
