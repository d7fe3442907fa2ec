// The steps of a batch run: settling the destination, converting a file up
// to a temporary output, naming and logging it when its turn in the list
// comes, and the converters that do the middle step either in turn on the
// run's thread or ahead on workers.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "shell/batch_run.h"
#include "shell/output_naming.h"

namespace shell {

// The destination folder of a run (with a trailing delimiter), or the
// source's own folder; unsettled when the run must not start.
struct Destination {
  bool settled = false;
  bool sameFolder = false;
  std::string folder;
  bool none = false;  // a dry run given no destination: no output is named
};

// A run whose destination is settled, its settings saved and its log cleared.
struct RunStart {
  bool started = false;
  Destination dest;
  OutputNames names;

  // The output names the sources ask for, in list order, each folder first
  // cleared of stale temporary outputs; "" without a destination.
  std::vector<std::string> Wanted(const std::vector<Source>& files) const;
  // The name the output gets: the wanted one or its next free branch number;
  // "" when every branch number is taken, or without a destination.
  std::string Output(const std::string& wanted);
};

RunStart StartRun(const std::vector<Source>& FList, DestinationSource& destination, RunListener& listener,
                  const RunOptions& options);

// What converting one source came to, before its output is named.
struct Conversion {
  Reason why;                                           // why it failed before an output was written
  platform::IoErr writeError = platform::IoErr::kNone;  // when writing it failed
  std::string tmp;                                      // the output, written under a temporary name
  bool dryRun = false;                                  // converted, with nothing written on purpose
  bool whole = true;                                    // the source was read to its end
  jww::ReadStop readStop;                               // where the read stopped, when not whole
  // The output still open, written but not yet on the disk (syncLater).
  std::unique_ptr<platform::File> unsynced;
};

// Puts an output still open (syncLater) on the disk and closes it; false,
// with the reason in c.why, when it cannot be.
bool SyncOutput(Conversion& c);

// Checks, reads, trims and writes the source under a temporary name in
// dst's folder; empties the document afterwards. Never throws for a bad
// drawing.
Conversion ConvertFile(jww::TJwwData& doc, const std::string& src, const std::string& dst, const ConvOptions& options,
                       const trim::ProgressFn& progress);
// Gives the converted output its name (dst, or the next free branch number
// of wanted when another program took dst meanwhile) and returns the result
// word; a temporary output that gets no name is removed.
JString SettleFile(const std::string& src, const std::string& dst, const std::string& wanted, Conversion& c,
                   OutputNames* names, FileOutcome* outcome);

// One file's conversion, done when its turn comes or ahead of it.
struct Slot {
  bool done = false;    // converted
  bool synced = false;  // its output on the disk, or none to put there
  Conversion c;
  std::unique_ptr<FileWatch> watch;
};

// The listener behind a lock: calls reach it one at a time, and a file's
// progress only while it is that file's turn, after its turn began.
class ListenerGate {
 public:
  ListenerGate(RunListener& listener, size_t files) : listener_(listener), files_(files) {}

  template <class F>
  auto Call(F f) {
    std::lock_guard lock(m_);
    return f(listener_);
  }
  // File i's turn begins: its source in the log, the first report.
  void Begin(size_t i, const std::string& src, const std::string& dst);
  // A report of file i's conversion, from whichever thread converts it.
  void Report(size_t i, const trim::StageProgress& p);
  // For what the listener allows from any thread (Watch).
  RunListener& listener() { return listener_; }

 private:
  RunListener& listener_;
  const size_t files_;
  std::mutex m_;
  std::atomic<size_t> turn_{static_cast<size_t>(-1)};
  RunProgress current_;  // the file whose turn it is
};

// Does the conversions of a run for its per-file loop.
class Converter {
 public:
  virtual ~Converter() = default;
  // True when the run stops before file i (the stop key); the files already
  // in progress finish.
  virtual bool StopsBefore(size_t i) = 0;
  // File i's conversion once its turn has begun and its output is named dst
  // ("" when it gets no name).
  virtual Slot Take(size_t i, const std::string& dst) = 0;
  // File i is named and reported.
  virtual void Advance(size_t i) { (void)i; }
  // The loop is over, done or stopped: nothing more is converted, and what
  // was converted ahead and never named goes.
  virtual void Finish() {}
};

// Converts each file when its turn comes, into `doc`, on the run's thread.
std::unique_ptr<Converter> InlineConverter(jww::TJwwData& doc, const std::vector<Source>& files, ListenerGate& gate,
                                           const trim::ConversionOptions& options, bool destinationNone);

}  // namespace shell
