// The signals of a run. Ctrl-C asks a run to stop between two files, the way
// the window's Escape key does; the file in progress is always finished. A
// file-size limit fails the one output that exceeds it instead of ending
// the run.
#pragma once

namespace cli {

// From now on, Ctrl-C (every time it is pressed) only raises the request,
// and a write beyond the file-size limit fails as a write (EFBIG) instead of
// ending the program (SIGXFSZ).
void CatchStopSignal();
bool StopRequested();

}  // namespace cli
