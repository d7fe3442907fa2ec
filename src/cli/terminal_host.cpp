/*
 * Serves a batch run on a terminal. It reads its options from a copy of the window's settings and
 * never saves them. Log lines go to standard output, and messages and reasons go to standard
 * error. Each of these writes is bracketed by clearing and redrawing the one-line status display.
 * For each file, FileObserver creates the observer that FileFinished later hands to JobFinished
 * and then drops. FileDetail stores the file's reason until JobFinished prints or clears it.
 * JobFinished writes the JSON object or the dry-run counts and moves the preview picture to its
 * final name.
 */
#include "terminal_host.h"

#include "console.h"
#include "json_writer.h"
#include "jww/strings.h"
#include "shell/batch_run.h"
#include "shell/output_file.h"
#include "shell/output_naming.h"
#include "shell/user_folders.h"
#include "platform/user_language.h"
#include "stop_signal.h"
#include "visible_text.h"

namespace cli {

using jww::ToUtf8;

namespace {

// Cuts the text to what fits one terminal line, so that a carriage return
// goes back to its start; East Asian characters take two columns.
shell::JString FitColumns(const shell::JString& s, int columns) {
  // Every code unit from U+1100 up counts two columns, except the half-width forms U+FF61..U+FF9F.
  // The last column is left unused: with columns 10, four two-column characters use 8, a fifth
  // would need 10 > 9, so the text is cut after the fourth.
  int used = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    int w = (c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFF9F)) ? 2 : 1;
    if (used + w > columns - 1) return s.substr(0, i);
    used += w;
  }
  return s;
}

}  // namespace

std::string TerminalHost::DesktopFolder() { return shell::DesktopFolder(); }
std::string TerminalHost::DocumentsFolder() { return shell::DocumentsFolder(); }

// Splits at CRLF and ends each part with its own newline; a lone LF is escaped by Visible. The
// status line is cleared first and stays cleared until something redraws it.
void TerminalHost::ShowMessage(const shell::JString& text) {
  ClearStatusLine();
  std::string t = ToUtf8(text), shown;
  for (size_t p = 0;;) {
    const size_t end = t.find("\r\n", p);
    shown += Visible(t.substr(p, end == std::string::npos ? std::string::npos : end - p)) + "\n";
    if (end == std::string::npos) break;
    p = end + 2;
  }
  Err(shown);
}

// Ctrl-C, caught by the stop signal handler, plays the part of the window's Escape key.
bool TerminalHost::EscapeDown() { return StopRequested(); }

// With --json the log is dropped, except the stop line, which becomes {"stopped":true}.
void TerminalHost::LogAdd(const shell::JString& line) {
  if (reports_.json) {
    if (line == shell::kEscStop) Out("{\"stopped\":true}\n");
    return;
  }
  ClearStatusLine();
  Out(Visible(ToUtf8(line)) + "\n");
  DrawStatusLine();
}

// kOff ignores status, kLines prints each non-empty status as a line of its own, and kLine cuts it
// to the terminal width and redraws it in place. status_ is kept so later writes can restore it.
void TerminalHost::SetStatus(const shell::JString& text) {
  if (progress_ == Progress::kOff) return;
  if (progress_ == Progress::kLines) {
    if (!text.empty()) Err(Visible(ToUtf8(text)) + "\n");
    return;
  }
  ClearStatusLine();
  status_ = Visible(ToUtf8(FitColumns(text, TerminalColumns())));
  DrawStatusLine();
}

// why_ is kept even when it is not shown, because the JSON object of JobFinished includes it.
void TerminalHost::FileDetail(const std::string& why) {
  why_ = why;
  if (!reports_.why || reports_.json) return;
  ClearStatusLine();
  Err("    " + Visible(why) + "\n");
  DrawStatusLine();
}

// The SVG preview is used when a preview folder is set, and its summary also supplies the counts.
// A counts-only observer serves dry runs and JSON. Otherwise nullptr means nothing watches the
// trim. The legend follows the user's language.
std::unique_ptr<trim::TrimObserver> TerminalHost::WorkerObserver(const std::string&) {
  // The picture is drawn under a temporary name: its own name follows the
  // output's, which is settled only after the trim.
  if (!reports_.previewDir.empty())
    return std::make_unique<preview::SvgPreview>(
        shell::TempOutputName(reports_.previewDir + "preview.svg"),
        platform::UserReadsJapanese() ? preview::SvgPreview::Legend::kJapanese : preview::SvgPreview::Legend::kEnglish);
  if (reports_.dryRun || reports_.json) return std::make_unique<preview::SummaryObserver>();
  return nullptr;
}

