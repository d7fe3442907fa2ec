#include "shell/batch_run.h"

#include <exception>
#include <set>

#include "jww/strings.h"
#include "shell/batch_steps.h"
#include "shell/debris.h"
#include "shell/failure_reason.h"
#include "shell/output_file.h"
#include "shell/output_naming.h"
#include "jww/stream.h"
#include "platform/file_system.h"
#include "trim/conversion.h"

namespace shell {

using jww::FromUtf8;
using jww::ToUtf8;

namespace {

Destination UserFolderDestination(const std::string& folder, const char16_t* what, BatchHost& host) {
  if (folder.empty()) {
    host.ShowMessage(JString(what) + u"が見つかりません。");
    return {};
  }
  return {true, false, AddPathDelim(folder)};
}

Destination ResolveDestination(BatchHost& host) {
  if (!host.SettlesDestination()) return {true, false, "", true};
  if (host.OptionChecked(0)) return UserFolderDestination(host.DesktopFolder(), u"デスクトップフォルダ", host);
  if (host.OptionChecked(1)) return UserFolderDestination(host.DocumentsFolder(), u"マイドキュメントフォルダ", host);
  if (host.OptionChecked(2)) return {true, true, ""};
  if (host.OptionChecked(3)) {
    // A folder left blank names no folder; it must not become the root.
    const JString typed = host.EditFl1Text();
    std::string d = typed.empty() ? "" : AddPathDelim(ToUtf8(typed));
    if (d.empty() || !IsDirectory(d)) {
      host.ShowMessage(JString(kFolderMissing) + u"\r\n" + FromUtf8(d));
      return {};
    }
    return {true, false, d};
  }
  if (!host.BrowseForFolder2()) return {};
  return {true, false, ToUtf8(host.LabelPreFolderText())};
}

}  // namespace

void JwwDataFree(jww::TJwwData& doc) {
  doc.BindImageDeleteGzFile();
  doc.BindImageDeleteNonGzFile();
  doc.DataFree();
  doc.BindImageInit();
}

Conversion ConvertFile(jww::TJwwData& doc, const std::string& src, const std::string& dst, const trim::StatusFn& status,
                       const ConvOptions& options) {
  Conversion c;
  if (LowerExt(src) != ".jww") return c;
  if (!jww::TJwwData::FileCheck(src)) {
    c.why = SourceRefusal(src);
    if (c.why.empty()) c.why = "not a JWW drawing this program reads";
    JwwDataFree(doc);
    return c;
  }
  // Written under a temporary name as it is made; it gets its own name when
  // its turn comes, and is removed when the conversion fails.
  jww::JwwOut out;
  std::string tmp;
  if (options.write) {
    tmp = TempOutputName(dst);
    if (!out.CreateExclusive(tmp)) {
      c.writeError = out.Error();
      c.why = WriteFailure(c.writeError);
      JwwDataFree(doc);
      return c;
    }
  }
  doc.ExtractImages = options.write;
  try {
    // A damaged file is still converted with what was read; a drawing
    // without its blocks is not the drawing, so a refused explosion fails.
    const trim::ConversionResult r =
        trim::ConvertDrawing(doc, trim::DrawingSource{src}, options.write ? &out : nullptr, status, options.observer);
    c.whole = r.whole;
    c.readError = doc.ReadError;
    if (r.outcome == trim::Outcome::kRefused) {
      c.why = r.why;
    } else if (r.outcome == trim::Outcome::kWriteFailed) {
      c.writeError = doc.FileOutError;
      c.why = WriteFailure(c.writeError);
    } else if (options.write) {
      if (options.syncLater) c.unsynced = out.Detach();
      else out.Close();
      c.tmp = tmp;
    } else {
      c.dryRun = true;
    }
  } catch (const jww::JwwIoError&) {
    c.writeError = out.Error();  // the final flush or the sync
    c.why = WriteFailure(c.writeError);
  } catch (const std::exception& e) {
    // One drawing that cannot be trimmed must not end the whole batch.
    c.why = std::string("trimming failed: ") + e.what();
  }
  if (options.write && c.tmp.empty()) {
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
  if (!c.unsynced) return true;
  bool ok = c.unsynced->Sync();
  ok = c.unsynced->Close() && ok;
  if (!ok) {
    c.writeError = c.unsynced->error;
    c.why = WriteFailure(c.writeError);
  }
  c.unsynced.reset();
  return ok;
}

JString SettleFile(const std::string& src, const std::string& dst, const std::string& wanted, Conversion& c,
                   OutputNames* names, FileOutcome* outcome) {
  FileOutcome o;
  bool written = false;
  if (LowerExt(src) != ".jww") {
    o.why = "not a .jww file";
  } else if (dst.empty() && !wanted.empty()) {
    o.why = "every branch number of the output's name is taken";
  } else if (!c.why.empty()) {
    o.why = c.why;
  } else if (c.dryRun) {
    written = true;  // a dry run stops before the writing
  } else if (!c.tmp.empty() && !SyncOutput(c)) {
    o.why = c.why;
  } else if (!c.tmp.empty()) {
    // Named without replacing anything.
    platform::IoErr err = platform::IoErr::kNone;
    const std::string& want = wanted.empty() ? dst : wanted;
    o.written = PlaceOutput(c.tmp, dst, want, &err, names);
    c.tmp.clear();
    written = !o.written.empty();
    // The source's own name fits; it is the branch number that does not.
    if (!written && err == platform::IoErr::kNameTooLong && dst != want)
      o.why = "the name is too long to take a branch number (~n)";
    else if (!written) o.why = WriteFailure(err);
  }
  c.unsynced.reset();
  if (!c.tmp.empty()) platform::Fs().DeleteFile(c.tmp);  // no name for it
  c.tmp.clear();
  if (written && !c.whole) {
    o.salvaged = true;
    o.why = "the source is damaged (" + (c.readError.empty() ? std::string("its read stopped early") : c.readError) +
            "); only what was read is saved";
  }
  if (outcome) *outcome = o;
  return written ? kConverted : kFailed;
}

JString RunProc1(jww::TJwwData& doc, const std::string& src, const std::string& dst, const trim::StatusFn& status,
                 FileOutcome* outcome, const std::string& wanted, const ConvOptions& options) {
  Conversion c;
  if (!dst.empty()) c = ConvertFile(doc, src, dst, status, options);
  else if (LowerExt(src) == ".jww") JwwDataFree(doc);
  return SettleFile(src, dst, wanted, c, nullptr, outcome);
}

void BeginFile(BatchHost& host, const std::string& src, const std::string& dst) {
  const JString usrc = FromUtf8(src);
  host.LogAdd(usrc);
  host.SetStatus(kSaving + usrc + u" → " + FromUtf8(dst));
}

std::string LogFile(BatchHost& host, const std::string& dst, const std::string& wanted, const JString& result,
                    const FileOutcome& o, RunSummary& sum) {
  // The arrow names the file actually written, settled only now.
  const std::string final = o.written.empty() ? dst : o.written;
  host.LogAdd(u"→ " + (final.empty() && wanted.empty() ? JString(kNoDestination) : FromUtf8(final)));
  host.LogAdd(u"\u3000…… " + result);
  if (result == kConverted) ++sum.converted;
  else ++sum.failed;
  if (o.salvaged) {
    ++sum.salvaged;
    host.LogAdd(kSalvaged);
  }
  if (!o.why.empty()) host.FileDetail(o.why);
  return final;
}

std::string RunStart::Output(const std::string& wanted) { return dest.none ? "" : names.Unique(wanted); }

std::string RunStart::Wanted(const std::string& src) {
  if (dest.none) return "";
  std::string wanted = dest.sameFolder ? src : dest.folder + FileNamePart(src);
  if (cleaned.insert(FolderPart(wanted)).second) RemoveStaleTempOutputs(FolderPart(wanted));
  return wanted;
}

RunStart StartRun(const std::vector<std::string>& FList, BatchHost& host) {
  RunStart r;
  if (FList.empty()) return r;
  r.dest = ResolveDestination(host);
  if (!r.dest.settled) return r;
  r.started = true;
  host.SaveSettings();
  host.LogClear();
  return r;
}

void EndRun(BatchHost& host) {
  host.SetStatus(u"");
  host.ShowLogPage();
}

RunSummary RunProc(jww::TJwwData& doc, const std::vector<std::string>& FList, BatchHost& host) {
  RunSummary sum;
  RunStart run = StartRun(FList, host);
  if (!run.started) return sum;
  sum.started = true;
  auto status = [&host](const JString& s) { host.SetStatus(s); };
  for (size_t i = 0; i < FList.size(); ++i) {
    if (host.EscapeDown()) {
      host.LogAdd(kEscStop);
      sum.stopped = true;
      break;
    }
    const std::string& src = FList[i];
    const std::string wanted = run.Wanted(src);
    const std::string dst = run.Output(wanted);
    BeginFile(host, src, dst);
    ConvOptions options{host.FileObserver(src, dst), host.WritesOutputs()};
    Conversion c;
    if (!dst.empty() || run.dest.none) c = ConvertFile(doc, src, dst, status, options);
    FileOutcome o;
    JString result = SettleFile(src, dst, wanted, c, &run.names, &o);
    host.FileFinished(src, LogFile(host, dst, wanted, result, o, sum), result);
  }
  EndRun(host);
  return sum;
}

}  // namespace shell
