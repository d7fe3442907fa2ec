// Pieces the Windows file system and its folders share.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/file_system.h"

namespace platform {

// The error kind of a system error code.
IoErr FromLastError(DWORD e);
// A file open on h, of that size at opening; `watch`: opened for reading,
// so that Changed() compares it with how it was then.
std::unique_ptr<File> WrapHandle(HANDLE h, uint64_t size, bool watch);

}  // namespace platform
