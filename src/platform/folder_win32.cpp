// Folders on Windows are held open by a handle that does not share deletion,
// so the folder cannot be moved or replaced while it is used; entries are
// opened without following reparse points (links and junctions), and a
// junction met while clearing a folder is removed, never entered. Whether
// others may write to a folder is the business of its access list, which the
// user's profile folders already keep private.
#include <windows.h>

#include "platform/files_win32.h"
#include "platform/folder.h"
#include "platform/wide_path.h"

namespace platform {

namespace {

// A real folder (not a reparse point) held open; INVALID_HANDLE_VALUE
// otherwise.
HANDLE HoldFolder(const std::string& path) {
  HANDLE h = CreateFileW(WidePath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

class WinFolder : public Folder {
 public:
  WinFolder(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {
    if (path_.empty() || (path_.back() != '\\' && path_.back() != '/')) path_ += '\\';
  }
  ~WinFolder() override { CloseHandle(h_); }

  const std::string& Path() const override { return path_; }

  std::unique_ptr<File> CreateExclusive(const std::string& name, IoErr* err) override {
    if (!Plain(name, err)) return nullptr;
    HANDLE h = CreateFileW(Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed(err);
    if (err) *err = IoErr::kNone;
    return WrapHandle(h, 0, false);
  }
  std::unique_ptr<File> OpenRead(const std::string& name, IoErr* err) override {
    if (!Plain(name, err)) return nullptr;
    HANDLE h = CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed(err);
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      CloseHandle(h);
      if (err) *err = IoErr::kNotRegular;
      return nullptr;
    }
    if (err) *err = IoErr::kNone;
    const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return WrapHandle(h, size, true);
  }
  bool FileExists(const std::string& name) override {
    if (!Plain(name, nullptr)) return false;
    DWORD a = GetFileAttributesW(Wide(name).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  }
  bool DeleteFile(const std::string& name) override {
    if (!Plain(name, nullptr)) return false;
    const std::wstring w = Wide(name);
    DWORD a = GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    // A link to a folder or a junction is removed itself, its target untouched.
    if ((a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return RemoveDirectoryW(w.c_str());
    return !(a & FILE_ATTRIBUTE_DIRECTORY) && DeleteFileW(w.c_str());
  }
  std::unique_ptr<Folder> MakeFolder(const std::string& name) override {
    if (!Plain(name, nullptr) || !CreateDirectoryW(Wide(name).c_str(), nullptr)) return nullptr;
    return OpenFolder(name);
  }
  std::unique_ptr<Folder> OpenFolder(const std::string& name) override {
    if (!Plain(name, nullptr)) return nullptr;
    HANDLE h = HoldFolder(path_ + name);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<WinFolder>(h, path_ + name);
  }
  bool RemoveFolder(const std::string& name) override {
    return Plain(name, nullptr) && RemoveDirectoryW(Wide(name).c_str());
  }
  std::vector<FolderEntry> List() override { return ListEntries(path_, false); }

 private:
  // One name inside this folder, never a way out of it.
  static bool Plain(const std::string& name, IoErr* err) {
    bool ok = !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
    if (!ok && err) *err = IoErr::kOther;
    return ok;
  }
  std::wstring Wide(const std::string& name) const { return WidePath(path_ + name); }
  static std::unique_ptr<File> Failed(IoErr* err) {
    if (err) *err = FromLastError(GetLastError());
    return nullptr;
  }
  HANDLE h_;
  std::string path_;
};

}  // namespace

std::unique_ptr<Folder> OpenPrivateFolder(const std::string& path, bool create) {
  if (path.empty()) return nullptr;
  std::string p = path;
  while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  if (create) CreateDirectoryW(WidePath(p).c_str(), nullptr);
  HANDLE h = HoldFolder(p);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WinFolder>(h, p);
}

}  // namespace platform
