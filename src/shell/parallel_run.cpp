#include "shell/parallel_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "jww/strings.h"
#include "platform/file_system.h"
#include "shell/batch_steps.h"
#include "shell/debris.h"
#include "platform/private_folder.h"

namespace shell {

using jww::FromUtf8;

namespace {

// A key for the names an output may take in its folder: the wanted name
// itself and its branch names "base~n.ext" all give the key of the wanted
// name (case folded where the system folds it).
std::string NameKey(const std::string& path) {
  std::string name = FileNamePart(path);
  const std::string ext = LowerExt(path);
  std::string base = name.substr(0, name.size() - ext.size());
  std::string key = FolderPart(path) + '\n' + base + ext;
#ifdef _WIN32
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
#endif
  return key;
}

// base~n.ext as base.ext; "" for a name with no branch number.
std::string WithoutBranch(const std::string& path) {
  const std::string ext = LowerExt(path);
  const std::string stem = path.substr(0, path.size() - ext.size());
  const size_t tilde = stem.rfind('~');
  if (tilde == std::string::npos || tilde + 1 == stem.size() || tilde < FolderPart(path).size()) return "";
  for (size_t k = tilde + 1; k < stem.size(); ++k)
    if (stem[k] < '0' || stem[k] > '9') return "";
  return stem.substr(0, tilde) + ext;
}

// For each file: whether its source may be the output of an earlier file in
// the list (its wanted name, or a branch of it, in its folder). Such a
// source is read only once the earlier files are named, as one file after
// the other would find it.
std::vector<bool> SourcesMadeEarlier(const std::vector<Source>& files, const std::vector<std::string>& wanted) {
  std::unordered_set<std::string> outputs;
  std::vector<bool> held(files.size(), false);
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string plain = WithoutBranch(files[k].path);
    held[k] = outputs.contains(NameKey(files[k].path)) || (!plain.empty() && outputs.contains(NameKey(plain)));
    outputs.insert(NameKey(wanted[k]));
  }
  return held;
}

class Jobs {
 public:
  Jobs(const std::vector<Source>& files, const std::vector<std::string>& wanted, ListenerGate& gate, int jobs,
       const trim::ConversionOptions& options)
      : files_(files),
        wanted_(wanted),
        gate_(gate),
        jobs_(static_cast<size_t>(jobs)),
        slots_(files.size()),
        held_(SourcesMadeEarlier(files, wanted)),
        options_(options) {
    // Enough conversions ahead to keep every worker busy while the files in
    // turn are named; each one ahead holds only a temporary output.
    granted_ = std::min(files_.size(), 2 * jobs_);
  }

  void Worker(std::shared_ptr<platform::Folder> imageFolder) {
    jww::TJwwData doc;
    doc.BindImageFolder = std::move(imageFolder);
    for (;;) {
      size_t i;
      {
        std::unique_lock lock(m_);
        // Idle, not gone, once every file is taken: a file out of room may
        // be converted again.
        auto canTake = [&] { return next_ < granted_ && (!held_[next_] || named_ >= next_); };
        cv_.wait(lock, [&] { return canTake() || stopping_; });
        if (!canTake()) return;
        i = next_++;
      }
      Slot s = Convert(doc, i);
      {
        std::lock_guard lock(m_);
        s.done = true;
        s.synced = !s.c.unsynced;
        if (!s.synced) toSync_.push_back(i);
        slots_[i] = std::move(s);
      }
      cv_.notify_all();
    }
  }