// observer_ owns the observer until FileFinished, so the raw pointer handed out stays valid for
// the whole file.
trim::TrimObserver* TerminalHost::FileObserver(const std::string& src, const std::string&) {
  observer_ = WorkerObserver(src);
  return observer_.get();
}

// Reset after the report, so the next file starts without an observer.
void TerminalHost::FileFinished(const std::string& src, const std::string& dst, const shell::JString& result) {
  JobFinished(src, dst, result, observer_.get());
  observer_.reset();
}

// Only a finished, error-free picture is moved. The wanted name is the preview folder plus the
// output's file name with its last extension replaced: plan.jww gives plan.svg, and a name with no
// dot keeps all of it. An error of kNone is reported as kOther so the text always names a failure.
std::string TerminalHost::PlacePicture(preview::SvgPreview& svg, const std::string& dst, std::string* why) {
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

// A file counts as done only when result equals kConverted, and only then are its counts shown.
// dynamic_cast tells the two observer kinds apart; a null observer gives no counts.
void TerminalHost::JobFinished(const std::string& src, const std::string& dst, const shell::JString& result,
                               trim::TrimObserver* observer) {
  const bool done = result == shell::kConverted;
  auto* svg = dynamic_cast<preview::SvgPreview*>(observer);
  auto* sum = dynamic_cast<const preview::SummaryObserver*>(observer);
  const preview::TrimSummary* s = !done ? nullptr : svg ? &svg->summary() : sum ? &sum->summary() : nullptr;
  std::string pictureError;
  // Named after the output, or after the source when no output is named.
  const std::string picture = svg && done ? PlacePicture(*svg, dst.empty() ? src : dst, &pictureError) : "";
  if (svg && !done) svg->Discard();  // a failed file's picture is no one's
  // previewFailed_ is set in JSON mode too, where the error goes into the object instead of
  // standard error.
  if (!pictureError.empty()) {
    previewFailed_ = true;
    if (!reports_.json) {
      ClearStatusLine();
      Err("orvantis-cli: " + Visible(src) + ": " + pictureError + "\n");
      DrawStatusLine();
    }
  }
  // output is null when no output was named.
  if (reports_.json) {
    std::string j = "{\"file\":" + JsonString(src) + ",\"output\":" + (dst.empty() ? "null" : JsonString(dst)) +
                    ",\"result\":\"" + (done ? "converted" : "failed") +
                    "\",\"dry_run\":" + (reports_.dryRun ? "true" : "false");
    if (s)
      j += ",\"read\":" + s->read.Json() + ",\"exploded\":" + s->exploded.Json() + ",\"kept\":" + s->kept.Json() +
           ",\"deleted\":" + s->deleted.Json() + ",\"images\":{\"kept\":" + std::to_string(s->imagesKept) +
           ",\"dropped\":" + std::to_string(s->imagesDropped) + "}";
    if (!picture.empty()) j += ",\"preview\":" + JsonString(picture);
    if (!pictureError.empty()) j += ",\"preview_error\":" + JsonString(pictureError);
    j += ",\"why\":" + (why_.empty() ? std::string("null") : JsonString(why_)) + "}\n";
    Out(j);
  } else if (s && reports_.dryRun) {
    ClearStatusLine();
    Out("    read: " + s->read.Text() + "\n    placed by the block explosion: " + s->exploded.Text() + "\n    kept: " +
        s->kept.Text() + "\n    deleted: " + s->deleted.Text() + "\n    images kept: " + std::to_string(s->imagesKept) +
        ", dropped: " + std::to_string(s->imagesDropped) + "\n");
    DrawStatusLine();
  }
  // Cleared so one file's reason never carries into the next file.
  why_.clear();
}

// Clearing and drawing act only in kLine mode with a non-empty status, so the other modes write
// plain lines.
void TerminalHost::ClearStatusLine() {
  if (progress_ != Progress::kLine || status_.empty()) return;
  ErrClearLine();
}

void TerminalHost::DrawStatusLine() {
  if (progress_ != Progress::kLine || status_.empty()) return;
  Err(status_);
}

}  // namespace cli
