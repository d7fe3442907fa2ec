// The affine map a block placement puts its definition down with, the one
// shape every layer uses: a definition point (X, Y) lands at
// (x + r1 X + r2 Y, y + r3 X + r4 Y). The default is the identity. (The
// block tree's record, TEntJwwBlockTree, keeps the same six numbers as
// fields of its own, as the format's document has them.)
#pragma once

#include <cmath>

namespace jww {

struct AffineMap {
  double x = 0, y = 0, r1 = 1, r2 = 0, r3 = 0, r4 = 1;

  double MapX(double X, double Y) const { return x + r1 * X + r2 * Y; }
  double MapY(double X, double Y) const { return y + r3 * X + r4 * Y; }
  // The matrix r1..r4 is the identity within 1e-14 (a pure translation).
  bool IsIdentity() const {
    return std::fabs(r1 - 1) <= 1e-14 && std::fabs(r2) <= 1e-14 && std::fabs(r3) <= 1e-14 && std::fabs(r4 - 1) <= 1e-14;
  }
};

}  // namespace jww
