/*
 * Reads, trims and writes in that order; a refused trim returns at once with converted false and
 * no bytes, while whole still reports how the read went.
 */
#include "trim/reference_conversion.h"

namespace trim {

ReferenceResult ConvertThroughDocument(jww::TJwwData& d, const void* data, size_t n, const ConversionOptions& options,
                                       const StatusFn& status) {
  ReferenceResult r;
  r.whole = d.FileInMemory(data, n);
  const bool trimmed = options.explode ? FileConv(d, status, &r.why) : FileConvKeepingBlocks(d, status, &r.why);
  if (!trimmed) return r;
  d.SetFileOutOption(d.MojiEncode ? 32 : 0);
  r.converted = d.FileOutMemory(r.bytes, d.Enthd.jwVer);
  return r;
}

}  // namespace trim
