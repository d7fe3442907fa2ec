// One drawing given to a run: a file named on its own is its path; a file
// found in a folder also carries that folder and its place below it, which
// its output keeps under the destination.
#pragma once

#include <string>
#include <vector>

#include "shell/reason.h"

namespace shell {

struct Source {
  std::string path;
  // For a file found in a folder given to the run: that folder's real path
  // (with a delimiter), and the path of the file's own folder below it
  // ("" directly in it, else ending in a delimiter).
  std::string root;
  std::string below;
};

inline std::vector<Source> SourcesOf(const std::vector<std::string>& paths) {
  std::vector<Source> r;
  r.reserve(paths.size());
  for (const std::string& p : paths) r.push_back({p, "", ""});
  return r;
}

// Where below the destination the output goes: "" for a file named on its
// own, else the folder's own name and the file's path below it
// ("現場/平面図/").
std::string PlaceOf(const Source& s);

// An item given to a run that is passed over, and why: its own log line.
struct SkippedItem {
  std::string path;
  Reason why;
};

}  // namespace shell
