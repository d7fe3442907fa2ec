// One drawing given to a run. A file picked or named on its own is its
// path; a file found in a folder will also carry its place in the tree.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct Source {
  std::string path;
};

inline std::vector<Source> SourcesOf(const std::vector<std::string>& paths) {
  std::vector<Source> r;
  r.reserve(paths.size());
  for (const std::string& p : paths) r.push_back({p});
  return r;
}

}  // namespace shell
