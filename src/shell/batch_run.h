// The batch run: one destination for the whole list, then every source
// converted under a name that never replaces a file, named, logged and
// reported in list order. The destination comes from a DestinationSource,
// everything the run tells goes to a RunListener; one file at a time on the
// calling thread, or several at once on workers, with the same outcome.
#pragma once

#include <string>
#include <vector>

#include "jww/document.h"
#include "shell/destination_source.h"
#include "shell/pickup.h"
#include "shell/reason.h"
#include "shell/run_listener.h"
#include "shell/source.h"
#include "trim/conversion.h"

namespace shell {

inline const char16_t* const kConverted = u"変換完了";
inline const char16_t* const kFailed = u"変換失敗";
inline const char16_t* const kEscStop = u"[ESC]を押しましたので中断します。";
inline const char16_t* const kFolderMissing = u"指定したフォルダが見つかりません。";
// The arrow line's name for a dry run given no destination.
inline const char16_t* const kNoDestination = u"（保存先なし）";
inline const char16_t* const kSalvaged = u"\u3000※元のファイルが壊れていたため、読み込めた部分だけを保存しました";

// The line after a failed file's result word: "　※" and why, in Japanese.
JString FailureLine(const Reason& why);
// The line of an item passed over: its path, "　…… スキップ" and why.
JString SkipLine(const SkippedItem& item);

// Empties the document between files, deleting its extracted images.
void JwwDataFree(jww::TJwwData& doc);

// What became of one source beyond its result word.
struct FileOutcome {
  std::string written;    // the output's name, when one was written
  bool salvaged = false;  // written, but the source was damaged and read in part
  Reason why;             // the reason, when it failed or was salvaged
};

// How one file is converted.
struct ConvOptions {
  ConvOptions() = default;
  // A conversion watched by `observer`, written or a dry run.
  ConvOptions(trim::TrimObserver* watch, bool write) : observer(watch) { conversion.write = write; }
  ConvOptions(const trim::ConversionOptions& options, trim::TrimObserver* watch, bool sync)
      : conversion(options), observer(watch), syncLater(sync) {}

  trim::ConversionOptions conversion;
  trim::TrimObserver* observer = nullptr;  // watches the trim
  // The output is left written but not yet put on the disk
  // (Conversion::unsynced): a run converting several files at once has
  // another thread wait for the disk while its worker goes on.
  bool syncLater = false;
  // The output's folder is made when missing: a file found in a folder
  // keeps its place in the tree below the destination.
  bool makeFolder = false;
};

// Converts one file: check, read, trim, write. Returns one of the two result
// words; the word is "変換完了" only when this conversion wrote an output
// (in a dry run: when it would have).
// The output goes to dst or, when another program takes that name while it
// is written, to the next free branch number of `wanted` (dst when empty);
// outcome->written names it.
JString RunProc1(jww::TJwwData& doc, const std::string& src, const std::string& dst,
                 const trim::ProgressFn& progress = nullptr, FileOutcome* outcome = nullptr,
                 const std::string& wanted = "", const ConvOptions& options = {});

struct RunOptions {
  trim::ConversionOptions conversion;
  // Files converted at once. Above 1 each worker has a document of its own
  // and an image folder of its own inside the document's; at most this many
  // documents are in memory at once, and a stop lets the files in progress
  // finish.
  int jobs = 1;
};

// Runs the batch over the pickup's files, converting into `doc` (one file
// at a time). Nothing changes (no settings written, log and status
// untouched) when the destination cannot be settled. The lines of the items
// passed over come first; with nothing to convert they alone are the log,
// and no destination is asked for. With several jobs, the listener is
// called from the calling thread, except Watch (on the workers) and
// Progress (from a worker, one call at a time, for the file whose turn it
// is).
RunSummary RunProc(jww::TJwwData& doc, const Pickup& pickup, DestinationSource& destination, RunListener& listener,
                   const RunOptions& options = {});
// The same for a list of files alone.
RunSummary RunProc(jww::TJwwData& doc, const std::vector<Source>& FList, DestinationSource& destination,
                   RunListener& listener, const RunOptions& options = {});

}  // namespace shell
