// A scripted destination and listener for the batch run: the choice, the
// folders and the answers set by the test; everything the run does to its
// surroundings recorded in order.
#pragma once

#include <string>
#include <vector>

#include "jww/document.h"
#include "jww/strings.h"
#include "shell/batch_run.h"

namespace testutil {

class FakeRun : public shell::DestinationSource, public shell::RunListener {
 public:
  shell::DestinationChoice choice = shell::DestinationChoice::kDesktop;
  std::string fixedFolder;  // as typed
  std::string desktop, documents;
  bool askAccepts = true;
  std::string askChooses;  // the folder the dialog gives on acceptance
  int stopFromPoll = -1;   // the stop is asked for from this poll on (0 = first)

  // What the run did, one entry per call: "save", "clear", "log:…",
  // "status:…" (the text a report brings, or the empty text at the end),
  // "page", "message:…", "browse", "why:…".
  std::vector<std::string> events;
  std::vector<shell::RunProgress> reports;  // every progress report
  std::vector<shell::FileReport> files;     // every file's report

  shell::RunSummary Run(jww::TJwwData& doc, const std::vector<std::string>& paths,
                        const shell::RunOptions& options = {}) {
    return shell::RunProc(doc, shell::SourcesOf(paths), *this, *this, options);
  }

  shell::DestinationChoice Choice() const override { return choice; }
  std::string FixedFolder() const override { return fixedFolder; }
  std::string DesktopFolder() override { return desktop; }
  std::string DocumentsFolder() override { return documents; }
  bool AskFolder(std::string* folder) override {
    events.push_back("browse");
    if (askAccepts) *folder = askChooses;
    return askAccepts;
  }
  void ShowMessage(const shell::JString& t) override { events.push_back("message:" + jww::ToUtf8(t)); }
  void SaveSettings() override { events.push_back("save"); }

  void LogClear() override { events.push_back("clear"); }
  void LogAdd(const shell::JString& l) override { events.push_back("log:" + jww::ToUtf8(l)); }
  void Progress(const shell::RunProgress& p) override {
    reports.push_back(p);
    if (const auto text = shell::StatusText(p)) events.push_back("status:" + jww::ToUtf8(*text));
  }
  bool StopRequested() override { return stopFromPoll >= 0 && polls_++ >= stopFromPoll; }
  void FileFinished(const shell::FileReport& r) override {
    files.push_back(r);
    if (!r.why.empty()) events.push_back("why:" + shell::ReasonText(r.why));
  }
  void RunEnded(const shell::RunSummary&) override {
    events.push_back("status:");
    events.push_back("page");
  }

  // The log lines only, in order.
  std::vector<std::string> Log() const { return Only("log:"); }
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> r;
    for (const auto& e : events)
      if (e.starts_with(prefix)) r.push_back(e.substr(prefix.size()));
    return r;
  }

 private:
  int polls_ = 0;
};

}  // namespace testutil
