#include "shell/temp_folder.h"

#include <random>

#include "platform/file_system.h"
#include "shell/debris.h"
#include "shell/output_naming.h"
#include "platform/private_folder.h"

namespace shell {

namespace {

// A file can be made in the folder (tried, not guessed from permission
// bits, which say nothing about read-only media or access lists).
bool Writable(platform::Folder& f) {
  std::random_device rd;
  const std::string probe =
      ".orvantis-probe-" + std::to_string(platform::CurrentProcessId()) + "-" + std::to_string(rd());
  auto file = f.CreateExclusive(probe, nullptr);
  if (!file) return false;
  file->Close();
  f.DeleteFile(probe);
  return true;
}

std::string FolderName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && (p.back() == '/' || p.back() == platform::kDelim)) p.pop_back();
  return FileNamePart(p);
}

}  // namespace

std::string ExecutableFolder() { return FolderPart(platform::Fs().ExecutablePath()); }

std::unique_ptr<platform::Folder> MakeTempFolder(const std::string& exeFolder) {
  if (!exeFolder.empty()) {
    auto beside = platform::OpenPrivateFolder(AddPathDelim(exeFolder) + "TEMP", true);
    if (beside && Writable(*beside)) return beside;
  }
  // A system-wide install: the user's own cache, never a fixed shared path.
  const std::string cache = platform::UserCacheFolder();
  if (!cache.empty())
    if (auto temp = platform::OpenPrivateFolder(cache + "TEMP", true)) return temp;
  const std::string fresh = platform::FreshPrivateFolder();
  return fresh.empty() ? nullptr : platform::OpenPrivateFolder(fresh, false);
}

std::unique_ptr<platform::Folder> MakeRunFolder(platform::Folder& temp) {
  return platform::MakeFreshFolder(temp, "run-" + std::to_string(platform::CurrentProcessId()) + "-");
}

void RemoveTempFolderIfEmpty(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && (f.back() == '/' || f.back() == platform::kDelim)) f.pop_back();
  platform::Fs().RemoveEmptyFolder(f);  // a folder with anything left in it stays
}

RunImageFolder::RunImageFolder(const std::string& exeFolder) {
  // Another run that ends removes the temporary folder when it finds it
  // empty, which it may do between this run's opening of it and the making
  // of its own folder inside; opening both again wins that race.
  for (int attempt = 0; attempt < 50 && !run_; ++attempt) {
    temp_ = MakeTempFolder(exeFolder);
    if (!temp_) return;
    RemoveDeadRunFolders(*temp_);
    run_ = MakeRunFolder(*temp_);
  }
  if (run_) runName_ = FolderName(run_->Path());
}

RunImageFolder::~RunImageFolder() {
  if (!temp_) return;
  if (run_) {
    ClearRunFolder(*run_);
    run_.reset();
    temp_->RemoveFolder(runName_);
  }
  const std::string temp = temp_->Path();
  temp_.reset();  // let go of it first: a folder held open is not removed
  RemoveTempFolderIfEmpty(temp);
}

}  // namespace shell
