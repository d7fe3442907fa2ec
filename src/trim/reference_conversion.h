// The reference conversion, by way of the whole document: FileIn reads
// every element, FileConv explodes the blocks and marks what lies outside,
// FileOut writes what remains. The batch run converts in a single pass
// instead (ConvertDrawing, trim/conversion.h); this is what that pass is held
// to, byte for byte, by the tests, the fuzzer and the benchmarks, and the
// only place that chains the three.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jww/document.h"
#include "trim/conversion.h"
#include "trim/selection.h"

namespace trim {

struct ReferenceResult {
  bool whole = false;          // the source was read to its end (else d.ReadError says where it stopped)
  bool converted = false;      // trimmed and written
  geom::ExplosionRefusal why;  // why the trimming refused the drawing
  std::vector<uint8_t> bytes;
};

// Converts a file image through `d` (empty, with its image folder set):
// read, trimmed (blocks exploded or kept, as the options say) and written
// in the string form the file uses, in memory; the options' `write` is not
// looked at.
// The document keeps what it read, for the caller to look at or release.
ReferenceResult ConvertThroughDocument(jww::TJwwData& d, const void* data, size_t n,
                                       const ConversionOptions& options = {}, const StatusFn& status = nullptr);

}  // namespace trim
