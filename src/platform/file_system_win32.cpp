// The file system through the wide-character Windows API, so that paths in
// any script work whatever the system's code page.
#include <windows.h>

#include "platform/file_system.h"
#include "platform/files_win32.h"
#include "platform/wide_path.h"

namespace platform {

// Maps a Windows error code to the program's error kinds. Several codes share a kind:
// ERROR_SHARING_VIOLATION and ERROR_ACCESS_DENIED both give kDenied. Any code not listed gives
// kOther.
IoErr FromLastError(DWORD e) {
  switch (e) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return IoErr::kExists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return IoErr::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return IoErr::kDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return IoErr::kNoSpace;
    case ERROR_FILE_TOO_LARGE: return IoErr::kTooLarge;
    case ERROR_FILENAME_EXCED_RANGE: return IoErr::kNameTooLong;
    default: return IoErr::kOther;
  }
}

namespace {

// What tells whether another program changed a file: its size, times of
// last write and of last change, and its identity on its volume.
struct Stamp {
  // Stays false when either query fails. An opening stamp like that turns change checks off; a
  // later one makes Changed() report kRewritten.
  bool ok = false;
  uint64_t size = 0, write = 0, change = 0, index = 0;
  DWORD volume = 0;
};

Stamp StampOf(HANDLE h) {
  Stamp s;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  // Both queries must succeed, because only the FileBasicInfo query gives the change time.
  if (!GetFileInformationByHandle(h, &info) || !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
    return s;
  s.ok = true;
  // Joins the two 32-bit halves: nFileSizeHigh 1 and nFileSizeLow 5 give 4294967301 bytes.
  s.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  s.write = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  s.change = static_cast<uint64_t>(basic.ChangeTime.QuadPart);
  // The file index together with the volume serial identifies the file, so a different file put
  // under the same name shows a different identity.
  s.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  s.volume = info.dwVolumeSerialNumber;
  return s;
}

class WinFile : public File {
 public:
  // Takes ownership of h. Without watch, opened_.ok stays false and Changed() always answers
  // kNone.
  WinFile(HANDLE h, uint64_t size, bool watch) : h_(h), size_(size) {
    if (watch) opened_ = StampOf(h);
  }
  ~WinFile() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  // Reads until n bytes have come or the file ends, so the count is short only at the end. A
  // result of -1 means error holds the reason.
  long long Read(void* dst, size_t n) override {
    size_t done = 0;
    while (done < n) {
      // A DWORD count caps each call, so pieces are at most 1 GiB and reading 3 GiB takes three
      // calls.
      DWORD want = static_cast<DWORD>(n - done > (1u << 30) ? (1u << 30) : n - done), got = 0;
      if (!ReadFile(h_, static_cast<char*>(dst) + done, want, &got, nullptr)) return Fail(), -1;
      if (got == 0) break;
      done += got;
    }
    return static_cast<long long>(done);
  }
  bool Write(const void* src, size_t n) override {
    size_t done = 0;
    while (done < n) {
      DWORD want = static_cast<DWORD>(n - done > (1u << 30) ? (1u << 30) : n - done), put = 0;
      // A write that moves nothing counts as a failure, which keeps the loop from spinning
      // forever.
      if (!WriteFile(h_, static_cast<const char*>(src) + done, want, &put, nullptr) || put == 0) return Fail();
      done += put;
    }
    return true;
  }
  long long ReadAt(uint64_t offset, void* dst, size_t n) override {
    size_t done = 0;
    // The lambda reads to dst + done through the same done that AtOffset advances, so each piece
    // lands after the last. It returns 1 while bytes move, and 0 at end of file, whether the end
    // shows as zero bytes or as ERROR_HANDLE_EOF. Any other failure gives -1.
    const bool ok = AtOffset(offset, n, done, [&](OVERLAPPED& at, DWORD want, DWORD& got) {
      if (ReadFile(h_, static_cast<char*>(dst) + done, want, &got, &at)) return got > 0 ? 1 : 0;
      return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    });
    return ok ? static_cast<long long>(done) : -1;
  }
  bool WriteAt(uint64_t offset, const void* src, size_t n) override {
    size_t done = 0;
    return AtOffset(offset, n, done, [&](OVERLAPPED& at, DWORD want, DWORD& put) {
      // Never returns 0, so the loop runs until all n bytes are written or a call fails.
      return WriteFile(h_, static_cast<const char*>(src) + done, want, &put, &at) && put > 0 ? 1 : -1;
    });
  }
  bool Resize(uint64_t size) override {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // Leaves the file pointer at the new end. Fail() records the error and yields false.
    return (SetFilePointerEx(h_, end, nullptr, FILE_BEGIN) && SetEndOfFile(h_)) || Fail();
  }
  bool Sync() override { return FlushFileBuffers(h_) || Fail(); }
  // The size given at construction.
  uint64_t Size() const override { return size_; }
  bool Close() override {
    // The handle is cleared before closing so the destructor never closes it again, and a second
    // Close() returns true.
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h == INVALID_HANDLE_VALUE || CloseHandle(h) || Fail();
  }
  // The share mode keeps writers away on Windows itself, but not every
  // writer of a network share or of a file system shared with another
  // system; so the file is still compared with how it was opened.
  SourceChange Changed() const override {
    // There is nothing to compare when the file was not watched, its opening stamp failed, or it
    // is already closed.
    if (!opened_.ok || h_ == INVALID_HANDLE_VALUE) return SourceChange::kNone;
    const Stamp now = StampOf(h_);
    if (!now.ok) return SourceChange::kRewritten;
    // A shorter file takes precedence. A grown file, or any changed time, index or volume, counts
    // as rewritten.
    if (now.size < opened_.size) return SourceChange::kShorter;
    const bool same = now.size == opened_.size && now.write == opened_.write && now.change == opened_.change &&
                      now.index == opened_.index && now.volume == opened_.volume;
    return same ? SourceChange::kNone : SourceChange::kRewritten;
  }

 private:
  bool Fail() {
    // Only the first failure is kept; later ones leave error as it is.
    if (error == IoErr::kNone) error = FromLastError(GetLastError());
    return false;
  }
  // Moves up to n bytes at offset, a piece at a time: `step` moves one piece
  // (1 moved, 0 at the end, -1 failed). A transfer at an offset on a
  // synchronous handle moves the file pointer; it is put back afterwards.
  template <class Step>
  bool AtOffset(uint64_t offset, size_t n, size_t& done, Step step) {
    LARGE_INTEGER here{};
    // Reads the current position by moving zero bytes from it.
    if (!SetFilePointerEx(h_, LARGE_INTEGER{}, &here, FILE_CURRENT)) return Fail();
    bool ok = true;
    while (done < n) {
      OVERLAPPED at{};
      const uint64_t pos = offset + done;
      at.Offset = static_cast<DWORD>(pos);
      // Splits the 64-bit position: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
      at.OffsetHigh = static_cast<DWORD>(pos >> 32);
      DWORD want = static_cast<DWORD>(n - done > (1u << 30) ? (1u << 30) : n - done), moved = 0;
      const int r = step(at, want, moved);
      // The failure is recorded, and the pointer is still put back below.
      if (r < 0) ok = Fail();
      if (r <= 0) break;
      done += moved;
    }
    // Runs even after a failed piece. If the pointer cannot be restored, the whole call fails as
    // well.
    if (!SetFilePointerEx(h_, here, nullptr, FILE_BEGIN)) ok = Fail();
    return ok;
  }
  HANDLE h_;
  uint64_t size_;
  Stamp opened_;
};

// Gives INVALID_FILE_ATTRIBUTES on any failure, so a missing entry and one that cannot be queried
// look the same to the callers.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(WidePath(path).c_str()); }

// A plain file opened for reading, others allowed to read but not to write
// it; INVALID_HANDLE_VALUE (err says why) for anything else.
HANDLE OpenPlainFile(const std::string& path, IoErr* err, uint64_t& size) {
  // Sharing only reading keeps others from opening the file to write while it is open here.
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (err) *err = FromLastError(GetLastError());
    return h;
  }
  LARGE_INTEGER s;
  // Rejects handles that are not disk files, such as pipes or consoles, and files whose size
  // cannot be read.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &s)) {
    CloseHandle(h);
    if (err) *err = IoErr::kNotRegular;
    return INVALID_HANDLE_VALUE;
  }
  if (err) *err = IoErr::kNone;
  // size is set only on success.
  size = static_cast<uint64_t>(s.QuadPart);
  return h;
}

class WinFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> CreateExclusive(const std::string& path, IoErr* err) override {
    // CREATE_NEW fails when anything has that name, reported as kExists. Share mode 0 keeps every
    // other opener out while the file is open.
    HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed(err);
    if (err) *err = IoErr::kNone;
    return std::make_unique<WinFile>(h, 0, false);
  }
  // Drawings are read with ReadFile, never mapped: a mapped file that
  // another system's writer cuts short raises a fault no handler of ours
  // can turn into zeros, and reading costs about as much here.
  std::unique_ptr<MappedFile> MapRead(const std::string& path, IoErr* err) override {
    (void)path;
    // The null mapping comes with kNone, so nullptr here does not mean a failure.
    if (err) *err = IoErr::kNone;
    return nullptr;
  }
  std::unique_ptr<File> OpenRead(const std::string& path, IoErr* err) override {
    uint64_t size = 0;
    HANDLE h = OpenPlainFile(path, err, size);
    // err already holds the reason set by OpenPlainFile.
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    // Watched, so Changed() compares against the stamp taken at construction.
    return std::make_unique<WinFile>(h, size, true);
  }
  bool FileExists(const std::string& path) override {
    DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool EntryExists(const std::string& path) override { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }
  bool DirectoryExists(const std::string& path) override {
    DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool DeleteFile(const std::string& path) override { return DeleteFileW(WidePath(path).c_str()); }
  bool CreateFolders(const std::string& path) override {
    // Creates each ancestor from the top down, skipping a leading delimiter and a drive root. For
    // C:\a\b it creates C:\a, then C:\a\b below. Failures along the way are ignored.
    for (size_t p = path.find_first_of("\\/", 0); p != std::string::npos; p = path.find_first_of("\\/", p + 1))
      if (p > 0 && path[p - 1] != ':') CreateDirectoryW(WidePath(path.substr(0, p)).c_str(), nullptr);
    CreateDirectoryW(WidePath(path).c_str(), nullptr);
    // Success is judged only by whether the folder exists at the end, so a folder that already
    // existed counts as made.
    return DirectoryExists(path);
  }
  bool RemoveEmptyFolder(const std::string& path) override { return RemoveDirectoryW(WidePath(path).c_str()); }
  bool MoveReplace(const std::string& from, const std::string& to) override {
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  bool MoveNoReplace(const std::string& from, const std::string& to, IoErr* err) override {
    // Without MOVEFILE_REPLACE_EXISTING, an existing target makes the move fail, which gives
    // kExists.
    if (!MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
      if (err) *err = FromLastError(GetLastError());
      return false;
    }
    if (err) *err = IoErr::kNone;
    return true;
  }
  std::vector<FolderEntry> ListFolder(const std::string& folder) override {
    // An empty folder stays empty, so the search pattern becomes just "*", which searches the
    // current folder.
    std::string base = folder.empty() || folder.back() == '\\' || folder.back() == '/' ? folder : folder + "\\";
    // Links and junctions to folders are listed as folders here.
    return ListEntries(base, true);
  }
  std::string ExecutablePath() override {
    // 32768 wide characters covers the longest path the system allows.
    std::wstring buf(32768, L'\0');
    // Returns 0 on failure, which gives an empty string.
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    buf.resize(n);
    return NarrowPath(buf);
  }

 private:
  static std::unique_ptr<File> Failed(IoErr* err) {
    if (err) *err = FromLastError(GetLastError());
    return nullptr;
  }
};

}  // namespace

std::vector<FolderEntry> ListEntries(const std::string& base, bool linksAsFolders) {
  std::vector<FolderEntry> r;
  WIN32_FIND_DATAW fd;
  // A missing or unreadable folder gives an empty list.
  HANDLE h = FindFirstFileW(WidePath(base + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return r;
  FILETIME nowFt;
  GetSystemTimeAsFileTime(&nowFt);
  // FILETIME counts 100-nanosecond ticks, and the age below divides by 10,000,000 to get seconds:
  // 900,000,000 ticks make 90 seconds.
  auto ticks = [](const FILETIME& t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  do {
    std::string name = NarrowPath(fd.cFileName);
    // In a do-while, continue jumps to the condition, so the next entry is still fetched.
    if (name == "." || name == "..") continue;
    // A folder reached through a reparse point counts as a folder only with linksAsFolders.
    const bool folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                        (linksAsFolders || !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT));
    // Symbolic links and junctions lead elsewhere; other reparse points
    // (cloud placeholders, deduplicated files) are the entry itself.
    const bool link = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                      (fd.dwReserved0 == IO_REPARSE_TAG_SYMLINK || fd.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    r.push_back({name, folder, link, (ticks(nowFt) - ticks(fd.ftLastWriteTime)) / 10000000});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return r;
}

std::unique_ptr<File> WrapHandle(HANDLE h, uint64_t size, bool watch) {
  return std::make_unique<WinFile>(h, size, watch);
}

std::string RealFolderPath(const std::string& folder) {
  // Access 0 only queries the entry. FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, and
  // sharing everything gets in no one else's way. Links are followed, so the path found is that of
  // the final target.
  HANDLE h = CreateFileW(WidePath(folder.empty() ? "." : folder).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  BY_HANDLE_FILE_INFORMATION info{};
  std::wstring buf(32768, L'\0');
  DWORD n = 0;
  if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
  CloseHandle(h);
  // A result at least as large as the buffer is the length it would need, not a path. An empty
  // string means the folder could not be resolved or is not a folder.
  if (n == 0 || n >= buf.size()) return "";
  buf.resize(n);
  // The long-path prefixes the system puts in front: \\?\C:\... and \\?\UNC\server\...
  if (buf.starts_with(L"\\\\?\\UNC\\")) buf = L"\\\\" + buf.substr(8);
  else if (buf.starts_with(L"\\\\?\\")) buf = buf.substr(4);
  // \\?\UNC\server\share has become \\server\share, and \\?\C:\x has become C:\x, before
  // narrowing.
  return WithDelim(NarrowPath(buf));
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessRuns(unsigned long pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Any other failure, such as an unknown id, means the process is not running.
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's process
  DWORD code = 0;
  // Only a process whose exit code reads STILL_ACTIVE counts as running.
  bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  return runs;
}

FileSystem& SystemFileSystem() {
  // Made on the first call. The language makes this initialization happen once, even when several
  // threads call at the same time.
  static WinFileSystem fs;
  return fs;
}

}  // namespace platform
