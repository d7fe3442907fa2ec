#include "shell/pickup.h"

#include <algorithm>
#include <map>

#include "platform/file_system.h"
#include "platform/name_order.h"
#include "shell/output_file.h"
#include "shell/output_naming.h"

namespace shell {

namespace {

struct Named {
  std::u16string key;
  std::string name;
  bool operator<(const Named& o) const { return key != o.key ? key < o.key : name < o.name; }
};

// The last name of a folder's real path ("" for a root); a drive's name
// without its colon.
std::string FolderName(const std::string& root) {
  std::string path = root;
  while (!path.empty() && platform::IsDelim(path.back())) path.pop_back();
  std::string name = FileNamePart(path);
  std::erase(name, ':');
  return name;
}

}  // namespace

std::string PlaceOf(const Source& s) {
  if (s.root.empty()) return "";
  const std::string name = FolderName(s.root);
  return name.empty() ? s.below : name + platform::kDelim + s.below;
}

void PickupFolder(const std::string& folder, Pickup& into) {
  platform::FileSystem& fs = platform::Fs();
  const std::string base = platform::WithDelim(folder);
  std::string root = platform::RealFolderPath(folder);
  if (root.empty()) root = base;
  const size_t before = into.files.size();
  // Depth first, each folder's files before its subfolders.
  std::vector<std::string> pending{""};
  while (!pending.empty()) {
    const std::string below = std::move(pending.back());
    pending.pop_back();
    const std::string here = base + below;
    std::vector<Named> files, folders;
    for (platform::FolderEntry& e : fs.ListFolder(here)) {
      if (e.folder) {
        if (!e.link) folders.push_back({platform::NameKey(e.name), std::move(e.name)});
      } else if (LowerExt(e.name) == ".jww" && !IsTempOutputName(e.name) && fs.FileExists(here + e.name)) {
        files.push_back({platform::NameKey(e.name), std::move(e.name)});
      }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const Named& f : files) into.files.push_back({here + f.name, root, below});
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) pending.push_back(below + it->name + platform::kDelim);
  }
  if (into.files.size() == before) into.skipped.push_back({folder, {ReasonCode::kSkippedNoJww}});
}

Pickup PickupItems(const std::vector<std::string>& items, NamedFiles rule) {
  platform::FileSystem& fs = platform::Fs();
  Pickup p;
  for (const std::string& item : items) {
    if (item.empty() && rule == NamedFiles::kJwwOnly) continue;
    if (!item.empty() && fs.DirectoryExists(item)) PickupFolder(item, p);
    else if (rule == NamedFiles::kAsNamed || (LowerExt(item) == ".jww" && fs.FileExists(item)))
      p.files.push_back({item, "", ""});
    else if (!fs.EntryExists(item)) p.skipped.push_back({item, {ReasonCode::kSkippedMissing}});
    else p.skipped.push_back({item, {ReasonCode::kSkippedNotJww}});
  }
  return p;
}

void LeaveOutOutputFolders(Pickup& p, const std::string& destination) {
  const std::string dest = platform::RealFolderPath(destination);
  if (dest.empty()) return;
  // By folder given: the parts of its tree (paths below it) left out.
  std::map<std::string, std::vector<std::string>> parts;
  std::map<std::pair<std::string, std::string>, bool> found;  // (root, part): a file was left out
  // The destination's own tree holds every earlier output, the folders
  // this tree's outputs go to among them.
  auto partsOf = [&](const std::string& root) -> const std::vector<std::string>& {
    auto [it, added] = parts.try_emplace(root);
    if (added && dest.starts_with(root)) it->second.push_back(dest.substr(root.size()));
    return it->second;
  };
  std::vector<SkippedItem> left;
  std::erase_if(p.files, [&](const Source& s) {
    if (s.root.empty()) return false;
    for (const std::string& part : partsOf(s.root)) {
      if (!s.below.starts_with(part)) continue;
      if (!found[{s.root, part}]) {
        found[{s.root, part}] = true;
        // Named as the folder was given, as its files are.
        std::string path = s.path.substr(0, s.path.size() - FileNamePart(s.path).size() - s.below.size()) + part;
        while (path.size() > 1 && platform::IsDelim(path.back())) path.pop_back();
        left.push_back({std::move(path), {ReasonCode::kSkippedOutputFolder}});
      }
      return true;
    }
    return false;
  });
  p.skipped.insert(p.skipped.end(), left.begin(), left.end());
}

}  // namespace shell
