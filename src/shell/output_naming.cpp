#include "shell/output_naming.h"

#include "platform/file_system.h"

namespace shell {

namespace {

// Windows takes both; on POSIX a backslash is a character of the name.
#ifdef _WIN32
constexpr const char* kDelims = "/\\";
#else
constexpr const char* kDelims = "/";
#endif

using platform::IsDelim;

size_t NameStart(const std::string& path) {
  size_t p = path.find_last_of(kDelims);
  return p == std::string::npos ? 0 : p + 1;
}

// Any entry makes a name taken, a dangling link included: it could not be
// created over.
bool Taken(const std::string& path) { return platform::Fs().EntryExists(path); }

}  // namespace

std::string AddPathDelim(const std::string& path) { return platform::WithDelim(path); }

bool IsDirectory(const std::string& path) { return platform::Fs().DirectoryExists(path); }

std::string FileNamePart(const std::string& path) { return path.substr(NameStart(path)); }

std::string FolderPart(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string LowerExt(const std::string& path) {
  size_t start = NameStart(path);
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

namespace {

constexpr int kLastBranch = 99999;

std::string BaseOf(const std::string& path, const std::string& ext) {
  return ext.empty() ? path : path.substr(0, path.size() - ext.size());
}

std::string Branch(const std::string& base, int n, const std::string& ext) {
  return base + "~" + std::to_string(n) + ext;
}

}  // namespace

std::string MakeUniqueFileName(const std::string& path) {
  if (!Taken(path)) return path;
  std::string ext = LowerExt(path);
  std::string base = BaseOf(path, ext);
  for (int n = 1; n <= kLastBranch; ++n) {
    std::string candidate = Branch(base, n, ext);
    if (!Taken(candidate)) return candidate;
  }
  return "";
}

OutputNames::Folder& OutputNames::FolderOf(const std::string& folder) {
  auto [it, added] = folders_.try_emplace(folder);
  if (added)
    for (auto& e : platform::Fs().ListFolder(folder.empty() ? std::string(".") + platform::kDelim : folder))
      it->second.names.insert(std::move(e.name));
  return it->second;
}

// Free when neither the folder's names nor the disk know it.
bool OutputNames::Free(const std::string& path) {
  Folder& f = FolderOf(FolderPart(path));
  const std::string name = FileNamePart(path);
  if (f.names.contains(name)) return false;
  if (!Taken(path)) return true;
  f.names.insert(name);
  return false;
}

void OutputNames::Take(const std::string& path) { FolderOf(FolderPart(path)).names.insert(FileNamePart(path)); }

std::string OutputNames::Unique(const std::string& path) {
  if (Free(path)) return path;
  std::string ext = LowerExt(path);
  std::string base = BaseOf(path, ext);
  int& n = lowest_.try_emplace(path, 1).first->second;
  for (; n <= kLastBranch; ++n) {
    std::string candidate = Branch(base, n, ext);
    if (Free(candidate)) return candidate;
  }
  return "";
}

}  // namespace shell
