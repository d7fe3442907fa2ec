#include "shell/debris.h"

#include "platform/file_system.h"
#include "shell/output_file.h"
#include "shell/output_naming.h"

namespace shell {

namespace {

constexpr int64_t kDay = 24 * 60 * 60;

// The pid of a "run-<pid>" or "run-<pid>-<suffix>" name; 0 when the name is
// not one.
unsigned long RunFolderPid(const std::string& name) {
  if (!name.starts_with("run-")) return 0;
  size_t end = name.find('-', 4);
  if (end == std::string::npos) end = name.size();
  if (end == 4 || end > 14) return 0;
  unsigned long pid = 0;
  for (size_t i = 4; i < end; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + static_cast<unsigned long>(name[i] - '0');
  }
  return pid;
}

}  // namespace

void ClearRunFolder(platform::Folder& run) {
  platform::ClearFolder(run, [](const std::string& name) { return name.starts_with("job"); });
}

void RemoveDeadRunFolders(platform::Folder& temp) {
  for (const auto& e : temp.List()) {
    unsigned long pid = RunFolderPid(e.name);
    if (!e.folder || pid == 0 || pid == platform::CurrentProcessId() || platform::ProcessRuns(pid)) continue;
    if (auto run = temp.OpenFolder(e.name)) ClearRunFolder(*run);
    temp.RemoveFolder(e.name);
  }
}

void RemoveStaleTempOutputs(const std::string& folder) {
  std::string base = AddPathDelim(folder);
  for (const auto& e : platform::Fs().ListFolder(base))
    if (!e.folder && IsTempOutputName(e.name) && e.ageSeconds > kDay) platform::Fs().DeleteFile(base + e.name);
}

}  // namespace shell
