// Where extracted images of the drawing being converted are kept.
#pragma once

#include <memory>
#include <string>

#include "platform/folder.h"

namespace shell {

// The folder of the running executable, with a trailing delimiter.
std::string ExecutableFolder();
// "TEMP" beside the executable, or, when that folder cannot be written (a
// system-wide install) or its TEMP is not private, one in the user's cache
// folder, or else a fresh one among the system's temporary files. Always a
// real folder of the user's that nobody else may write to: one that others
// could write to when found is not used at all, since anything may have
// been planted in it. nullptr when none can be had.
std::unique_ptr<platform::Folder> MakeTempFolder(const std::string& exeFolder = ExecutableFolder());
// A fresh folder of this run's own inside the temporary folder
// ("run-<pid>-<random>"), so that two runs never touch each other's images
// and no entry planted beforehand is ever used; nullptr when none can be
// made.
std::unique_ptr<platform::Folder> MakeRunFolder(platform::Folder& temp);
// Removes the folder when it is empty; anything left in it stays.
void RemoveTempFolderIfEmpty(const std::string& folder);

// The image folder of one run of a program: made at start, after clearing
// away the folders of runs that were killed; removed with its contents at
// the end, and the temporary folder too when nothing else is in it.
class RunImageFolder {
 public:
  explicit RunImageFolder(const std::string& exeFolder = ExecutableFolder());
  ~RunImageFolder();
  RunImageFolder(const RunImageFolder&) = delete;
  RunImageFolder& operator=(const RunImageFolder&) = delete;
  // This run's folder; nullptr when no private folder could be had (images
  // are then not extracted). Whoever shares it lets go of it before the end.
  const std::shared_ptr<platform::Folder>& folder() const { return run_; }
  // Its path with a trailing delimiter, "" without one.
  std::string path() const { return run_ ? run_->Path() : ""; }

 private:
  std::unique_ptr<platform::Folder> temp_;
  std::shared_ptr<platform::Folder> run_;
  std::string runName_;
};

}  // namespace shell
