// What a run is given, made into its list of drawings: files named on their
// own keep their place, a folder stands for every ".jww" file under it (in
// the tree's order: a folder's files by name, then its subfolders by name),
// and whatever is passed over is noted with its reason.
#pragma once

#include <string>
#include <vector>

#include "shell/source.h"

namespace shell {

struct Pickup {
  std::vector<Source> files;
  std::vector<SkippedItem> skipped;  // in the order the items were given
};

// How a file named on its own is taken.
enum class NamedFiles {
  kJwwOnly,  // only an existing ".jww" file; anything else is passed over
  kAsNamed,  // every one is tried, and fails with its reason when it is none
};

Pickup PickupItems(const std::vector<std::string>& items, NamedFiles rule);

// Adds every ".jww" file under the folder: links and junctions to folders
// are not followed, this program's temporary outputs are left alone. A
// folder without any is passed over.
void PickupFolder(const std::string& folder, Pickup& into);

// The destination is settled: when it is a folder given to the run or lies
// inside one, its own part of that tree is left out (with one line), so
// earlier outputs are never converted again.
void LeaveOutOutputFolders(Pickup& p, const std::string& destination);

}  // namespace shell
