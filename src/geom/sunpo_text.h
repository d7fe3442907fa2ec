// Dimension value texts: made anew for a dimension line carried through a
// block transform, and the dimension's text element placed accordingly.
#pragma once

#include <cstdint>

#include "geom/plane.h"
#include "jww/records.h"

namespace geom {

// Value text of the dimension line p-q after t: F the format bits, G the
// mark bits, scale the layer group scale (0 or below counts as 1).
jww::JString MakeSunpoText(uint16_t F, uint16_t G, const DPoint& p, const DPoint& q, const Transform& t, double scale);

// The value text of a dimension through the block transform: rebuilt from
// the definition's dimension line p-q and the layer group scale when t is
// not a pure translation, the format bits (nPenWidth) ask for it and the text
// is not an image reference; placed accordingly; degKakudo set. Leaves the
// attribute record alone.
void TransformSunpoMojiElement(jww::TEntJwwMoji& m, const Transform& t, const DPoint& p, const DPoint& q, double scale);

}  // namespace geom
