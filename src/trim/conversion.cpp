#include "trim/conversion.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

#include "geom/block_explode.h"
#include "jww/bind_image.h"
#include "jww/definitions_in_use.h"
#include "jww/drawing_writer.h"
#include "trim/kept_blocks.h"

namespace trim {

using namespace jww;

namespace {

// What the first read of a keep-blocks conversion settled: which
// insertions stay, and the numbers they are written with.
struct KeptBlocks {
  std::vector<bool> stays;
  std::unordered_map<int32_t, int32_t> numbers;
};

// The elements of one conversion as they arrive: tested, shown to the
// observer, and written when they stay (and, when blocks are kept, each
// insertion that stays written in its place). Read from inside the reader,
// so nothing may escape it: the first failure is kept and ends the work on
// elements, to be raised once the reader has returned.
class Pass : public ElementSink {
 public:
  Pass(JwwOut* out, TrimObserver* observer, const ProgressFn& progress, bool forceUtf16,
       const KeptBlocks* kept = nullptr)
      : out_(out),
        observer_(observer),
        progress_(progress),
        forceUtf16_(forceUtf16),
        kept_(kept),
        rowStage_(kept ? Stage::kTesting : Stage::kReading) {}

  // The output's string form, the frame and the header, once the header is
  // read; called by the reader, or after it when it read no further.
  void Begin(TJwwData& d, uint32_t count) override {
    if (begun_) return;
    begun_ = true;
    d_ = &d;
    rows_ = count;
    Guard([&] {
      utf16_ = forceUtf16_ || d.MojiEncode;
      d.SetFileOutOption(utf16_ ? 32 : 0);
      frame_ = PaperFrame(d.Enthd.nZumen);
      if (observer_) observer_->Start(frame_, d);
      if (out_) {
        writer_ = std::make_unique<DrawingWriter>(d, *out_, d.Enthd.jwVer);
        if (kept_) writer_->SetBlockNumbers(kept_->numbers);
        writer_->Header();
        writer_->BeginElements(count);
      }
    });
  }

  void Element(const ElementRef& e) override {
    Guard([&] {
      Counted(placed_ ? Stage::kExploding : rowStage_, placed_ ? copies_++ : read_++);
      const bool outside = IsOutside(e, frame_);
      if (observer_) observer_->Element(e, placed_, outside);
      if (outside) return;
      if (const auto* m = std::get_if<const TEntJwwMoji*>(&e)) NoteImage(**m);
      if (writer_) writer_->Element(e);
    });
  }

  void Insertion(const TEntJwwBlock& b) override {
    Guard([&] {
      Counted(rowStage_, read_++);
      if (!kept_ || !writer_) return;
      const size_t j = static_cast<size_t>(&b - d_->EntBlock.data());
      if (j < kept_->stays.size() && kept_->stays[j]) writer_->Insertion(b);
    });
  }

  // The rows are read.
  void EndReading() {
    Guard([&] { Report(Stage::kReading, read_, rows_); });
  }
  // From here on the elements are the explosion's copies, this many.
  void Placing(int64_t copies) override {
    placed_ = true;
    planned_ = copies;
    Guard([&] { Report(Stage::kExploding, 0, copies); });
  }
  // The copies are placed.
  void EndPlacing() {
    if (copies_ > 0) Guard([&] { Report(Stage::kExploding, copies_, planned_); });
  }
  // The frame tests of every row, as FileConv shows them: row by row,
  // once the explosion has made the last row.
  void Tested(int64_t rows) {
    for (int64_t i = 0; i < rows && !failed(); i += kProgressEvery) Guard([&] { Report(Stage::kTesting, i, rows); });
  }

