// Several files converted at once, for a command line over a folder of
// drawings. What the user gets is what converting one file after the other
// gives for the same list: the same output names and bytes, the same log
// lines in the same order, the same summary. Each file is named, logged and
// reported when its turn in the list comes; only the reading, trimming and
// writing under a temporary name run ahead on the workers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/folder.h"
#include "shell/batch_steps.h"

namespace shell {

// Converts `files` with `jobs` workers (at least 1), each with a document of
// its own and an image folder of its own inside imageFolder (this run's
// folder; without one no image is extracted). wanted: each file's wanted
// output name (its temporary output goes beside it). The converter must be
// finished before the gate and the lists go.
std::unique_ptr<Converter> WorkerConverter(const std::vector<Source>& files, const std::vector<std::string>& wanted,
                                           ListenerGate& gate, int jobs, const trim::ConversionOptions& options,
                                           platform::Folder* imageFolder);

}  // namespace shell
