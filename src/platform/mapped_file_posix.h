// Pieces the POSIX file system, its mappings and its folders share.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace platform {

// The error kind of a system error number.
IoErr FromErrno(int e);

// A file open on fd, of that size at opening, read and written through it;
// `watch`: opened for reading, so that Changed() compares it with how it was
// then.
std::unique_ptr<File> WrapFile(int fd, uint64_t size, bool watch);
// Whether fd, just opened without blocking, is open on a plain file (st:
// its status). False, err saying why, when the open failed (fd < 0, errno
// set) or it is a pipe, a device or a folder, whose fd is then closed.
bool IsPlainFile(int fd, struct stat& st, IoErr* err);
// The file just opened on fd (opened without blocking) as a plain file for
// reading; nullptr (err says why) when the open failed (fd < 0, errno set)
// or it is a pipe, a device or a folder, whose fd is then closed.
std::unique_ptr<File> PlainFileForReading(int fd, IoErr* err);
// What became of the file open on fd since it looked like `then`.
SourceChange ChangeSince(const struct stat& then, int fd);

// nullptr when the path is no plain file (err says why) or the mapping
// fails (err kNone: read the file instead).
std::unique_ptr<MappedFile> MapPlainFile(const std::string& path, IoErr* err);

}  // namespace platform
