/*
 * Folders on POSIX are held open by a descriptor, and every entry inside is reached through the
 * *at calls relative to it, so a folder moved or swapped afterwards does not redirect them.
 * OpenPrivateFolder opens the first folder by its path. MakeFolder and OpenFolder reach the
 * folders inside, and each folder opened must pass MakeOwnAndPrivate. Names are checked by Plain
 * before any call, and a link at a name is never followed: opens use O_NOFOLLOW and stats use
 * AT_SYMLINK_NOFOLLOW.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/folder.h"
#include "platform/mapped_file_posix.h"

namespace platform {

namespace {

// O_NOFOLLOW makes the open fail when the last component is a link, and O_DIRECTORY makes it fail
// when it is not a folder.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A folder of this user's that nobody else may write to; one readable by
// others is closed to them.
bool MakeOwnAndPrivate(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // Group or other write bits refuse the folder. Mode 0775 fails here, while 0755 passes and is
  // narrowed to 0700 below.
  if ((st.st_mode & 022) != 0) return false;
  return (st.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0;
}

class PosixFolder : public Folder {
 public:
  PosixFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    if (path_.empty() || path_.back() != '/') path_ += '/';
  }
  ~PosixFolder() override { ::close(fd_); }

  const std::string& Path() const override { return path_; }

  std::unique_ptr<File> CreateExclusive(const std::string& name, IoErr* err) override {
    if (!Plain(name, err)) return nullptr;
    // O_EXCL fails on any existing name, a dangling link too. The mode 0600 is further narrowed by
    // the umask.
    int fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Failed(err, errno);
    return WrapFile(fd, 0, false);
  }
  std::unique_ptr<File> OpenRead(const std::string& name, IoErr* err) override {
    if (!Plain(name, err)) return nullptr;
    // O_NONBLOCK keeps a FIFO at that name from blocking the open.
    return PlainFileForReading(::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), err);
  }
  bool FileExists(const std::string& name) override {
    struct stat st;
    return Plain(name, nullptr) && ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  }
  bool DeleteFile(const std::string& name) override {
    // Flag 0 makes unlinkat refuse folders. A link is removed itself, not its target.
    return Plain(name, nullptr) && ::unlinkat(fd_, name.c_str(), 0) == 0;
  }
  std::unique_ptr<Folder> MakeFolder(const std::string& name) override {
    if (!Plain(name, nullptr) || ::mkdirat(fd_, name.c_str(), 0700) != 0) return nullptr;
    return OpenFolder(name);
  }
  std::unique_ptr<Folder> OpenFolder(const std::string& name) override {
    if (!Plain(name, nullptr)) return nullptr;
    int fd = ::openat(fd_, name.c_str(), kDirFlags);
    if (fd < 0) return nullptr;
    if (!MakeOwnAndPrivate(fd)) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixFolder>(fd, path_ + name);
  }
  bool RemoveFolder(const std::string& name) override {
    return Plain(name, nullptr) && ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0;
  }
  std::vector<FolderEntry> List() override {
    std::vector<FolderEntry> r;
    // Opens a second descriptor because fdopendir takes ownership of it and closedir closes it,
    // while fd_ must stay open.
    int fd = ::openat(fd_, ".", kDirFlags);
    if (fd < 0) return r;
    DIR* d = ::fdopendir(fd);
    if (!d) {
      ::close(fd);
      return r;
    }
    time_t now = ::time(nullptr);
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      // An entry gone since readdir is skipped. A link to a folder shows as a link, not as a
      // folder.
      if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      r.push_back({name, S_ISDIR(st.st_mode), S_ISLNK(st.st_mode), static_cast<int64_t>(now - st.st_mtime)});
    }
    ::closedir(d);
    return r;
  }

 private:
  // One name inside this folder, never a way out of it.
  static bool Plain(const std::string& name, IoErr* err) {
    bool ok = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    if (!ok && err) *err = IoErr::kOther;
    return ok;
  }
  static std::unique_ptr<File> Failed(IoErr* err, int e) {
    if (err) *err = FromErrno(e);
    return nullptr;
  }
  int fd_;
  std::string path_;
};

}  // namespace

std::unique_ptr<Folder> OpenPrivateFolder(const std::string& path, bool create) {
  if (path.empty()) return nullptr;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // An existing entry is accepted here and judged by the checks below.
  if (create && ::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return nullptr;
  int fd = ::open(p.c_str(), kDirFlags);
  if (fd < 0) return nullptr;
  if (!MakeOwnAndPrivate(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFolder>(fd, p);
}

}  // namespace platform
