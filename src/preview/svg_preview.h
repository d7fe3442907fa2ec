// A picture of one conversion as SVG: the paper frame, every kept element in
// its pen colour (the drawing's own colours for its extended pens) and line
// type, every deleted one light and dashed, and a legend with the counts.
// The picture holds every element, as far as the frame stays at least a
// quarter of its width; elements beyond are shown as markers at its edge
// that point their way and count them. The figures are those the
// keep-or-delete tests see: text boxes, image boxes and ellipse parameters
// come from the same code. The elements are copied out in batches as the
// conversion tests them and drawn on threads of their own while the
// conversion goes on; the drawn batches go to the file in order through a
// writer thread, so a drawing of any size costs little extra time. What
// depends on all of them (the part of the drawing shown, the sizes of lines
// and dashes) is settled at the end: the styles close the file, and the
// page's size is written into room left for it at its start.
#pragma once

#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "preview/drawing_palette.h"
#include "preview/element_batch.h"
#include "preview/picture_view.h"
#include "preview/trim_summary.h"
#include "trim/conversion.h"

namespace preview {

class SvgPreview : public trim::TrimObserver {
 public:
  enum class Legend { kEnglish, kJapanese };
  // Opens `path` (a new file; an existing one is never replaced).
  explicit SvgPreview(const std::string& path, Legend legend = Legend::kEnglish);
  ~SvgPreview() override;
  // Both are known once the document is released.
  bool ok() const { return !failed_ && (file_ != nullptr || finished_); }
  bool finished() const { return finished_; }
  // Why the picture could not be written, when it could not.
  platform::IoErr error() const { return error_; }
  const std::string& path() const { return path_; }

  void Start(const trim::Frame& fr, const jww::TJwwData& d) override;
  void Element(const jww::ElementRef& e, bool placed, bool outside) override;
  void Insertion(const jww::TEntJwwBlock& b, bool kept) override { summary_.Insertion(b, kept); }
  // Drawn as an element kept or deleted, counted nowhere.
  void Placed(const jww::ElementRef& e, bool kept) override { Draw(e, !kept); }
  void Read(const jww::TJwwData& d) override { summary_.Read(d); }
  // The last elements go to the drawing threads.
  void Trimmed(jww::TJwwData& d) override;
  // Waits for the picture: the legend written and the file closed (removed
  // when anything failed).
  void Released() override;
  // The picture's file goes.
  void Discard() override;
  const TrimSummary& summary() const { return summary_.summary(); }

  class Out;
  // Pens 0 to 9, one of no meaning, and the extended pens 101 to 356.
  static constexpr int kPenSlots = 11 + 256;
  // The pens and line types a picture's shapes name, whose styles it needs.
  struct PensUsed {
    std::bitset<kPenSlots> pens;
    std::bitset<63> styles;
    void Merge(const PensUsed& o) {
      pens |= o.pens;
      styles |= o.styles;
    }
  };

 private:
  void Submit();
  // Hands the element to the drawing threads.
  void Draw(const jww::ElementRef& e, bool outside);
  void DrawBatches();
  bool Finish(const TrimSummary& summary);
  void Markers(Out& o, const View& v, double line);
  void Styles(Out& o, double px);

  std::unique_ptr<platform::File> file_;
  std::unique_ptr<Out> out_;
  std::string path_;
  Legend legend_;
  platform::IoErr error_ = platform::IoErr::kNone;
  SummaryObserver summary_;
  trim::Frame frame_;
  Palette palette_;
  Extent extent_{trim::Frame{}};  // of the batches drawn, under m_
  PensUsed pensUsed_;             // likewise
  bool started_ = false, trimmed_ = false, failed_ = false, finished_ = false;

  // Batches go round: filled here, drawn by a drawing thread, appended to
  // the file in the order they were filled, then free again.
  std::vector<std::unique_ptr<ElementBatch>> batches_;
  ElementBatch* filling_ = nullptr;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<ElementBatch*> free_;
  std::vector<std::pair<uint64_t, ElementBatch*>> todo_;  // oldest first
  uint64_t submitted_ = 0, appended_ = 0;
  bool closing_ = false, drawFailed_ = false;
  std::vector<std::thread> drawers_;
};

}  // namespace preview
