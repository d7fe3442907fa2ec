// What a run tells as it works: its log lines, how far each file has come
// (sent while the work happens), each file's outcome and reason, the stop
// key and the run's end. The window, the command line and the tests each
// listen in their own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "jww/records.h"
#include "shell/reason.h"
#include "shell/source.h"
#include "trim/conversion.h"
#include "trim/progress.h"

namespace shell {

using jww::JString;

// The status text when a file's turn begins, before its source and
// destination.
inline const char16_t* const kSaving = u"ファイル保存中です\u3000";

enum class RunStage {
  kFileBegun,  // the file's turn has begun: its source is logged, its output named
  kReading,    // the conversion's stages, as trim::Stage
  kExploding,
  kTesting,
};

struct RunProgress {
  size_t file = 0;   // the file's place in the run's list, from 0
  size_t files = 0;  // the files in the list
  RunStage stage = RunStage::kFileBegun;
  int64_t done = 0, total = 0;  // the stage's elements (trim::StageProgress); 0 when the file begins
  std::string source;
  std::string destination;  // the output's name when the file began; "" without a destination
};

// The status text a report brings, as the window's status bar shows it and
// in the order the reports come; nothing when it brings no new text.
std::optional<JString> StatusText(const RunProgress& p);

struct RunSummary {
  bool started = false;  // the destination was settled and the files taken in turn
  bool stopped = false;  // the stop key ended the run before its last file
  int converted = 0, failed = 0, salvaged = 0;
  int skipped = 0;  // items passed over, each with its line
};

// One file's outcome, told when its turn in the list ends.
struct FileReport {
  size_t file = 0;
  std::string source;
  std::string output;  // the file written, else the name it would have had; "" without a destination
  bool converted = false;
  bool salvaged = false;  // written, but from a damaged source read in part
  Reason why;             // why it failed, or was salvaged
};

// Watches one file's conversion for the listener that made it (a picture,
// counts) and hears how the file ended.
class FileWatch : public trim::TrimObserver {
 public:
  // The file's turn has ended (after the listener's FileFinished); a watch
  // of a failed file should let go of what it made.
  virtual void Finished(const FileReport& report) = 0;
};

class RunListener {
 public:
  virtual ~RunListener() = default;

  // The run has started: its log begins empty.
  virtual void LogClear() {}
  virtual void LogAdd(const JString& line) = 0;
  // How far the file whose turn it is has come. Reports of files converted
  // ahead of their turn are not passed on.
  virtual void Progress(const RunProgress& p) { (void)p; }
  // True while the user asks the run to stop; asked before each file.
  virtual bool StopRequested() { return false; }
  // A watch for one file's conversion, or nullptr. Asked on the thread that
  // converts the file, which may read the listener but never change it.
  virtual std::unique_ptr<FileWatch> Watch(const Source& source) {
    (void)source;
    return nullptr;
  }
  virtual void FileFinished(const FileReport& report) { (void)report; }
  // An item passed over, after its line.
  virtual void Skipped(const SkippedItem& item) { (void)item; }
  // After the last file, or the stop.
  virtual void RunEnded(const RunSummary& summary) { (void)summary; }
};

}  // namespace shell
