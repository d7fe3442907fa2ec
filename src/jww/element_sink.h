// One plain element handed from stage to stage of a conversion without the
// document keeping it: the reader hands over each element of the top level
// as it is read (and tells of each block insertion in its place), the block
// explosion each copy as it is placed.
#pragma once

#include <cstdint>
#include <variant>

#include "jww/records.h"

namespace jww {

// A plain element (line, arc, point, text, dimension, solid), valid for the
// length of the call it is handed to.
using ElementRef = std::variant<const TEntJwwLine*, const TEntJwwEnko*, const TEntJwwTen*, const TEntJwwMoji*,
                                const TEntJwwSunpo*, const TEntJwwSolid*>;

// The file-order kind of an element: kEntLine .. kEntSolid.
inline int32_t KindOf(const ElementRef& e) { return static_cast<int32_t>(e.index()) + kEntLine; }

class TJwwData;

class ElementSink {
 public:
  virtual ~ElementSink() = default;
  // The header and the element list's count have been read: the document
  // holds the header and its tables, and the first element may follow.
  virtual void Begin(TJwwData& d, uint32_t count) { (void)d, (void)count; }
  // The next element in file order.
  virtual void Element(const ElementRef& e) = 0;
  // The next row of the top level is a block insertion, kept by the
  // document (EntBlock) for the explosion.
  virtual void Insertion(const TEntJwwBlock& b) { (void)b; }
  // The block explosion is about to place this many copies.
  virtual void Placing(int64_t copies) { (void)copies; }
};

}  // namespace jww
