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
#include "trim/progress.h"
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
  // When blocks are kept: each top-level insertion, kept or deleted, once
  // the file is read; then the elements it would place, for pictures (they
  // are not elements of the output).
  virtual void Insertion(const jww::TEntJwwBlock& b, bool kept) { (void)b, (void)kept; }
  virtual void Placed(const jww::ElementRef& e, bool kept) { (void)e, (void)kept; }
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

// What a conversion does beyond reading and trimming, as the run's options
// set it.
struct ConversionOptions {
  bool write = true;  // false: a dry run, every step but writing
  // false: block insertions are not exploded; one whose every placed
  // element lies wholly outside the frame is deleted, the others stay as
  // insertions, with the definitions they reach (keep-blocks).
  bool explode = true;
};

enum class Outcome {
  kConverted,    // trimmed, and written when an output was given
  kRefused,      // the source changed while it was read (d.ReadError), or the explosion was refused (refusal)
  kWriteFailed,  // the output could not be written (d.FileOutError says why)
};

struct ConversionResult {
  Outcome outcome = Outcome::kConverted;
  bool whole = true;  // the source was read to its end (else d.ReadError says where it stopped)
  geom::ExplosionRefusal refusal;
};

// Reads, trims and, when options.write, writes one drawing into `out`, an
// output open on a new file or in memory, written up to its end but not
// closed. A damaged source is converted with what could be read, as FileIn
// keeps it. Progress is reported while the rows are read (every
// kProgressEvery rows, and at the end), while the copies are placed (at the
// start, every kProgressEvery copies, and at the end), and for the frame
// tests, row by row as FileConv shows them, once every row is tested.
// Throws only what the observer or the progress throws.
ConversionResult ConvertDrawing(jww::TJwwData& d, const DrawingSource& source, jww::JwwOut* out,
                                const ConversionOptions& options, const ProgressFn& progress, TrimObserver* observer);

}  // namespace trim
