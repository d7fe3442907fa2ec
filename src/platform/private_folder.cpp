/*
 * Tests whether a folder takes new files by creating a probe file in it and deleting it again.
 */
#include "platform/private_folder.h"

#include <random>

#include "platform/file_system.h"

namespace platform {

bool FolderWritable(const std::string& folder) {
  std::random_device rd;
  std::string probe =
      WithDelim(folder) + ".orvantis-probe-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(rd());
  // Exclusive creation fails rather than open an existing file, and the process id and random
  // number make a clash with another name unlikely.
  auto f = Fs().CreateExclusive(probe, nullptr);
  if (!f) return false;
  f->Close();
  Fs().DeleteFile(probe);
  return true;
}

}  // namespace platform
