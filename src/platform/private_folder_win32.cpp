// On Windows the user's application-data folders are closed to other users
// already; the program's folder inside them inherits that.
#include <windows.h>

#include <random>

#include "platform/file_system.h"
#include "platform/wide_path.h"
#include "platform/private_folder.h"

namespace platform {

namespace {

std::string ProgramFolderIn(const wchar_t* var) {
  // 32768 units is the most an environment variable can hold. n is 0 when the variable is unset or
  // empty, and it is the needed size, at least the buffer's, when the value does not fit.
  wchar_t buf[32768];
  DWORD n = GetEnvironmentVariableW(var, buf, 32768);
  if (n == 0 || n >= 32768) return "";
  std::string folder = WithDelim(NarrowPath(std::wstring(buf, n))) + "Orvantis";
  return MakePrivateFolder(folder) ? WithDelim(folder) : "";
}

}  // namespace

// Only creation is done here; there is no check of owner or access.
bool MakePrivateFolder(const std::string& path) { return !path.empty() && Fs().CreateFolders(path); }

std::string UserConfigFolder() { return ProgramFolderIn(L"APPDATA"); }
std::string UserCacheFolder() { return ProgramFolderIn(L"LOCALAPPDATA"); }

std::string FreshPrivateFolder() {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  // n counts the units without the terminating null, so a value above MAX_PATH means the buffer
  // was too small.
  if (n == 0 || n > MAX_PATH) return "";
  std::random_device rd;
  std::string folder = WithDelim(NarrowPath(std::wstring(buf, n))) + "orvantis-" + std::to_string(rd());
  // CreateDirectoryW fails when the name already exists, so a taken random name gives "" instead
  // of an existing folder.
  return CreateDirectoryW(WidePath(folder).c_str(), nullptr) ? WithDelim(folder) : "";
}

}  // namespace platform
