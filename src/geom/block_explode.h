// Block explosion: every placement in the document's block tree appends
// copies of its definition's elements, mapped by the placement's transform,
// as plain top-level elements; afterwards the drawing holds no insertions,
// definitions or tree. BlockExplode serves the reference path (the whole
// document, trim/reference_conversion.h); the batch run's single pass
// (trim/conversion.h) walks the copies with CopyWalk, which changes nothing,
// and then removes the block structure (BlockExplodeInto does both).
#pragma once

#include <cstdint>
#include <functional>

#include "jww/document.h"
#include "jww/element_sink.h"
#include "jww/placement_walk.h"

namespace geom {

// Why a drawing's blocks are not exploded; a structure, put into words by
// the run.
struct ExplosionRefusal {
  enum class Kind {
    kNone,
    kTreeTooLarge,     // the blocks nest into more than kMaxBlockTreeNodes placements
    kTooManyElements,  // the drawing would hold `elements`, more than kMaxExplodedElements
    kOutOfMemory,      // memory ran out on the way
  };
  Kind kind = Kind::kNone;
  int64_t elements = 0;

  bool refused() const { return kind != Kind::kNone; }
  bool operator==(const ExplosionRefusal&) const = default;
};

// False when the explosion is refused or fails; *why then says why.
bool BlockExplode(jww::TJwwData& d, ExplosionRefusal* why = nullptr);

// The copies the explosion places, made one at a time from the document's
// insertions and definitions, which it leaves as they are. The document
// must outlive the walk and stay unchanged while it is walked.
class CopyWalk {
 public:
  explicit CopyWalk(const jww::TJwwData& d);
  // Why the drawing's blocks may not be exploded (kind kNone: they may).
  const ExplosionRefusal& refusal() const { return refusal_; }
  // How many copies ForEach hands over.
  int64_t copies() const { return copies_; }
  // Every copy, in the order BlockExplode appends them. Only when not refused.
  void ForEach(jww::ElementSink& sink) const;
  // The copies that top-level insertion `insertion` (an index into
  // EntBlock) places, nested ones included, until visit returns false;
  // true when visit stopped the walk. Each copy is valid for the length of
  // its call.
  bool ForEachOf(size_t insertion, const std::function<bool(const jww::ElementRef&)>& visit) const;

 private:
  const jww::TJwwData& d_;
  jww::PlacementWalk walk_;
  ExplosionRefusal refusal_;
  int64_t copies_ = 0;
};

// What the explosion leaves: no insertions, definitions or tree, and no
// file-order row naming an insertion.
void RemoveBlockStructure(jww::TJwwData& d);

// The same explosion as BlockExplode with every copy handed to `sink` as it
// is made (after sink.Placing with their number), in the order BlockExplode
// appends them, instead of being appended: the document keeps no copy and
// no row for them. The same refusals; on success the block structure is
// removed.
bool BlockExplodeInto(jww::TJwwData& d, jww::ElementSink& sink, ExplosionRefusal* why = nullptr);

// One copy of a definition's element placed by the transform (bx, by, b1..b4),
// on the definition's layers (lf) or on layer group l1, layer l2.
bool BlockExplodeLine(jww::TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                      const jww::TEntJwwLine& e, bool lf, int32_t l1, int32_t l2);
bool BlockExplodeEnko(jww::TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                      const jww::TEntJwwEnko& e, bool lf, int32_t l1, int32_t l2);
bool BlockExplodeTen(jww::TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                     const jww::TEntJwwTen& e, bool lf, int32_t l1, int32_t l2);
bool BlockExplodeMoji(jww::TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                      const jww::TEntJwwMoji& e, bool lf, int32_t l1, int32_t l2);
bool BlockExplodeSunpo(jww::TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                       const jww::TEntJwwSunpo& e, bool lf, int32_t l1, int32_t l2);
bool BlockExplodeSolid(jww::TJwwData& d, double bx, double by, double b1, double b2, double b3, double b4,
                       const jww::TEntJwwSolid& e, bool lf, int32_t l1, int32_t l2);

}  // namespace geom
