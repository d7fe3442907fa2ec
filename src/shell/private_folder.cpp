/*
 * Checks that new files can be made in the folder by creating a probe file exclusively, then
 * closing and deleting it.
 */
#include "shell/private_folder.h"

#include <random>

#include "platform/file_system.h"
#include "shell/output_naming.h"

namespace shell {

bool FolderWritable(const std::string& folder) {
  std::random_device rd;
  // The process id plus a random number keeps concurrent probes apart, and the exclusive create
  // fails rather than reuse an entry already there.
  std::string probe = AddPathDelim(folder) + ".orvantis-probe-" + std::to_string(platform::CurrentProcessId()) + "-" +
                      std::to_string(rd());
  auto f = platform::Fs().CreateExclusive(probe, nullptr);
  if (!f) return false;
  f->Close();
  platform::Fs().DeleteFile(probe);
  return true;
}

}  // namespace shell
