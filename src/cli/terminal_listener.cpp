/*
 * Reports a batch run on a terminal through the run's listener interface. Log lines go to standard
 * output, and status and reasons go to standard error. For each source, Watch hands out a
 * TerminalWatch that forwards the trim's events either to an SVG preview or to a counts-only
 * observer. When the file's turn ends, the watch calls Show on this listener, which writes the
 * file's JSON object or dry-run counts and moves the picture to its final name. Every write made
 * while the status line is showing is bracketed by clearing it and drawing it again.
 */
#include "terminal_listener.h"

#include "console.h"
#include "json_writer.h"
#include "jww/strings.h"
#include "platform/user_language.h"
#include "shell/batch_run.h"
#include "shell/output_file.h"
#include "shell/output_naming.h"
#include "stop_signal.h"
#include "visible_text.h"

namespace cli {

using jww::ToUtf8;

namespace {

// Cuts the text to what fits one terminal line, so that a carriage return
// goes back to its start; East Asian characters take two columns.
shell::JString FitColumns(const shell::JString& s, int columns) {
  // Every code unit from U+1100 up counts two columns, except the half-width forms U+FF61..U+FF9F.
  // One column stays free: with columns 10, four two-column characters use 8, a fifth would need
  // 10 > 9, so the text is cut after four.
  int used = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    int w = (c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFF9F)) ? 2 : 1;
    if (used + w > columns - 1) return s.substr(0, i);
    used += w;
  }
  return s;
}

// A picture of the trim, or only its counts, handed back to the listener
// when the file's turn ends.
class TerminalWatch : public shell::FileWatch {
 public:
  // listener_ is a reference, so the listener has to outlive every watch it hands out.
  TerminalWatch(TerminalListener& listener, std::unique_ptr<preview::SvgPreview> svg)
      : listener_(listener), svg_(std::move(svg)) {}

  // Each trim event goes to the one observer that Watched picks.
  void Start(const trim::Frame& fr, const jww::TJwwData& d) override { Watched().Start(fr, d); }
  void Element(const jww::ElementRef& e, bool placed, bool outside) override { Watched().Element(e, placed, outside); }
  void Insertion(const jww::TEntJwwBlock& b, bool kept) override { Watched().Insertion(b, kept); }
  void Placed(const jww::ElementRef& e, bool kept) override { Watched().Placed(e, kept); }
  void Read(const jww::TJwwData& d) override { Watched().Read(d); }
  void Trimmed(jww::TJwwData& d) override { Watched().Trimmed(d); }
  void Released() override { Watched().Released(); }
  void Discard() override { Watched().Discard(); }
  // The counts come from the picture's summary when there is a picture, and from counts_
  // otherwise.
  void Finished(const shell::FileReport& report) override {
    listener_.Show(report, svg_.get(), svg_ ? svg_->summary() : counts_.summary());
  }

 private:
  // The SVG preview takes every event when it exists; otherwise counts_ does, so exactly one
  // observer sees a file.
  trim::TrimObserver& Watched() {
    if (svg_) return *svg_;
    return counts_;
  }

  TerminalListener& listener_;
  std::unique_ptr<preview::SvgPreview> svg_;
  preview::SummaryObserver counts_;
};

}  // namespace

// Splits at CRLF and ends each part with its own newline; a lone LF is escaped by Visible. It does
// not touch any status line.
void PrintMessage(const shell::JString& text) {
  std::string t = ToUtf8(text), shown;
  for (size_t p = 0;;) {
    const size_t end = t.find("\r\n", p);
    shown += Visible(t.substr(p, end == std::string::npos ? std::string::npos : end - p)) + "\n";
    if (end == std::string::npos) break;
    p = end + 2;
  }
  Err(shown);
}

bool TerminalListener::StopRequested() { return cli::StopRequested(); }

// With --json the log is dropped, except the stop line, which becomes {"stopped":true}.
void TerminalListener::LogAdd(const shell::JString& line) {
  if (reports_.json) {
    if (line == shell::kEscStop) Out("{\"stopped\":true}\n");
    return;
  }
  ClearStatusLine();
  Out(Visible(ToUtf8(line)) + "\n");
  DrawStatusLine();
}

// When StatusText yields nothing, the status display is left as it is.
void TerminalListener::Progress(const shell::RunProgress& p) {
  if (const auto text = shell::StatusText(p)) SetStatus(*text);
}

// kOff ignores status, kLines prints each non-empty status as its own line, and kLine cuts it to
// the terminal width and redraws it in place. status_ is kept so later writes can restore it.
void TerminalListener::SetStatus(const shell::JString& text) {
  if (progress_ == StatusDisplay::kOff) return;
  if (progress_ == StatusDisplay::kLines) {
    if (!text.empty()) Err(Visible(ToUtf8(text)) + "\n");
    return;
  }
  ClearStatusLine();
  status_ = Visible(ToUtf8(FitColumns(text, TerminalColumns())));
  DrawStatusLine();
}

// A reason line is printed only in text mode, with --why, and when there is a reason; in JSON mode
// Show carries the reason instead.
void TerminalListener::FileFinished(const shell::FileReport& report) {
  if (report.why.empty() || !reports_.why || reports_.json) return;
  ClearStatusLine();
  Err("    " + Visible(shell::ReasonText(report.why)) + "\n");
  DrawStatusLine();
}

