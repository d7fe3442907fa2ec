// A text element of a block definition carried through the block transform,
// image-reference texts included.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "geom/moji_geometry.h"
#include "geom/plane.h"
#include "jww/records.h"

namespace geom {

// The parts of an image reference: name and the values of the comma
// separated fields. Form 0 has one field, form 1 width and height, form 2
// all six.
struct ImageRef {
  jww::JString name;
  double w = 0, q = 1, f3 = 0, f4 = 0, f5 = 1, f6 = 0;
  int form = 0;
};

// An image-reference text of a definition, parsed once for all its
// placements: its fields, and its fixed head ("^@BM", the name and the
// first comma) in the code page's bytes with the text width's walk over
// them, kept for the last size and spacing the placements asked for. A
// reference tens of thousands of characters long then costs each placement
// little more than a copy of its text.
struct ImageRefParts {
  ImageRef ref;
  std::string head;  // "^@BM" + name + "," in code page 932
  double size = std::numeric_limits<double>::quiet_NaN(), spacing = 0;
  double width = 0;  // the width walked so far
  size_t at = 0;     // where in head the walk stands
};
ImageRefParts ParseImageRefParts(const jww::JString& str);

// The parts of the image references among a drawing's definition texts, by
// the text they belong to; for one conversion, while the definitions stay.
class ImageRefCache {
 public:
  // The parts of e's reference; nullptr when e is no image reference.
  ImageRefParts* Of(const jww::TEntJwwMoji& e);

 private:
  std::unordered_map<const jww::TEntJwwMoji*, std::unique_ptr<ImageRefParts>> parts_;
};

// A text element of a block definition through the block transform: places
// it, rebuilds an image reference for its new size and angle and sets
// degKakudo. Leaves the attribute record alone. `parts`: the reference's
// parts when the text is one and they are at hand (parsed here otherwise).
void TransformMojiElement(jww::TEntJwwMoji& m, const Transform& t, ImageRefParts* parts = nullptr);

}  // namespace geom
