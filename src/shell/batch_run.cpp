/*
 * Carries a batch run from destination to last report. StartRun settles the destination and clears
 * the log. RunProc logs skipped items, works out every wanted name up front, then walks the list
 * in order: it asks a Converter for each file's conversion, and SettleFile names its temporary
 * output. ConvertFile empties the shared document on its way out of every path after the extension
 * check, so one document serves file after file. ListenerGate serialises listener calls, and
 * FinishFile counts each result in the RunSummary.
 */
#include "shell/batch_run.h"

#include <algorithm>
#include <exception>
#include <set>

#include "jww/stream.h"
#include "jww/strings.h"
#include "platform/file_system.h"
#include "shell/batch_steps.h"
#include "shell/debris.h"
#include "shell/output_file.h"
#include "shell/output_naming.h"
#include "shell/parallel_run.h"
#include "shell/source_refusal.h"
#include "trim/conversion.h"

namespace shell {

using jww::FromUtf8;
using jww::ToUtf8;

namespace {

// An empty path from the system shows a message naming the missing folder and leaves the
// destination unsettled.
Destination UserFolderDestination(const std::string& folder, const char16_t* what, DestinationSource& s) {
  if (folder.empty()) {
    s.ShowMessage(JString(what) + u"が見つかりません。");
    return {};
  }
  return {true, false, AddPathDelim(folder)};
}

// Every branch returning {} leaves the destination unsettled, so the run does not start. The
// braces fill settled, sameFolder, folder and none in order, so {true, false, "", true} is a
// settled dry run with no folder.
Destination ResolveDestination(DestinationSource& s, bool write) {
  switch (s.Choice()) {
    case DestinationChoice::kNone:
      // Only a dry run goes without a destination.
      if (write) return {};
      return {true, false, "", true};
    case DestinationChoice::kDesktop: return UserFolderDestination(s.DesktopFolder(), u"デスクトップフォルダ", s);
    case DestinationChoice::kDocuments:
      return UserFolderDestination(s.DocumentsFolder(), u"マイドキュメントフォルダ", s);
    // There is no folder string here; Wanted uses each source's own path instead.
    case DestinationChoice::kSameFolder: return {true, true, ""};
    case DestinationChoice::kFixedFolder: {
      // A folder left blank names no folder; it must not become the root.
      const std::string typed = s.FixedFolder();
      const std::string d = typed.empty() ? "" : AddPathDelim(typed);
      // The folder is checked once, before the run starts, and the message shows it with its
      // delimiter added.
      if (d.empty() || !IsDirectory(d)) {
        s.ShowMessage(JString(kFolderMissing) + u"\r\n" + FromUtf8(d));
        return {};
      }
      return {true, false, d};
    }
    case DestinationChoice::kAskFolder: {
      std::string folder;
      // A cancelled dialog leaves the destination unsettled; an accepted one is used as returned.
      if (!s.AskFolder(&folder)) return {};
      return {true, false, folder};
    }
  }
  return {};
}

// The arrow line, the result word and the salvage line, counted in sum
// (dst "" with wanted "": a dry run without a destination); then the
// report to the listener and to the file's watch.
void FinishFile(RunListener& listener, size_t i, const std::string& src, const std::string& dst,
                const std::string& wanted, const JString& result, const FileOutcome& o, FileWatch* watch,
                RunSummary& sum) {
  // The arrow names the file actually written, settled only now.
  const std::string final = o.written.empty() ? dst : o.written;
  listener.LogAdd(u"→ " + (final.empty() && wanted.empty() ? JString(kNoDestination) : FromUtf8(final)));
  listener.LogAdd(u"\u3000…… " + result);
  // Any word other than kConverted counts as a failure.
  const bool converted = result == kConverted;
  if (converted) ++sum.converted;
  else ++sum.failed;
  // Salvaged files carry a reason too, but only failures print it; salvage gets its own fixed
  // line.
  if (!converted && !o.why.empty()) listener.LogAdd(FailureLine(o.why));
  if (o.salvaged) {
    ++sum.salvaged;
    listener.LogAdd(kSalvaged);
  }
  // The report carries the final name, so the listener and the watch see a branch-numbered name
  // when one was taken.
  const FileReport report{i, src, final, converted, o.salvaged, o.why};
  listener.FileFinished(report);
  if (watch) watch->Finished(report);
}

// Converts each file only when the loop reaches it, on the calling thread, so Take returns a slot
// already done and synced.
class Inline : public Converter {
 public:
  Inline(jww::TJwwData& doc, const std::vector<Source>& files, ListenerGate& gate,
         const trim::ConversionOptions& options, bool destinationNone)
      : doc_(doc), files_(files), gate_(gate), options_(options), none_(destinationNone) {}

