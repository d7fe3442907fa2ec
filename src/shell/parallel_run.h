// The batch run with several files converted at once, for a command line
// over a folder of drawings. What the user gets is what the one-at-a-time
// run gives for the same list: the same output names and bytes, the same
// log lines in the same order, the same summary. Each file is named, logged
// and reported when its turn in the list comes; only the reading, trimming
// and writing under a temporary name run ahead on the workers.
#pragma once

#include <string>
#include <vector>

#include "platform/folder.h"
#include "shell/batch_host.h"
#include "shell/batch_run.h"

namespace shell {

// Converts FList with `jobs` workers (at least 1), each with a document of
// its own and an image folder of its own inside imageFolder (this run's
// folder; without one no image is extracted). At most `jobs` documents are in
// memory at once. A stop lets the files already in progress finish.
// The host is used from the calling thread, except WorkerObserver (called on
// the workers) and SetStatus (from a worker, one call at a time, for the file
// whose turn it is).
RunSummary RunProcJobs(const std::vector<std::string>& FList, BatchHost& host, int jobs, platform::Folder* imageFolder);

}  // namespace shell
