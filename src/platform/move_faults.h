// For tests on POSIX systems: the failures of file systems that can neither
// rename without replacing nor link (FAT and exFAT through FUSE), put in
// place of the system's answers to MoveNoReplace's first two steps.
#pragma once

namespace platform {

// From now on the no-replace rename and the link fail with these error
// numbers; 0 puts the system's own answers back.
void InjectMoveFaults(int renameErrno, int linkErrno);

}  // namespace platform
