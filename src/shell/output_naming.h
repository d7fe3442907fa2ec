// Path helpers and the naming rule that keeps every output from replacing an
// existing file.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace shell {

// The path with a delimiter at its end.
std::string AddPathDelim(const std::string& path);
// Extension of the file-name part, dot included, lower-cased; "" when none.
std::string LowerExt(const std::string& path);
// True when a folder of that path exists.
bool IsDirectory(const std::string& path);
// The file-name part of a path.
std::string FileNamePart(const std::string& path);
// The folder part of a path, with its delimiter; "" when there is none.
std::string FolderPart(const std::string& path);
// The path itself when no file has it, else the first free "base~n.ext"
// (n = 1 to 99999); "" when all of those are taken.
std::string MakeUniqueFileName(const std::string& path);

// The same rule over a whole run, without probing every lower branch number
// on the disk again for each file: a folder's names are read once, the
// names the run gives or finds taken are noted, and each name chosen is
// still confirmed free on the disk. A file that another program removes
// during the run leaves its number unused until the next run.
class OutputNames {
 public:
  // As MakeUniqueFileName.
  std::string Unique(const std::string& path);
  // The name is taken now: written by this run, or found taken on the disk.
  void Take(const std::string& path);

 private:
  struct Folder {
    std::unordered_set<std::string> names;
  };
  Folder& FolderOf(const std::string& folder);
  bool Free(const std::string& path);

  std::unordered_map<std::string, Folder> folders_;
  // By wanted path: every branch number below this one is known taken.
  std::unordered_map<std::string, int> lowest_;
};

}  // namespace shell