  // Puts the outputs on the disk as the workers finish them (each before
  // its turn to be named comes), so that a worker goes on to its next file
  // instead of waiting for the disk.
  void Syncer() {
    for (;;) {
      size_t i;
      Conversion c;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return !toSync_.empty() || syncerDone_; });
        if (toSync_.empty()) return;
        i = toSync_.front();
        toSync_.pop_front();
        c.unsynced = std::move(slots_[i].c.unsynced);
      }
      const bool ok = SyncOutput(c);
      {
        std::lock_guard lock(m_);
        if (!ok) slots_[i].c.why = c.why;
        slots_[i].synced = true;
      }
      cv_.notify_all();
    }
  }

  // Once the workers are done: the syncer finishes what is queued and ends.
  void EndSyncer() {
    {
      std::lock_guard lock(m_);
      syncerDone_ = true;
    }
    cv_.notify_all();
  }

  // The main thread's side: file i's turn has come. False when the run stops
  // before it.
  bool StopsBefore(size_t i) {
    std::lock_guard lock(m_);
    if (!stopping_ && gate_.Call([](RunListener& l) { return l.StopRequested(); })) {
      stopping_ = true;
      granted_ = next_;  // the files in progress finish; no more start
    }
    if (stopping_) cv_.notify_all();
    return stopping_ && i >= next_;
  }

  Slot Await(size_t i) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return slots_[i].done && slots_[i].synced; });
    // Out of room while later files were being written too: one file after
    // the other would have had their room, so it is converted again alone,
    // the later files after it anew.
    if (slots_[i].c.writeError == platform::IoErr::kNoSpace && next_ > i + 1 && !stopping_) {
      granted_ = i + 1;
      cv_.wait(lock, [&] {
        for (size_t k = i + 1; k < next_; ++k)
          if (!slots_[k].done || !slots_[k].synced) return false;
        return true;
      });
      for (size_t k = i; k < next_; ++k) Forget(slots_[k]);
      next_ = i;
      cv_.notify_all();
      cv_.wait(lock, [&] { return slots_[i].done && slots_[i].synced; });
    }
    return std::move(slots_[i]);
  }

  void Advance(size_t i) {
    {
      std::lock_guard lock(m_);
      named_ = i + 1;
      if (!stopping_) granted_ = std::min(files_.size(), i + 1 + 2 * jobs_);
    }
    cv_.notify_all();
  }

  void Finish() {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
      granted_ = next_;
    }
    cv_.notify_all();
  }

  // Temporary outputs of files that never got their turn.
  void DropUnnamed() {
    for (Slot& s : slots_) Forget(s);
  }

 private:
  // A conversion done ahead that will not be named: its output and what
  // its observer made go.
  static void Forget(Slot& s) {
    s.c.unsynced.reset();
    if (s.done && !s.c.tmp.empty()) platform::Fs().DeleteFile(s.c.tmp);
    if (s.watch) s.watch->Discard();
    s = Slot{};
  }

  Slot Convert(jww::TJwwData& doc, size_t i) {
    Slot s;
    try {
      s.watch = gate_.listener().Watch(files_[i]);
      auto progress = [this, i](const trim::StageProgress& p) { gate_.Report(i, p); };
      ConvOptions options{options_, s.watch.get(), true};
      options.makeFolder = !files_[i].root.empty();
      s.c = ConvertFile(doc, files_[i].path, wanted_[i], options, progress);
    } catch (const std::exception& e) {
      s.c = Conversion{};
      s.c.why = Reason(ReasonCode::kTrimFailed, std::string(e.what()));
    }
    return s;
  }

  const std::vector<Source>& files_;
  const std::vector<std::string>& wanted_;
  ListenerGate& gate_;
  const size_t jobs_;
  std::vector<Slot> slots_;
  const std::vector<bool> held_;
  const trim::ConversionOptions options_;
  std::mutex m_;
  std::condition_variable cv_;
  size_t next_ = 0, granted_ = 0;
  size_t named_ = 0;  // the files named so far
  bool stopping_ = false;
  std::deque<size_t> toSync_;
  bool syncerDone_ = false;
};

// The workers' image folders inside the run's own, removed when the run
// ends (after the workers let go of them).
class WorkerFolders {
 public:
  WorkerFolders(platform::Folder* run, int jobs) : run_(run) {
    for (int k = 0; k < jobs; ++k)
      folders_.push_back(run ? std::shared_ptr<platform::Folder>(run->MakeFolder(Name(k))) : nullptr);
  }
  ~WorkerFolders() {
    for (size_t k = 0; k < folders_.size(); ++k) {
      if (!folders_[k]) continue;
      ClearRunFolder(*folders_[k]);
      folders_[k].reset();
      run_->RemoveFolder(Name(k));
    }
  }
  const std::shared_ptr<platform::Folder>& operator[](size_t k) const { return folders_[k]; }

 private:
  static std::string Name(size_t k) { return "job" + std::to_string(k); }
  platform::Folder* run_;
  std::vector<std::shared_ptr<platform::Folder>> folders_;
};

// The workers and the syncers of one run, ended by Finish.
class Workers : public Converter {
 public:
  Workers(const std::vector<Source>& files, const std::vector<std::string>& wanted, ListenerGate& gate, int jobs,
          const trim::ConversionOptions& options, platform::Folder* imageFolder)
      : folders_(imageFolder, jobs), work_(files, wanted, gate, jobs, options) {
    for (int k = 0; k < jobs; ++k) workers_.emplace_back([this, k] { work_.Worker(folders_[static_cast<size_t>(k)]); });
    // Several outputs on their way to the disk at once: the file system then
    // commits them together instead of one flush each.
    for (int k = 0; k < std::clamp(2 * jobs, 2, 8); ++k) syncers_.emplace_back([this] { work_.Syncer(); });
  }
  ~Workers() override { Finish(); }

  bool StopsBefore(size_t i) override { return work_.StopsBefore(i); }
  Slot Take(size_t i, const std::string&) override { return work_.Await(i); }
  void Advance(size_t i) override { work_.Advance(i); }
  void Finish() override {
    if (finished_) return;
    finished_ = true;
    work_.Finish();
    for (std::thread& t : workers_) t.join();
    work_.EndSyncer();
    for (std::thread& t : syncers_) t.join();
    work_.DropUnnamed();
  }

 private:
  WorkerFolders folders_;
  Jobs work_;
  std::vector<std::thread> workers_, syncers_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Converter> WorkerConverter(const std::vector<Source>& files, const std::vector<std::string>& wanted,
                                           ListenerGate& gate, int jobs, const trim::ConversionOptions& options,
                                           platform::Folder* imageFolder) {
  return std::make_unique<Workers>(files, wanted, gate, std::max(jobs, 1), options, imageFolder);
}

}  // namespace shell
