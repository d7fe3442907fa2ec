// The shell's own desktop and documents folders.
#include <windows.h>
#include <shlobj.h>

#include "platform/file_system.h"
#include "platform/wide_path.h"
#include "platform/user_folders.h"

namespace platform {

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR p = nullptr;
  std::string r;
  // The shell allocates p, which is freed below whether or not the call succeeded; freeing a null
  // pointer does nothing.
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &p)) && p) r = NarrowPath(p);
  CoTaskMemFree(p);
  // A known folder that does not exist on disk counts as none.
  return !r.empty() && Fs().DirectoryExists(r) ? r : "";
}

}  // namespace

std::string DesktopFolder() { return KnownFolder(FOLDERID_Desktop); }
std::string DocumentsFolder() { return KnownFolder(FOLDERID_Documents); }

}  // namespace platform
