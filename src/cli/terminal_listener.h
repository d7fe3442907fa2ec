// The batch run told on a terminal: log lines on standard output as the run
// writes them, the status text as a one-line progress display on standard
// error, reasons on standard error; with --json one object per file, with
// --dry-run each file's counts, with --preview a picture of each trim.
#pragma once

#include <memory>
#include <string>

#include "preview/svg_preview.h"
#include "preview/trim_summary.h"
#include "shell/run_listener.h"

namespace cli {

// Shows a message on standard error, line by line.
void PrintMessage(const shell::JString& text);

class TerminalListener : public shell::RunListener {
 public:
  enum class StatusDisplay { kOff, kLine, kLines };  // kLine redraws one terminal line

  // What each file reports beyond the log.
  struct Reports {
    bool why = false;        // the reason after a failed or salvaged file
    std::string previewDir;  // a picture of each trim goes here (with a delimiter)
    bool dryRun = false;     // show the counts (the run writes nothing)
    bool json = false;       // one JSON object per file instead of the log
  };

  TerminalListener(StatusDisplay progress, const Reports& reports) : progress_(progress), reports_(reports) {}
  ~TerminalListener() override { ClearStatusLine(); }

  void LogAdd(const shell::JString& line) override;
  void Progress(const shell::RunProgress& p) override;
  bool StopRequested() override;
  std::unique_ptr<shell::FileWatch> Watch(const shell::Source& source) override;
  void FileFinished(const shell::FileReport& report) override;
  void Skipped(const shell::SkippedItem& item) override;
  void RunEnded(const shell::RunSummary&) override { SetStatus(u""); }
  // A picture that was asked for could not be written.
  bool PreviewFailed() const { return previewFailed_; }

  // What a file's watch made of it: its picture (or none) and its counts.
  void Show(const shell::FileReport& report, preview::SvgPreview* svg, const preview::TrimSummary& counts);

 private:
  void SetStatus(const shell::JString& text);
  void ClearStatusLine();
  void DrawStatusLine();

  // Names the picture after the output, once the output's name is settled;
  // "" and *why when it could not be written.
  std::string PlacePicture(preview::SvgPreview& svg, const std::string& dst, std::string* why);

  StatusDisplay progress_;
  Reports reports_;
  std::string status_;  // what the status line shows now, UTF-8
  bool previewFailed_ = false;
};

}  // namespace cli
