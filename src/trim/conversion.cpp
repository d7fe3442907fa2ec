#include "trim/conversion.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

#include "geom/block_explode.h"
#include "jww/bind_image.h"
#include "jww/drawing_writer.h"

namespace trim {

using namespace jww;

namespace {

// The elements of one conversion as they arrive: tested, shown to the
// observer, and written when they stay. Read from inside the reader, so
// nothing may escape it: the first failure is kept and ends the work on
// elements, to be raised once the reader has returned.
class Pass : public ElementSink {
 public:
  Pass(JwwOut* out, TrimObserver* observer, bool forceUtf16)
      : out_(out), observer_(observer), forceUtf16_(forceUtf16) {}

  // The output's string form, the frame and the header, once the header is
  // read; called by the reader, or after it when it read no further.
  void Begin(TJwwData& d, uint32_t count) override {
    if (begun_) return;
    begun_ = true;
    d_ = &d;
    Guard([&] {
      utf16_ = forceUtf16_ || d.MojiEncode;
      d.SetFileOutOption(utf16_ ? 32 : 0);
      frame_ = PaperFrame(d.Enthd.nZumen);
      if (observer_) observer_->Start(frame_, d);
      if (out_) {
        writer_ = std::make_unique<DrawingWriter>(d, *out_, d.Enthd.jwVer);
        writer_->Header();
        writer_->BeginElements(count);
      }
    });
  }

  void Element(const ElementRef& e) override {
    if (placed_) ++copies_;
    Guard([&] {
      const bool outside = IsOutside(e, frame_);
      if (observer_) observer_->Element(e, placed_, outside);
      if (outside) return;
      if (const auto* m = std::get_if<const TEntJwwMoji*>(&e)) NoteImage(**m);
      if (writer_) writer_->Element(e);
    });
  }

  // From here on the elements are the explosion's copies.
  void Placing() { placed_ = true; }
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

  // A remaining text that names an embedded image keeps that image.
  void NoteImage(const TEntJwwMoji& m) {
    JString ref = ImageReferenceName(m.str);
    if (!ref.empty()) d_->PassedImageRefs.insert(UpperName(ref));
  }

  JwwOut* out_;
  TrimObserver* observer_;
  bool forceUtf16_;
  TJwwData* d_ = nullptr;
  bool begun_ = false, utf16_ = false, placed_ = false;
  int64_t copies_ = 0;
  Frame frame_{};
  std::unique_ptr<DrawingWriter> writer_;
  std::exception_ptr failure_;
};

bool ReadSource(TJwwData& d, const DrawingSource& source, ElementSink& sink) {
  if (source.data) return d.FileInMemory(source.data, source.size, &sink);
  return d.FileIn(source.path, &sink);
}

// The progress texts of the frame tests, row by row as FileConv shows them.
void ShowProgress(const StatusFn& status, int64_t rows) {
  if (!status) return;
  for (int64_t i = 0; i < rows; i += kProgressEvery) status(ProgressText(i, rows));
}

}  // namespace

ConversionResult ConvertDrawing(TJwwData& d, const DrawingSource& source, JwwOut* out, const StatusFn& status,
                                TrimObserver* observer) {
  ConversionResult r;
  // The output's string form is the one the whole file uses, known for sure
  // only at its end. It is taken from the header; a file whose first UTF-16
  // text comes later is read and written again in that form, the observer
  // having seen its elements already.
  std::optional<Pass> pass;
  for (bool forceUtf16 : {false, true}) {
    if (forceUtf16 && out) out->Reset();
    pass.emplace(out, forceUtf16 ? nullptr : observer, forceUtf16);
    r.whole = ReadSource(d, source, *pass);
    if (!pass->begun()) pass->Begin(d, 0);  // a header cut short: written as read
    if (pass->failed() || pass->utf16() || !d.MojiEncode) break;
  }
  pass->Watch(observer);
  if (d.SourceChanged) {
    r.outcome = Outcome::kRefused;
    r.why = d.ReadError;
    return r;
  }
  try {
    pass->Raise();
    if (observer) observer->Read(d);
    if (status) status(kExploding);
    pass->Placing();
    std::string why;
    if (!geom::BlockExplodeInto(d, *pass, &why)) {
      r.outcome = Outcome::kRefused;
      r.why = why.empty() ? "the block explosion failed" : why;
      return r;
    }
    pass->Raise();
    ShowProgress(status, int64_t{std::max(d.Enthd.n1, 0)} + pass->copies());
    d.EntBlockN = 0;
    if (observer) observer->Trimmed(d);
    if (DrawingWriter* w = pass->writer()) {
      w->EndElements();
      w->Definitions();
      w->Images();
    }
  } catch (const JwwIoError&) {
    // Only the output throws these here.
    d.FileOutError = out ? out->Error() : platform::IoErr::kNone;
    r.outcome = Outcome::kWriteFailed;
  }
  return r;
}

}  // namespace trim
