// One conversion in a single pass over the source. Each plain element is
// tested against the paper frame the moment it is read and, when it stays,
// written at once; the block explosion hands its copies over the same way.
// The document keeps only the header, the insertions, the definitions and
// the block tree, so a drawing costs little memory beyond its own bytes, and
// every element is tested and written while it is still in the processor's
// cache. The output is byte for byte what FileIn, FileConv and FileOut give.
#pragma once

#include <cstddef>
#include <string>

#include "jww/document.h"
#include "jww/element_sink.h"
#include "jww/stream.h"
#include "trim/selection.h"

namespace trim {

// Watches a conversion, for pictures and summaries.
class TrimObserver {
 public:
  virtual ~TrimObserver() = default;
  // The paper frame and the drawing's header (its colour and line-type
  // tables among it), before the first element.
  virtual void Start(const Frame& fr, const jww::TJwwData& d) { (void)fr, (void)d; }
  // Every element tested, in file order: first those read from the file,
  // then the copies the block explosion placed (placed true). The element
  // is valid for the length of the call.
  virtual void Element(const jww::ElementRef& e, bool placed, bool outside) = 0;
  // The drawing is read: the document holds its insertions (EntBlockN),
  // definitions and tree, but not its plain elements.
  virtual void Read(const jww::TJwwData& d) { (void)d; }
  // The drawing is trimmed; its images are about to be written.
  virtual void Trimmed(jww::TJwwData& d) { (void)d; }
  // The document is about to be emptied: whatever still reads it ends here.
  virtual void Released() {}
  // What the observer made of this conversion is not wanted after all (the
  // file failed, or is converted again): it goes.
  virtual void Discard() {}
};

// Where a drawing comes from: a file, or a file image in memory.
struct DrawingSource {
  std::string path;
  const void* data = nullptr;
  size_t size = 0;
};

enum class Outcome {
  kConverted,    // trimmed, and written when an output was given
  kRefused,      // the block explosion refused the drawing or failed
  kWriteFailed,  // the output could not be written (d.FileOutError says why)
};

struct ConversionResult {
  Outcome outcome = Outcome::kConverted;
  bool whole = true;  // the source was read to its end (else d.ReadError says where it stopped)
  std::string why;    // the refusal
};

// Reads, trims and writes one drawing into `out`, an output open on a new
// file or in memory, written up to its end but not closed; without an output
// nothing is written (a dry run). A damaged source is converted with what
// could be read, as FileIn keeps it. Throws only what the observer throws.
ConversionResult ConvertDrawing(jww::TJwwData& d, const DrawingSource& source, jww::JwwOut* out, const StatusFn& status,
                                TrimObserver* observer);

}  // namespace trim
