/*
 * Expands wildcard arguments by listing the argument's folder and keeping each entry whose name
 * key matches the key of the argument's last name. Matches are sorted by key, then by name, and
 * each is prefixed with the folder text. Any failure returns before args is touched.
 */
#include "wildcards.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/name_order.h"
#include "shell/output_naming.h"

namespace cli {

namespace {

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

struct Match {
  std::u16string key;
  std::string name;
  // Names with equal keys fall back to byte order, so the order of matches is fixed.
  bool operator<(const Match& o) const { return key != o.key ? key < o.key : name < o.name; }
};

}  // namespace

bool MatchesWildcard(const std::u16string& name, const std::u16string& pattern) {
  // Greedy with one step back to the last star: linear enough for names.
  size_t n = 0, p = 0, star = std::u16string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (star != std::u16string::npos) {
      // After a mismatch, the last star takes one more name character. For name "abc" and pattern
      // "*c", 'c' fails against 'a' and then 'b', and matches at index 2.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool ExpandWildcards(std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> out;
  for (const std::string& arg : args) {
    if (!HasWildcard(arg)) {
      out.push_back(arg);
      continue;
    }
    const std::string folder = shell::FolderPart(arg);
    if (HasWildcard(folder)) {
      *error = "wildcards are taken only in the last name of a path: " + arg;
      return false;
    }
    const std::u16string pattern = platform::NameKey(shell::FileNamePart(arg));
    std::vector<Match> matches;
    // With no folder part, the current folder is listed as "." plus the delimiter.
    const std::string listed = folder.empty() ? std::string(".") + platform::kDelim : folder;
    for (platform::FolderEntry& e : platform::Fs().ListFolder(listed)) {
      std::u16string key = platform::NameKey(e.name);
      if (MatchesWildcard(key, pattern)) matches.push_back({std::move(key), std::move(e.name)});
    }
    if (matches.empty()) {
      *error = "no file matches " + arg;
      return false;
    }
    std::sort(matches.begin(), matches.end());
    for (const Match& m : matches) out.push_back(folder + m.name);
  }
  // args is replaced only once every wildcard argument has matched.
  args = std::move(out);
  return true;
}

}  // namespace cli
