/*
 * The POSIX side of the file system. PosixFile wraps one descriptor: its transfers retry after
 * EINTR until every byte moves or the end is reached, only its first failure is kept in `error`,
 * and it can compare the file's stat against the one taken at opening. PosixFileSystem turns each
 * operation into system calls and each errno into an IoErr through FromErrno. A move that must not
 * replace an entry falls back step by step through MoveWithoutReplacing. InjectMoveFaults lets
 * tests make its rename and link steps fail with a chosen errno.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/file_system.h"
#include "platform/mapped_file_posix.h"
#include "platform/move_faults.h"

namespace platform {

// Any errno not listed here, 0 included, becomes kOther.
IoErr FromErrno(int e) {
  switch (e) {
    case EEXIST: return IoErr::kExists;
    case ENOENT:
    case ENOTDIR: return IoErr::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return IoErr::kDenied;
    case ENOSPC:
    case EDQUOT: return IoErr::kNoSpace;
    case EFBIG: return IoErr::kTooLarge;
    case ENAMETOOLONG: return IoErr::kNameTooLong;
    case ELOOP: return IoErr::kExists;  // a link stands at the new file's name
    case EISDIR: return IoErr::kNotRegular;
    default: return IoErr::kOther;
  }
}

namespace {

class PosixFile : public File {
 public:
  // The stat taken here is what Changed() compares against; when it cannot be taken, watching is
  // off and Changed() reports kNone.
  PosixFile(int fd, uint64_t size, bool watch) : fd_(fd), size_(size), watch_(watch) {
    if (watch_ && ::fstat(fd_, &opened_) != 0) watch_ = false;
  }
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  long long Read(void* dst, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t got = ::read(fd_, static_cast<char*>(dst) + done, n - done);
      if (got < 0 && errno == EINTR) continue;
      // The comma operator records the error and returns -1, so any bytes already read before the
      // failure are not reported.
      if (got < 0) return Fail(errno), -1;
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    return static_cast<long long>(done);
  }
  bool Write(const void* src, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t put = ::write(fd_, static_cast<const char*>(src) + done, n - done);
      if (put < 0 && errno == EINTR) continue;
      // A write that moves zero bytes is treated as ENOSPC, so the loop cannot spin without
      // progress.
      if (put <= 0) return Fail(put < 0 ? errno : ENOSPC);
      done += static_cast<size_t>(put);
    }
    // Only bytes from Write are counted toward the write-back hint; WriteAt changes neither
    // counter.
    StartWriteback(n);
    return true;
  }
  long long ReadAt(uint64_t offset, void* dst, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(fd_, static_cast<char*>(dst) + done, n - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Fail(errno), -1;
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    return static_cast<long long>(done);
  }
  bool WriteAt(uint64_t offset, const void* src, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t put = ::pwrite(fd_, static_cast<const char*>(src) + done, n - done, static_cast<off_t>(offset + done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return Fail(put < 0 ? errno : ENOSPC);
      done += static_cast<size_t>(put);
    }
    return true;
  }
  // After the cut or extension the position moves to the new end, and both write-back counters
  // restart from the new size.
  bool Resize(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return Fail(errno);
    if (::lseek(fd_, 0, SEEK_END) < 0) return Fail(errno);
    written_ = kicked_ = size;
    return true;
  }
  // Fail always returns false, so a failed fsync gives false with its error recorded.
  bool Sync() override { return ::fsync(fd_) == 0 || Fail(errno); }
  uint64_t Size() const override { return size_; }
  // fd_ is set to -1 before closing, so the destructor does not close the descriptor again and a
  // second Close returns true.
  bool Close() override {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0 || Fail(errno);
  }
  // A closed or unwatched file reports kNone.
  SourceChange Changed() const override { return watch_ && fd_ >= 0 ? ChangeSince(opened_, fd_) : SourceChange::kNone; }
  // Requires the owner to be the effective user or root, and no write bit for group or others
  // (mask 022).
  bool OwnedSafely() const override {
    struct stat st;
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && (st.st_uid == ::geteuid() || st.st_uid == 0) &&
           (st.st_mode & 022) == 0;
  }

 private:
  // Only the first failure is kept; later ones leave `error` as it is. The constant false lets
  // callers write `return Fail(e)`.
  bool Fail(int e) {
    if (error == IoErr::kNone) error = FromErrno(e);
    return false;
  }
  // A large output starts going to the disk while the rest is still being
  // made, so that the final Sync waits for little more than its last part.
  void StartWriteback(size_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
    // Hints go out in steps of at least 8 MiB: after 9 MiB written from 0, one hint covers bytes 0
    // to 9 MiB, and the next waits for 8 MiB more.
    constexpr uint64_t kStep = uint64_t{8} << 20;
    written_ += n;
    if (written_ - kicked_ < kStep) return;
    ::sync_file_range(fd_, static_cast<off64_t>(kicked_), static_cast<off64_t>(written_ - kicked_),
                      SYNC_FILE_RANGE_WRITE);  // a hint: its failure changes nothing
    kicked_ = written_;
#else
    (void)n;
#endif
  }
  int fd_;
  uint64_t size_;
  bool watch_;
  struct stat opened_ {};
  uint64_t written_ = 0, kicked_ = 0;
};

// Zero means no fault; any other value is the errno that the matching call reports instead of
// running.
std::atomic<int> g_renameFault{0}, g_linkFault{0};

// The system's calls, or the failures a test asked for.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (int e = g_renameFault.load()) return errno = e, -1;
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
  (void)from, (void)to;
  // ENOSYS sends MoveWithoutReplacing on to its link step.
  return errno = ENOSYS, -1;
#endif
}
int Link(const std::string& from, const std::string& to) {
  if (int e = g_linkFault.load()) return errno = e, -1;
  return ::link(from.c_str(), to.c_str());
}

// Gives a file a new name without replacing any entry: 0, or the error
// number. One step where the file system offers it; else a second name and
// the first one gone (link never replaces an entry); else, on file systems
// that know neither (FAT and exFAT through FUSE, as on USB sticks and SD
// cards), the name claimed by an empty file made only if the name is free,
// and the finished file renamed over that placeholder of ours.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (RenameNoReplace(from, to) == 0) return 0;
  // Only "not supported" kinds of failure try the next way; any other error, such as EEXIST, is
  // final.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (Link(from, to) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  // Likewise, link refusals of other kinds, such as EEXIST, end the move here.
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return errno;
  // O_EXCL with O_NOFOLLOW creates the placeholder only when no entry, not even a link, has the
  // name.
  const int placeholder = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (placeholder < 0) return errno;
  ::close(placeholder);
  // rename then replaces only the placeholder made just above; if it fails, the placeholder is
  // removed and the rename's error is returned.
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  const int e = errno;
  ::unlink(to.c_str());
  return e;
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> CreateExclusive(const std::string& path, IoErr* err) override {
    // A new file starts with size 0 and is not watched for changes. Its mode 0666 is reduced by
    // the process umask.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(err, errno);
    return std::make_unique<PosixFile>(fd, 0, false);
  }
  std::unique_ptr<MappedFile> MapRead(const std::string& path, IoErr* err) override { return MapPlainFile(path, err); }
  std::unique_ptr<File> OpenRead(const std::string& path, IoErr* err) override {
    // Without blocking: a pipe or a device at that name must not hang the
    // program; only a plain file is read.
    return PlainFileForReading(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), err);
  }
  // stat follows links, so a link to a plain file counts here, while EntryExists uses lstat and
  // sees the link itself.
  bool FileExists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  bool EntryExists(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }
  bool DirectoryExists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  bool DeleteFile(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
  bool CreateFolders(const std::string& path) override {
    // Every prefix ending before a '/' is made first, ignoring failures: "a/b/c" tries "a", then
    // "a/b", then "a/b/c". Success is judged only by whether the folder exists afterwards.
    for (size_t p = path.find('/', 1); p != std::string::npos; p = path.find('/', p + 1))
      ::mkdir(path.substr(0, p).c_str(), 0777);
    ::mkdir(path.c_str(), 0777);
    return DirectoryExists(path);
  }
  bool RemoveEmptyFolder(const std::string& path) override { return ::rmdir(path.c_str()) == 0; }
  bool MoveReplace(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0;
  }
  bool MoveNoReplace(const std::string& from, const std::string& to, IoErr* err) override {
    const int e = MoveWithoutReplacing(from, to);
    if (err) *err = e == 0 ? IoErr::kNone : FromErrno(e);
    return e == 0;
  }
  std::vector<FolderEntry> ListFolder(const std::string& folder) override {
    std::vector<FolderEntry> r;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return r;
    time_t now = ::time(nullptr);
    // The delimiter is added once, so that "dir" and "dir/" both give "dir/name".
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      // An entry that disappears between readdir and lstat is skipped. lstat keeps links
      // unfollowed, so `folder` is false for a link to a folder.
      if (::lstat((base + name).c_str(), &st) != 0) continue;
      r.push_back({name, S_ISDIR(st.st_mode), S_ISLNK(st.st_mode), static_cast<int64_t>(now - st.st_mtime)});
    }
    ::closedir(d);
    return r;
  }
  std::string ExecutablePath() override {
    char buf[PATH_MAX];
    // readlink does not add a terminator, so the length it returns bounds the string. Failure
    // gives "".
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
  }

 private:
  static std::unique_ptr<File> Failed(IoErr* err, int e) {
    if (err) *err = FromErrno(e);
    return nullptr;
  }
};

}  // namespace

void InjectMoveFaults(int renameErrno, int linkErrno) {
  g_renameFault.store(renameErrno);
  g_linkFault.store(linkErrno);
}

// A descriptor that is not a plain file is closed here, so the caller must not use it after false.
// A failed fstat is also reported as kNotRegular.
bool IsPlainFile(int fd, struct stat& st, IoErr* err) {
  if (fd < 0) {
    if (err) *err = FromErrno(errno);
    return false;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (err) *err = IoErr::kNotRegular;
    return false;
  }
  return true;
}

std::unique_ptr<File> PlainFileForReading(int fd, IoErr* err) {
  struct stat st;
  if (!IsPlainFile(fd, st, err)) return nullptr;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (err) *err = IoErr::kNone;
  // The size comes from the fstat made in IsPlainFile, and the file is watched for changes.
  return std::make_unique<PosixFile>(fd, static_cast<uint64_t>(st.st_size), true);
}

std::unique_ptr<File> WrapFile(int fd, uint64_t size, bool watch) {
  return std::make_unique<PosixFile>(fd, size, watch);
}

// A failed fstat counts as a rewrite. A smaller size is checked first; otherwise any difference in
// size, device, inode, change time or status-change time is a rewrite. For example, an equal size
// with a newer ctime gives kRewritten.
SourceChange ChangeSince(const struct stat& then, int fd) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return SourceChange::kRewritten;
  if (now.st_size < then.st_size) return SourceChange::kShorter;
  const bool same = now.st_size == then.st_size && now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
                    now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec &&
                    now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
  return same ? SourceChange::kNone : SourceChange::kRewritten;
}

std::string RealFolderPath(const std::string& folder) {
  // An empty folder name means the current folder.
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return "";
  std::string r = real;
  ::free(real);
  struct stat st;
  // realpath also resolves files, so the result is checked to be a folder before the delimiter is
  // added.
  if (::stat(r.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return WithDelim(r);
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

bool ProcessRuns(unsigned long pid) {
  // pid 0 would make kill address the caller's process group, and values above INT_MAX do not fit
  // pid_t, so both are refused.
  if (pid == 0 || pid > static_cast<unsigned long>(INT_MAX)) return false;
  // Signal 0 only probes. EPERM means the process exists but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace platform
