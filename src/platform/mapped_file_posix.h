// Plain files mapped for reading on POSIX systems.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace platform {

// The error kind of a system error number.
IoErr FromErrno(int e);

// nullptr when the path is no plain file (err says why) or the mapping
// fails (err kNone: read the file instead).
std::unique_ptr<MappedFile> MapPlainFile(const std::string& path, IoErr* err);

}  // namespace platform