  bool StopsBefore(size_t) override {
    return gate_.Call([](RunListener& l) { return l.StopRequested(); });
  }

  Slot Take(size_t i, const std::string& dst) override {
    Slot s;
    s.done = s.synced = true;
    // A file that gets no name is not converted.
    if (dst.empty() && !none_) return s;
    s.watch = gate_.listener().Watch(files_[i]);
    // Progress goes through the gate, which drops it unless it is file i's turn.
    auto progress = [this, i](const trim::StageProgress& p) { gate_.Report(i, p); };
    // syncLater is false, so the output is closed before Take returns and SettleFile has no open
    // file to sync.
    ConvOptions options{options_, s.watch.get(), false};
    // Only sources found under a root folder need their subfolder made below the destination.
    options.makeFolder = !files_[i].root.empty();
    s.c = ConvertFile(doc_, files_[i].path, dst, options, progress);
    return s;
  }

 private:
  jww::TJwwData& doc_;
  const std::vector<Source>& files_;
  ListenerGate& gate_;
  const trim::ConversionOptions options_;
  const bool none_;
};

}  // namespace

// Both kinds of extracted image file are deleted before the data is freed, and the image binding
// is reset for the next file.
void JwwDataFree(jww::TJwwData& doc) {
  doc.BindImageDeleteGzFile();
  doc.BindImageDeleteNonGzFile();
  doc.DataFree();
  doc.BindImageInit();
}

Conversion ConvertFile(jww::TJwwData& doc, const std::string& src, const std::string& dst, const ConvOptions& options,
                       const trim::ProgressFn& progress) {
  Conversion c;
  // A non-.jww source returns an empty Conversion with no reason and leaves the document as it is;
  // SettleFile gives it kNotJwwExtension.
  if (LowerExt(src) != ".jww") return c;
  const bool write = options.conversion.write;
  // A file that fails the check gets SourceRefusal's reason when it finds one, else kNotReadable.
  if (!jww::TJwwData::FileCheck(src)) {
    c.why = SourceRefusal(src);
    if (c.why.empty()) c.why = {ReasonCode::kNotReadable};
    JwwDataFree(doc);
    return c;
  }
  // Written under a temporary name as it is made; it gets its own name when
  // its turn comes, and is removed when the conversion fails.
  jww::JwwOut out;
  std::string tmp;
  if (write) {
    if (options.makeFolder && !platform::Fs().DirectoryExists(FolderPart(dst)))
      platform::Fs().CreateFolders(FolderPart(dst));
    tmp = TempOutputName(dst);
    // If the temporary file cannot be created, the conversion ends as a write failure before
    // anything is read.
    if (!out.CreateExclusive(tmp)) {
      c.writeError = out.Error();
      c.why = WriteFailure(c.writeError);
      JwwDataFree(doc);
      return c;
    }
  }
  // Images are extracted only when writing; after the conversion the flag is set back to true,
  // whatever happened.
  doc.ExtractImages = write;
  try {
    // A damaged file is still converted with what was read; a drawing
    // without its blocks is not the drawing, so a refused explosion fails.
    const trim::ConversionResult r =
        trim::ConvertDrawing(doc, trim::DrawingSource{src}, &out, options.conversion, progress, options.observer);
    c.whole = r.whole;
    c.readStop = doc.ReadError;
    // A refusal caused by the source changing while it was read is reported with the read stop;
    // any other refusal is translated from the trim's refusal.
    if (r.outcome == trim::Outcome::kRefused) {
      c.why = doc.SourceChanged ? Reason(ReasonCode::kSourceChanged, doc.ReadError) : FromRefusal(r.refusal);
    } else if (r.outcome == trim::Outcome::kWriteFailed) {
      c.writeError = doc.FileOutError;
      c.why = WriteFailure(c.writeError);
    } else if (write) {
      // On success, the still-open file is either handed on for another thread to sync or closed
      // now; setting c.tmp marks the output as kept.
      if (options.syncLater) c.unsynced = out.Detach();
      else out.Close();
      c.tmp = tmp;
    } else {
      // Without writing, dryRun lets SettleFile count the file as converted.
      c.dryRun = true;
    }
  } catch (const jww::JwwIoError&) {
    c.writeError = out.Error();  // the final flush or the sync
    c.why = WriteFailure(c.writeError);
  } catch (const std::exception& e) {
    // One drawing that cannot be trimmed must not end the whole batch.
    c.why = Reason(ReasonCode::kTrimFailed, std::string(e.what()));
  }
  // c.tmp is set only on success, so every failure after the temporary file was made abandons and
  // deletes it.
  if (write && c.tmp.empty()) {
    out.Abandon();
    platform::Fs().DeleteFile(tmp);
  }
  doc.ExtractImages = true;
  if (options.observer) options.observer->Released();
  JwwDataFree(doc);
  return c;
}

// A named output is whole even after a power cut: it goes to the disk
// before it gets its name.
bool SyncOutput(Conversion& c) {
  // A null unsynced means no file is pending: an inline run, a dry run or a failure.
  if (!c.unsynced) return true;
  bool ok = c.unsynced->Sync();
  // Close runs even when Sync failed, and either failure fails the file.
  ok = c.unsynced->Close() && ok;
  if (!ok) {
    c.writeError = c.unsynced->error;
    c.why = WriteFailure(c.writeError);
  }
  c.unsynced.reset();
  return ok;
}

// The checks run in order: wrong extension, no name left, conversion failure, dry run, failed late
// sync, then naming. The first that applies decides.
JString SettleFile(const std::string& src, const std::string& dst, const std::string& wanted, Conversion& c,
                   OutputNames* names, FileOutcome* outcome) {
  FileOutcome o;
  bool written = false;
  if (LowerExt(src) != ".jww") {
    o.why = {ReasonCode::kNotJwwExtension};
  } else if (dst.empty() && !wanted.empty()) {
    o.why = {ReasonCode::kBranchesTaken};
  } else if (!c.why.empty()) {
    o.why = c.why;
  } else if (c.dryRun) {
    written = true;  // a dry run stops before the writing
  } else if (!c.tmp.empty() && !SyncOutput(c)) {
    o.why = c.why;
  } else if (!c.tmp.empty()) {
    // Named without replacing anything.
    platform::IoErr err = platform::IoErr::kNone;
    // With no wanted name, branch numbers are sought from dst itself.
    const std::string& want = wanted.empty() ? dst : wanted;
    // PlaceOutput returns the name actually given, empty on failure with err set.
    o.written = PlaceOutput(c.tmp, dst, want, &err, names);
    c.tmp.clear();
    written = !o.written.empty();
    // The source's own name fits; it is the branch number that does not.
    if (!written && err == platform::IoErr::kNameTooLong && dst != want) o.why = {ReasonCode::kNoRoomForBranch};
    else if (!written) o.why = WriteFailure(err);
  }
  // On every path, an open unsynced file is dropped and a temporary output never named is deleted.
  c.unsynced.reset();
  if (!c.tmp.empty()) platform::Fs().DeleteFile(c.tmp);  // no name for it
  c.tmp.clear();
  // An output written from a partly read source, dry runs included, is still converted but marked
  // salvaged with where the read stopped.
  if (written && !c.whole) {
    o.salvaged = true;
    o.why = Reason(ReasonCode::kSalvaged, c.readStop);
  }
  if (outcome) *outcome = o;
  return written ? kConverted : kFailed;
}

JString RunProc1(jww::TJwwData& doc, const std::string& src, const std::string& dst, const trim::ProgressFn& progress,
                 FileOutcome* outcome, const std::string& wanted, const ConvOptions& options) {
  Conversion c;
  // An empty dst skips the conversion but still empties the document for .jww sources; SettleFile
  // decides the result word.
  if (!dst.empty()) c = ConvertFile(doc, src, dst, options, progress);
  else if (LowerExt(src) == ".jww") JwwDataFree(doc);
  return SettleFile(src, dst, wanted, c, nullptr, outcome);
}

// The lock is held while current_ and the turn are set, so a Report that passes the turn check
// then reads the complete current_.
void ListenerGate::Begin(size_t i, const std::string& src, const std::string& dst) {
  std::lock_guard lock(m_);
  listener_.LogAdd(FromUtf8(src));
  current_ = RunProgress{i, files_, RunStage::kFileBegun, 0, 0, src, dst};
  listener_.Progress(current_);
  turn_ = i;
}

void ListenerGate::Report(size_t i, const trim::StageProgress& p) {
  // The turn is checked without the lock as a quick filter, dropping reports for any other file,
  // such as those from workers running ahead.
  if (turn_.load() != i) return;
  std::lock_guard lock(m_);
  RunProgress r = current_;
  // Any stage other than reading or exploding is reported as testing.
  r.stage = p.stage == trim::Stage::kReading     ? RunStage::kReading
            : p.stage == trim::Stage::kExploding ? RunStage::kExploding
                                                 : RunStage::kTesting;
  r.done = p.done;
  r.total = p.total;
  listener_.Progress(r);
}

std::unique_ptr<Converter> InlineConverter(jww::TJwwData& doc, const std::vector<Source>& files, ListenerGate& gate,
                                           const trim::ConversionOptions& options, bool destinationNone) {
  return std::make_unique<Inline>(doc, files, gate, options, destinationNone);
}

std::string RunStart::Output(const std::string& wanted) { return dest.none ? "" : names.Unique(wanted); }

std::vector<std::string> RunStart::Wanted(const std::vector<Source>& files) const {
  std::vector<std::string> wanted;
  wanted.reserve(files.size());
  std::set<std::string> cleaned;  // folders cleared of stale temporary outputs
  for (const Source& src : files) {
    if (dest.none) {
      wanted.emplace_back();
      continue;
    }
    // In a fixed folder, the source's place in its tree goes between the destination folder and
    // the file name.
    wanted.push_back(dest.sameFolder ? src.path : dest.folder + PlaceOf(src) + FileNamePart(src.path));
    // insert().second is true only when a folder first appears, so each folder is cleaned once.
    if (cleaned.insert(FolderPart(wanted.back())).second) RemoveStaleTempOutputs(FolderPart(wanted.back()));
  }
  return wanted;
}

RunStart StartRun(const std::vector<Source>& FList, DestinationSource& destination, RunListener& listener,
                  const RunOptions& options) {
  RunStart r;
  // An empty list returns an unstarted run without asking for a destination.
  if (FList.empty()) return r;
  r.dest = ResolveDestination(destination, options.conversion.write);
  // While unsettled, no settings are saved and the log is not cleared.
  if (!r.dest.settled) return r;
  r.started = true;
  destination.SaveSettings();
  listener.LogClear();
  return r;
}

JString FailureLine(const Reason& why) { return u"\u3000※" + JapaneseReasonText(why); }

JString SkipLine(const SkippedItem& item) {
  return FromUtf8(item.path) + u"\u3000…… スキップ（" + JapaneseReasonText(item.why) + u"）";
}

namespace {

// Each skipped item is logged, told to the listener and counted.
void LogSkips(const std::vector<SkippedItem>& skipped, RunListener& listener, RunSummary& sum) {
  for (const SkippedItem& item : skipped) {
    listener.LogAdd(SkipLine(item));
    listener.Skipped(item);
    ++sum.skipped;
  }
}

}  // namespace

RunSummary RunProc(jww::TJwwData& doc, const std::vector<Source>& FList, DestinationSource& destination,
                   RunListener& listener, const RunOptions& options) {
  // A bare list becomes a pickup with no skipped items.
  return RunProc(doc, Pickup{FList, {}}, destination, listener, options);
}

RunSummary RunProc(jww::TJwwData& doc, const Pickup& pickup, DestinationSource& destination, RunListener& listener,
                   const RunOptions& options) {
  RunSummary sum;
  if (pickup.files.empty()) {
    // Only items passed over: they are told, and no run starts.
    if (pickup.skipped.empty()) return sum;
    listener.LogClear();
    LogSkips(pickup.skipped, listener, sum);
    listener.RunEnded(sum);
    return sum;
  }
  RunStart run = StartRun(pickup.files, destination, listener, options);
  if (!run.started) return sum;
  sum.started = true;
  Pickup kept;
  // Sources inside the destination are left out only when outputs go into a tree below a
  // destination folder. It works on a copy, so the caller's pickup stays as given.
  const bool treeInDestination =
      !run.dest.sameFolder && !run.dest.none &&
      std::any_of(pickup.files.begin(), pickup.files.end(), [](const Source& s) { return !s.root.empty(); });
  if (treeInDestination) {
    kept = pickup;
    LeaveOutOutputFolders(kept, run.dest.folder);
  }
  const Pickup& p = treeInDestination ? kept : pickup;
  LogSkips(p.skipped, listener, sum);
  const std::vector<Source>& FList = p.files;
  // The wanted names first, in list order: their folders are cleared of
  // stale temporary outputs before any output is written into them.
  const std::vector<std::string> wanted = run.Wanted(FList);
  ListenerGate gate(listener, FList.size());
  // jobs is clamped between 1 and the file count: for example 8 jobs over 3 files gives 3, and 0
  // gives 1.
  const int jobs = std::clamp<int>(options.jobs, 1, static_cast<int>(std::max<size_t>(1, FList.size())));
  std::unique_ptr<Converter> converter =
      jobs == 1 ? InlineConverter(doc, FList, gate, options.conversion, run.dest.none)
                : WorkerConverter(FList, wanted, gate, jobs, options.conversion, doc.BindImageFolder.get());
  for (size_t i = 0; i < FList.size(); ++i) {
    // A stop ends the loop before file i; later files are neither named nor logged.
    if (converter->StopsBefore(i)) {
      gate.Call([](RunListener& l) { l.LogAdd(kEscStop); });
      sum.stopped = true;
      break;
    }
    const std::string& src = FList[i].path;
    // Names are given here, in list order, so branch numbers follow the list whatever order the
    // workers finish in.
    const std::string dst = run.Output(wanted[i]);
    gate.Begin(i, src, dst);
    Slot s = converter->Take(i, dst);
    FileOutcome o;
    const JString result = SettleFile(src, dst, wanted[i], s.c, &run.names, &o);
    // FinishFile runs under the gate's lock because workers may be reporting progress at the same
    // time.
    gate.Call([&](RunListener& l) { FinishFile(l, i, src, dst, wanted[i], result, o, s.watch.get(), sum); });
    // The watch is released after the report and before Advance lets the converter move on.
    s.watch.reset();
    converter->Advance(i);
  }
  // Finish runs after a stop as well, and the converter is destroyed before RunEnded is told.
  converter->Finish();
  converter.reset();
  listener.RunEnded(sum);
  return sum;
}

}  // namespace shell
