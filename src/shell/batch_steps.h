// The steps of a batch run, shared by the run that converts one file at a
// time and the one that converts several at once: settling the destination,
// converting a file up to a temporary output, and naming and logging it when
// its turn in the list comes.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "shell/batch_host.h"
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
  std::set<std::string> cleaned;  // destination folders cleared of stale temporary outputs

  // The output name a source asks for (first clearing stale temporary
  // outputs from its folder, once a run); "" without a destination.
  std::string Wanted(const std::string& src);
  // The name the output gets: the wanted one or its next free branch number;
  // "" when every branch number is taken, or without a destination.
  std::string Output(const std::string& wanted);
};

RunStart StartRun(const std::vector<std::string>& FList, BatchHost& host);
void EndRun(BatchHost& host);

// What converting one source came to, before its output is named.
struct Conversion {
  std::string why;                                      // why it failed before an output was written
  platform::IoErr writeError = platform::IoErr::kNone;  // when writing it failed
  std::string tmp;                                      // the output, written under a temporary name
  bool dryRun = false;                                  // converted, with nothing written on purpose
  bool whole = true;                                    // the source was read to its end
  std::string readError;
  // The output still open, written but not yet on the disk (syncLater).
  std::unique_ptr<platform::File> unsynced;
};

// Puts an output still open (syncLater) on the disk and closes it; false,
// with the reason in c.why, when it cannot be.
bool SyncOutput(Conversion& c);

// Checks, reads, trims and writes the source under a temporary name in
// dst's folder; empties the document afterwards. Never throws for a bad
// drawing.
Conversion ConvertFile(jww::TJwwData& doc, const std::string& src, const std::string& dst, const trim::StatusFn& status,
                       const ConvOptions& options);
// Gives the converted output its name (dst, or the next free branch number
// of wanted when another program took dst meanwhile) and returns the result
// word; a temporary output that gets no name is removed.
JString SettleFile(const std::string& src, const std::string& dst, const std::string& wanted, Conversion& c,
                   OutputNames* names, FileOutcome* outcome);
// A file's turn begins: its source in the log, the saving text in the status.
void BeginFile(BatchHost& host, const std::string& src, const std::string& dst);
// The arrow line, the result word and the salvage line, counted in sum
// (dst "" with wanted "": a dry run without a destination). Returns the name
// the arrow shows: the file written, else dst.
std::string LogFile(BatchHost& host, const std::string& dst, const std::string& wanted, const JString& result,
                    const FileOutcome& o, RunSummary& sum);

}  // namespace shell
