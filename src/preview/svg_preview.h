// A picture of one conversion as SVG: the paper frame, every kept element in
// its pen colour, every deleted one light and dashed, and a legend with the
// counts. The figures are those the keep-or-delete tests see: text boxes,
// image boxes and ellipse parameters come from the same code. The trim only
// notes each row's kind and decision; the picture is drawn from the trimmed
// document on a thread of its own while the output is written, and streams
// straight to the file, so a drawing of any size costs little extra time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "preview/trim_summary.h"
#include "trim/selection.h"

namespace preview {

class SvgPreview : public trim::TrimObserver {
 public:
  // Opens `path` (a new file; an existing one is never replaced).
  explicit SvgPreview(const std::string& path);
  ~SvgPreview() override;
  // Both are known once the document is released.
  bool ok() const { return !failed_ && (file_ != nullptr || finished_); }
  bool finished() const { return finished_; }
  const std::string& path() const { return path_; }

  void Read(const jww::TJwwData& d) override { summary_.Read(d); }
  void Exploded(const jww::TJwwData& d, const trim::Frame& fr) override;
  void Row(const jww::TJwwData& d, const jww::TEntJwwNo& row, bool outside) override;
  // Starts drawing the trimmed document.
  void Trimmed(jww::TJwwData& d) override;
  // Waits for the picture: the legend written and the file closed (removed
  // when anything failed).
  void Released() override;
  const TrimSummary& summary() const { return summary_.summary(); }

  class Out;

 private:
  std::unique_ptr<platform::File> file_;
  std::unique_ptr<Out> out_;
  std::string path_;
  SummaryObserver summary_;
  trim::Frame frame_;
  bool started_ = false, failed_ = false, finished_ = false;
  // Per file-order row: the kind it had before the trim, 0x80 when deleted;
  // 0 for rows the trim passed over.
  std::vector<uint8_t> rows_;
  std::thread drawer_;
  void Draw(const jww::TJwwData& d, TrimSummary summary);
  void DrawRow(Out& o, const jww::TJwwData& d, int32_t kind, int32_t k, bool outside) const;
  bool Finish(const TrimSummary& summary);
};

}  // namespace preview
