// The file system as the rest of the program sees it: UTF-8 paths, files
// created only when new, read while others may read but not write, and
// errors in a few kinds that the user can act on. One implementation per
// system; tests may put their own in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class IoErr {
  kNone,
  kExists,       // the name is taken
  kNotFound,     // the file or a folder on its way is missing
  kDenied,       // no permission, or a read-only medium
  kNoSpace,      // the disk or the quota is full, or the file is too large
  kNotRegular,   // a folder, a pipe, a device: not a plain file
  kTooLarge,     // larger than this destination takes (a file size limit)
  kNameTooLong,  // a name longer than the file system takes
  kOther,
};

// What became of a file since it was opened for reading. A program can put
// a file's time of last change back, but not its status-change time, its
// identity or its size, so those tell a rewrite too.
enum class SourceChange {
  kNone,
  kShorter,    // cut short
  kRewritten,  // written to in any other way: extended, replaced, rewritten in place
};

// Plain words for an error kind, for messages.
const char* IoErrText(IoErr e);

class File {
 public:
  virtual ~File() = default;
  // Up to n bytes; fewer only at the end of the file; -1 on an error.
  virtual long long Read(void* dst, size_t n) = 0;
  // All n bytes at the current position, which moves past them; or false.
  virtual bool Write(const void* src, size_t n) = 0;
  // Up to n bytes from offset (fewer only at the end), without moving the
  // current position; -1 on an error. For a file this program created.
  virtual long long ReadAt(uint64_t offset, void* dst, size_t n) = 0;
  // All n bytes at offset, without moving the current position; or false.
  virtual bool WriteAt(uint64_t offset, const void* src, size_t n) = 0;
  // Cuts or extends the file to `size` bytes; the current position moves to
  // its new end.
  virtual bool Resize(uint64_t size) = 0;
  // Puts what was written onto the disk.
  virtual bool Sync() = 0;
  // The size when the file was opened.
  virtual uint64_t Size() const = 0;
  // False when anything written could not be stored.
  virtual bool Close() = 0;
  // For a file opened for reading: whether another program changed it since.
  virtual SourceChange Changed() const { return SourceChange::kNone; }
  // For a file opened for reading: it belongs to this user or to the system
  // and nobody else may write to it (always true where access lists, not
  // owners and modes, decide).
  virtual bool OwnedSafely() const { return true; }
  IoErr error = IoErr::kNone;  // the first failure
};

// A plain file's bytes mapped into memory for reading, without a copy.
// Others may read the file meanwhile. Bytes the file loses while mapped read
// as zeros instead of ending the program, and Changed() says that the file
// was written to.
class MappedFile {
 public:
  virtual ~MappedFile() = default;
  virtual const uint8_t* data() const = 0;
  virtual uint64_t size() const = 0;
  virtual SourceChange Changed() const = 0;
};

struct FolderEntry {
  std::string name;
  bool folder = false;
  bool link = false;  // a symbolic link or a junction
  int64_t ageSeconds = 0;  // since its last change
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A new file; fails with kExists when any entry has that name, a dangling
  // link included. Never follows a link.
  virtual std::unique_ptr<File> CreateExclusive(const std::string& path, IoErr* err) = 0;
  // A plain file for reading; others may read it meanwhile but not write.
  virtual std::unique_ptr<File> OpenRead(const std::string& path, IoErr* err) = 0;
  // A plain file mapped for reading; nullptr when it is not a plain file or
  // is better not mapped (err kNone: then OpenRead it).
  virtual std::unique_ptr<MappedFile> MapRead(const std::string& path, IoErr* err) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Any directory entry of that name: a file, a folder, even a dangling link.
  virtual bool EntryExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  // Creates the folder and its missing parents; true when it exists after.
  virtual bool CreateFolders(const std::string& path) = 0;
  // Removes the folder only when it is empty.
  virtual bool RemoveEmptyFolder(const std::string& path) = 0;
  // Gives a file a new name, replacing a file of that name.
  virtual bool MoveReplace(const std::string& from, const std::string& to) = 0;
  // Gives a file a new name only when no entry has it (kExists otherwise).
  virtual bool MoveNoReplace(const std::string& from, const std::string& to, IoErr* err) = 0;
  virtual std::string ExecutablePath() = 0;
  // The entries of a folder (not "." and ".."), links not followed.
  virtual std::vector<FolderEntry> ListFolder(const std::string& folder) = 0;
};

// The file system in use: the system's own unless a test put another there.
FileSystem& Fs();
// Tests hand in their own; nullptr puts the system's back.
void SetFileSystem(FileSystem* fs);
FileSystem& SystemFileSystem();

// The folder's own path with every link resolved and, on Windows, its names
// in their stored case, with a trailing delimiter; "" when it is no folder.
// Two paths of one folder give the same text.
std::string RealFolderPath(const std::string& folder);

unsigned long CurrentProcessId();
// Whether a process of that id runs on this machine.
bool ProcessRuns(unsigned long pid);

// The path delimiter of this system.
#ifdef _WIN32
inline constexpr char kDelim = '\\';
#else
inline constexpr char kDelim = '/';
#endif

// Whether c ends a folder's name in a path: '/' everywhere, '\' on Windows
// (on POSIX a backslash belongs to the name).
inline bool IsDelim(char c) { return c == '/' || (c == '\\' && kDelim == '\\'); }
// The folder's path with a trailing delimiter ("" gives the delimiter).
inline std::string WithDelim(const std::string& folder) {
  return !folder.empty() && IsDelim(folder.back()) ? folder : folder + kDelim;
}

}  // namespace platform