// In JSON mode a skipped item always gets a "skipped" object, whatever --why says; text mode shows
// its reason only with --why.
void TerminalListener::Skipped(const shell::SkippedItem& item) {
  if (reports_.json) {
    Out("{\"file\":" + JsonString(item.path) + ",\"output\":null,\"result\":\"skipped\",\"dry_run\":" +
        (reports_.dryRun ? "true" : "false") + ",\"why\":" + JsonString(shell::ReasonText(item.why)) + "}\n");
    return;
  }
  if (!reports_.why) return;
  ClearStatusLine();
  Err("    " + Visible(shell::ReasonText(item.why)) + "\n");
  DrawStatusLine();
}

// Returns nullptr when neither a picture nor counts are wanted, and then the file is not watched.
std::unique_ptr<shell::FileWatch> TerminalListener::Watch(const shell::Source&) {
  // The picture is drawn under a temporary name: its own name follows the
  // output's, which is settled only after the trim.
  if (!reports_.previewDir.empty())
    return std::make_unique<TerminalWatch>(
        *this,
        std::make_unique<preview::SvgPreview>(shell::TempOutputName(reports_.previewDir + "preview.svg"),
                                              platform::UserReadsJapanese() ? preview::SvgPreview::Legend::kJapanese
                                                                            : preview::SvgPreview::Legend::kEnglish));
  // A watch without a picture still gathers counts, for a dry run or JSON.
  if (reports_.dryRun || reports_.json) return std::make_unique<TerminalWatch>(*this, nullptr);
  return nullptr;
}

// Only a finished, error-free picture is moved. The wanted name is the preview folder plus the
// output's file name with its last extension replaced: plan.jww gives plan.svg. An error of kNone
// is reported as kOther so the text always names a failure.
std::string TerminalListener::PlacePicture(preview::SvgPreview& svg, const std::string& dst, std::string* why) {
  platform::IoErr err = svg.error();
  std::string placed;
  if (svg.finished() && svg.ok()) {
    std::string name = shell::FileNamePart(dst);
    std::string wanted = reports_.previewDir + name.substr(0, name.rfind('.')) + ".svg";
    placed = shell::PlaceOutput(svg.path(), shell::MakeUniqueFileName(wanted), wanted, &err);
  }
  if (placed.empty())
    *why = std::string("the picture could not be written: ") +
           platform::IoErrText(err == platform::IoErr::kNone ? platform::IoErr::kOther : err);
  return placed;
}

// Called by a file's watch when that file is done. svg is null when no picture was asked for.
void TerminalListener::Show(const shell::FileReport& report, preview::SvgPreview* svg,
                            const preview::TrimSummary& counts) {
  const bool done = report.converted;
  const std::string& src = report.source;
  const std::string& dst = report.output;
  // Counts are reported only for a converted file.
  const preview::TrimSummary* s = done ? &counts : nullptr;
  std::string pictureError;
  // Named after the output, or after the source when no output is named.
  const std::string picture = svg && done ? PlacePicture(*svg, dst.empty() ? src : dst, &pictureError) : "";
  // previewFailed_ is set in JSON mode too, where the error goes into the object instead of
  // standard error.
  if (svg && !done) svg->Discard();  // a failed file's picture is no one's
  if (!pictureError.empty()) {
    previewFailed_ = true;
    if (!reports_.json) {
      ClearStatusLine();
      Err("orvantis-cli: " + Visible(src) + ": " + pictureError + "\n");
      DrawStatusLine();
    }
  }
  if (reports_.json) {
    // The reason is turned into text here; an empty reason becomes null.
    const std::string why = shell::ReasonText(report.why);
    std::string j = "{\"file\":" + JsonString(src) + ",\"output\":" + (dst.empty() ? "null" : JsonString(dst)) +
                    ",\"result\":\"" + (done ? "converted" : "failed") +
                    "\",\"dry_run\":" + (reports_.dryRun ? "true" : "false");
    if (s)
      j += ",\"read\":" + s->read.Json() + ",\"exploded\":" + s->exploded.Json() + ",\"kept\":" + s->kept.Json() +
           ",\"deleted\":" + s->deleted.Json() + ",\"images\":{\"kept\":" + std::to_string(s->imagesKept) +
           ",\"dropped\":" + std::to_string(s->imagesDropped) + "}";
    if (!picture.empty()) j += ",\"preview\":" + JsonString(picture);
    if (!pictureError.empty()) j += ",\"preview_error\":" + JsonString(pictureError);
    j += ",\"why\":" + (why.empty() ? std::string("null") : JsonString(why)) + "}\n";
    Out(j);
  } else if (s && reports_.dryRun) {
    ClearStatusLine();
    Out("    read: " + s->read.Text() + "\n    placed by the block explosion: " + s->exploded.Text() + "\n    kept: " +
        s->kept.Text() + "\n    deleted: " + s->deleted.Text() + "\n    images kept: " + std::to_string(s->imagesKept) +
        ", dropped: " + std::to_string(s->imagesDropped) + "\n");
    DrawStatusLine();
  }
}

// Clearing and drawing act only in kLine mode with a non-empty status.
void TerminalListener::ClearStatusLine() {
  if (progress_ != StatusDisplay::kLine || status_.empty()) return;
  ErrClearLine();
}

void TerminalListener::DrawStatusLine() {
  if (progress_ != StatusDisplay::kLine || status_.empty()) return;
  Err(status_);
}

}  // namespace cli
