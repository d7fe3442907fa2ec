// The whole conversion in memory: read, explode and trim, write; and the
// same with the blocks kept. The single-pass conversion the batch run uses
// must write exactly what the document path writes, in both ways. What was written must read back without a failure,
// and conversions must settle: the drawing converted twice converts to
// itself. (The first conversion of a
// converted drawing may still change it: the writer stores text sizes as
// magnitudes and a negative print mode inside the print value, which the
// keep-or-delete rules and the reader then take as stored.)
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "platform/folder.h"
#include "jww/document.h"
#include "jww/stream.h"
#include "trim/conversion.h"
#include "trim/reference_conversion.h"

namespace {

// Elements the explosion would place. Drawings that explode into millions
// are refused or converted correctly but slowly; the fuzzer skips them to
// spend its time on many small inputs.
int64_t Placed(const jww::TJwwData& d) {
  int64_t n = 0;
  for (const auto& node : d.EntBlockTree)
    if (node.defno >= 0) n += d.EntBlockDef[node.defno].N;
  return n;
}

// The reference conversion of a file image into `out`; *whole: it was read
// to its end.
bool Convert(const uint8_t* data, size_t size, std::vector<uint8_t>& out, bool* whole = nullptr,
             const trim::ConversionOptions& options = {}) {
  jww::TJwwData d;
  d.BindImageFolder = platform::OpenPrivateFolder(fuzz::ImageFolder(), false);
  trim::ReferenceResult r = trim::ConvertThroughDocument(d, data, size, options);
  fuzz::Release(d);
  if (whole) *whole = r.whole;
  if (r.converted) out = std::move(r.bytes);
  return r.converted;
}

// The progress a conversion reports goes forward: stage after stage, and
// within a stage never back and never beyond its total (a drawing read a
// second time in UTF-16 starts its reading again).
class ProgressOrder {
 public:
  void operator()(const trim::StageProgress& p) {
    const bool again = p.stage == trim::Stage::kReading && last_.stage == trim::Stage::kReading && p.done == 0;
    if (p.stage < last_.stage || (p.stage == last_.stage && p.done < last_.done && !again)) __builtin_trap();
    if (p.done < 0 || p.done > p.total) __builtin_trap();
    last_ = p;
  }

 private:
  trim::StageProgress last_;
};

// The batch run's conversion of the same bytes, in one pass.
bool ConvertInOnePass(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                      const trim::ConversionOptions& options = {}) {
  jww::TJwwData d;
  d.BindImageFolder = platform::OpenPrivateFolder(fuzz::ImageFolder(), false);
  jww::JwwOut o;
  o.OpenMemory();
  ProgressOrder order;
  const trim::ConversionResult r = trim::ConvertDrawing(
      d, trim::DrawingSource{"", data, size}, &o, options, [&](const trim::StageProgress& p) { order(p); }, nullptr);
  const bool ok = r.outcome == trim::Outcome::kConverted;
  if (ok) out = o.Memory();
  fuzz::Release(d);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LeakGuard guard;
  jww::TJwwData d;
  d.BindImageFolder = platform::OpenPrivateFolder(fuzz::ImageFolder(), false);
  d.FileInMemory(data, size);
  // The batch run converts only what FileCheck accepts: a known version.
  const bool accepted = d.Enthd.jwVer >= 220 && d.Enthd.jwVer <= 700 && Placed(d) <= 200'000;
  fuzz::Release(d);
  if (!accepted) return 0;
  std::vector<uint8_t> first;
  const bool converted = Convert(data, size, first);
  std::vector<uint8_t> once;
  if (ConvertInOnePass(data, size, once) != converted || (converted && once != first)) std::abort();
  // With the blocks kept, both paths alike too.
  trim::ConversionOptions keep;
  keep.explode = false;
  std::vector<uint8_t> kept, keptOnce;
  const bool keptConverted = Convert(data, size, kept, nullptr, keep);
  if (ConvertInOnePass(data, size, keptOnce, keep) != keptConverted || (keptConverted && keptOnce != kept))
    std::abort();
  if (!converted) return 0;
  // The output reads whole (extracting the images it carries again), and
  // after one more conversion converts to itself.
  std::vector<uint8_t> second, third;
  bool whole = false;
  if (!Convert(first.data(), first.size(), second, &whole) || !whole) std::abort();
  if (!Convert(second.data(), second.size(), third, &whole) || !whole || third != second) std::abort();
  return 0;
}
