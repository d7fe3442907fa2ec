// The whole conversion in memory: read, explode and trim, write. The
// single-pass conversion the batch run uses must write exactly what the
// document path writes. What was written must read back without a failure,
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
#include "trim/selection.h"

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

bool Convert(jww::TJwwData& d, std::vector<uint8_t>& out) {
  if (!trim::FileConv(d, nullptr)) return false;
  d.SetFileOutOption(d.MojiEncode ? 32 : 0);
  return d.FileOutMemory(out, d.Enthd.jwVer);
}

// The batch run's conversion of the same bytes, in one pass.
bool ConvertInOnePass(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  jww::TJwwData d;
  d.BindImageFolder = platform::OpenPrivateFolder(fuzz::ImageFolder(), false);
  jww::JwwOut o;
  o.OpenMemory();
  const trim::ConversionResult r = trim::ConvertDrawing(d, trim::DrawingSource{"", data, size}, &o, nullptr, nullptr);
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
  std::vector<uint8_t> first;
  // The batch run converts only what FileCheck accepts: a known version.
  const bool accepted = d.Enthd.jwVer >= 220 && d.Enthd.jwVer <= 700;
  if (accepted && Placed(d) <= 200'000) {
    const bool converted = Convert(d, first);
    fuzz::Release(d);
    std::vector<uint8_t> once;
    if (ConvertInOnePass(data, size, once) != converted || (converted && once != first)) std::abort();
    if (!converted) return 0;
    jww::TJwwData r;
    r.BindImageFolder = platform::OpenPrivateFolder(fuzz::ImageFolder(), false);
    // Reading the output extracts the images it carries again.
    if (!r.FileInMemory(first.data(), first.size())) std::abort();
    std::vector<uint8_t> second;
    if (!Convert(r, second)) std::abort();
    fuzz::Release(r);
    jww::TJwwData t;
    t.BindImageFolder = platform::OpenPrivateFolder(fuzz::ImageFolder(), false);
    if (!t.FileInMemory(second.data(), second.size())) std::abort();
    std::vector<uint8_t> third;
    if (!Convert(t, third) || third != second) std::abort();
    fuzz::Release(t);
    return 0;
  }
  fuzz::Release(d);
  return 0;
}