  void Watch(TrimObserver* observer) { observer_ = observer; }
  bool begun() const { return begun_; }
  bool failed() const { return failure_ != nullptr; }
  int64_t copies() const { return copies_; }
  bool utf16() const { return utf16_; }
  DrawingWriter* writer() const { return writer_.get(); }
  // Raises the first failure met inside the reader, if any.
  void Raise() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  template <class F>
  void Guard(F work) {
    if (failure_) return;
    try {
      work();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  // Row (or copy) i is about to be handled; the first copy's report was
  // made by Placing.
  void Counted(Stage stage, int64_t i) {
    if (i % kProgressEvery != 0) return;
    if (stage != Stage::kExploding) Report(stage, i, rows_);
    else if (i > 0) Report(stage, i, planned_);
  }
  void Report(Stage stage, int64_t done, int64_t total) {
    if (progress_) progress_(StageProgress{stage, done, total});
  }

  // A remaining text that names an embedded image keeps that image.
  void NoteImage(const TEntJwwMoji& m) {
    JString ref = ImageReferenceName(m.str);
    if (!ref.empty()) d_->PassedImageRefs.insert(UpperName(ref));
  }

  JwwOut* out_;
  TrimObserver* observer_;
  const ProgressFn& progress_;
  bool forceUtf16_;
  const KeptBlocks* kept_;
  Stage rowStage_;  // what reading a row is: testing it, when blocks are kept and the file was read before
  int64_t rows_ = 0, read_ = 0, planned_ = 0;
  TJwwData* d_ = nullptr;
  bool begun_ = false, utf16_ = false, placed_ = false;
  int64_t copies_ = 0;
  Frame frame_{};
  std::unique_ptr<DrawingWriter> writer_;
  std::exception_ptr failure_;
};

// The first read of a keep-blocks conversion: the rows are only counted,
// the document keeps the insertions and the definitions. As in a pass,
// nothing escapes the reader: a failure of the progress is raised after it.
class Scan : public ElementSink {
 public:
  explicit Scan(const ProgressFn& progress) : progress_(progress) {}
  void Begin(TJwwData&, uint32_t count) override { rows_ = count; }
  void Element(const ElementRef&) override { Row(); }
  void Insertion(const TEntJwwBlock&) override { Row(); }
  // The rows are read: the last report, or the failure met.
  void End() {
    Report(read_);
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Row() {
    if (read_ % kProgressEvery == 0) Report(read_);
    ++read_;
  }
  void Report(int64_t done) {
    if (!progress_ || failure_) return;
    try {
      progress_(StageProgress{Stage::kReading, done, rows_});
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  const ProgressFn& progress_;
  int64_t rows_ = 0, read_ = 0;
  std::exception_ptr failure_;
};

bool ReadSource(TJwwData& d, const DrawingSource& source, ElementSink& sink) {
  if (source.data) return d.FileInMemory(source.data, source.size, &sink);
  return d.FileIn(source.path, &sink);
}

// Places every copy of the drawing's insertions into the pass and removes
// the block structure; a drawing without insertions keeps its definitions,
// as the document does. False, with the refusal, when the blocks may not
// be exploded.
bool Explode(TJwwData& d, Pass& pass, geom::ExplosionRefusal& refusal) {
  if (std::min<int64_t>(d.EntBlockN, static_cast<int64_t>(d.EntBlock.size())) <= 0) {
    pass.Placing(0);
    return true;
  }
  {
    const geom::CopyWalk walk(d);
    refusal = walk.refusal();
    pass.Placing(refusal.refused() ? 0 : walk.copies());
    if (refusal.refused()) return false;
    walk.ForEach(pass);
  }
  geom::RemoveBlockStructure(d);
  pass.EndPlacing();
  return true;
}

// Shows the observer each top-level insertion, kept or deleted, and what it
// would place.
void ShowInsertions(const TJwwData& d, const std::vector<bool>& stays, TrimObserver& observer) {
  const geom::CopyWalk walk(d);
  for (size_t j = 0; j < stays.size() && j < d.EntBlock.size(); ++j) {
    observer.Insertion(d.EntBlock[j], stays[j]);
    walk.ForEachOf(j, [&](const ElementRef& e) {
      observer.Placed(e, stays[j]);
      return true;
    });
  }
}

// The element list closed, then the definitions and the images written.
void WriteAfterElements(Pass& pass) {
  if (DrawingWriter* w = pass.writer()) {
    w->EndElements();
    w->Definitions();
    w->Images();
  }
}

// Writing the output failed: its error is the conversion's.
void WriteFailed(TJwwData& d, const JwwOut* out, ConversionResult& r) {
  d.FileOutError = out ? out->Error() : platform::IoErr::kNone;
  r.outcome = Outcome::kWriteFailed;
}

// Keep-blocks: the file is read twice, first to decide which insertions
// stay (their definitions follow the element list), then to test and write
// the elements and the insertions that stay in their places.
ConversionResult ConvertKeepingBlocks(TJwwData& d, const DrawingSource& source, JwwOut* out, const ProgressFn& progress,
                                      TrimObserver* observer) {
  ConversionResult r;
  KeptBlocks kept;
  {
    // Only the second read extracts the images.
    const bool extract = d.ExtractImages;
    d.ExtractImages = false;
    Scan scan(progress);
    ReadSource(d, source, scan);
    d.ExtractImages = extract;
    scan.End();
  }
  if (d.SourceChanged) {
    r.outcome = Outcome::kRefused;
    return r;
  }
  const bool utf16 = d.MojiEncode;  // the whole file's string form
  {
    const geom::CopyWalk walk(d);
    r.refusal = walk.refusal();
    const int64_t insertions = std::max(d.EntBlockN, 0);
    if (progress) progress(StageProgress{Stage::kExploding, 0, r.refusal.refused() ? 0 : insertions});
    if (r.refusal.refused()) {
      r.outcome = Outcome::kRefused;
      return r;
    }
    kept.stays = InsertionsThatStay(d, walk, PaperFrame(d.Enthd.nZumen));
  }
  MarkDefinitionsReached(d, kept.stays);
  kept.numbers = WrittenBlockNumbers(d);

  Pass pass(out, observer, progress, utf16, &kept);
  r.whole = ReadSource(d, source, pass);
  if (!pass.begun()) pass.Begin(d, 0);  // a header cut short: written as read
  if (d.SourceChanged) {
    r.outcome = Outcome::kRefused;
    return r;
  }
  try {
    pass.Raise();
    if (observer) observer->Read(d);
    MarkDefinitionsReached(d, kept.stays);
    if (observer) ShowInsertions(d, kept.stays, *observer);
    DropDefinitionsNotInUse(d);
    if (observer) observer->Trimmed(d);
    WriteAfterElements(pass);
  } catch (const JwwIoError&) {
    WriteFailed(d, out, r);
  }
  return r;
}

}  // namespace

ConversionResult ConvertDrawing(TJwwData& d, const DrawingSource& source, JwwOut* out, const ConversionOptions& options,
                                const ProgressFn& progress, TrimObserver* observer) {
  if (!options.write) out = nullptr;
  if (!options.explode) return ConvertKeepingBlocks(d, source, out, progress, observer);
  ConversionResult r;
  // The output's string form is the one the whole file uses, known for sure
  // only at its end. It is taken from the header; a file whose first UTF-16
  // text comes later is read and written again in that form, the observer
  // having seen its elements already.
  std::optional<Pass> pass;
  for (bool forceUtf16 : {false, true}) {
    if (forceUtf16 && out) out->Reset();
    pass.emplace(out, forceUtf16 ? nullptr : observer, progress, forceUtf16);
    r.whole = ReadSource(d, source, *pass);
    if (!pass->begun()) pass->Begin(d, 0);  // a header cut short: written as read
    if (pass->failed() || pass->utf16() || !d.MojiEncode) break;
  }
  pass->Watch(observer);
  if (d.SourceChanged) {
    r.outcome = Outcome::kRefused;
    return r;
  }
  try {
    pass->EndReading();
    pass->Raise();
    if (observer) observer->Read(d);
    if (!Explode(d, *pass, r.refusal)) {
      r.outcome = Outcome::kRefused;
      return r;
    }
    pass->Raise();
    pass->Tested(int64_t{std::max(d.Enthd.n1, 0)} + pass->copies());
    pass->Raise();
    d.EntBlockN = 0;
    if (observer) observer->Trimmed(d);
    WriteAfterElements(*pass);
  } catch (const JwwIoError&) {
    // Only the output throws these here.
    WriteFailed(d, out, r);
  }
  return r;
}

}  // namespace trim
