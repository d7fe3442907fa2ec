// A text element of a block definition carried through the block transform,
// image-reference texts included.
#pragma once

#include "geom/moji_geometry.h"
#include "geom/plane.h"
#include "jww/records.h"

namespace geom {

// A text element of a block definition through the block transform: places
// it, rebuilds an image reference for its new size and angle and sets
// degKakudo. Leaves the attribute record alone.
void TransformMojiElement(jww::TEntJwwMoji& m, const Transform& t);

}  // namespace geom
