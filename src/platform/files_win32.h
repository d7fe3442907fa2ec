// Pieces the Windows file system and its folders share.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

// The error kind of a system error code.
IoErr FromLastError(DWORD e);
// A file open on h, of that size at opening; `watch`: opened for reading,
// so that Changed() compares it with how it was then.
std::unique_ptr<File> WrapHandle(HANDLE h, uint64_t size, bool watch);
// The entries of the folder at base (ending with a delimiter); a link or a
// junction to a folder counts as a folder only with linksAsFolders.
std::vector<FolderEntry> ListEntries(const std::string& base, bool linksAsFolders);

}  // namespace platform
