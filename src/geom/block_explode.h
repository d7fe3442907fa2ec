// Block explosion: every placement in the document's block tree appends
// copies of its definition's elements, mapped by the placement's transform,
// as plain top-level elements; afterwards the drawing holds no insertions,
// definitions or tree. BlockExplode serves the reference path (the whole
// document, trim/reference_conversion.h); BlockExplodeInto the batch run's
// single pass (trim/conversion.h).
#pragma once

#include <cstdint>
#include <string>

#include "jww/document.h"
#include "jww/element_sink.h"

namespace geom {

// False when the explosion is refused or fails; *why then says why.
bool BlockExplode(jww::TJwwData& d, std::string* why = nullptr);
// The same explosion with every copy handed to `sink` as it is made, in the
// order BlockExplode appends them, instead of being appended: the document
// keeps no copy and no row for them. The same refusals; on success the
// insertions, definitions and tree are gone as after BlockExplode.
bool BlockExplodeInto(jww::TJwwData& d, jww::ElementSink& sink, std::string* why = nullptr);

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
