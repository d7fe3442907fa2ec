/*
 * Gives each error kind its message text and holds the file system in use, which is the system's
 * own until a test hands in another through SetFileSystem.
 */
#include "platform/file_system.h"

namespace platform {

namespace {
FileSystem* g_current = nullptr;
}

const char* IoErrText(IoErr e) {
  switch (e) {
    case IoErr::kNone: return "no error";
    case IoErr::kExists: return "the name is taken";
    case IoErr::kNotFound: return "not found";
    case IoErr::kDenied: return "not writable or not readable (access denied)";
    case IoErr::kNoSpace: return "disk full";
    case IoErr::kNotRegular: return "not a regular file";
    case IoErr::kTooLarge: return "file too large for this destination";
    case IoErr::kNameTooLong: return "name too long";
    // kOther has no case of its own: it falls out of the switch to the general text below, as any
    // unlisted value does.
    case IoErr::kOther: break;
  }
  return "input/output error";
}

// The choice is made on every call, so a later SetFileSystem(nullptr) puts the system's
// implementation back for all following calls.
FileSystem& Fs() { return g_current ? *g_current : SystemFileSystem(); }

void SetFileSystem(FileSystem* fs) { g_current = fs; }

}  // namespace platform
