// A folder held open by the program. What is made, read and removed in it is
// named relative to the folder itself (a descriptor on POSIX, a handle that
// keeps the folder from being moved on Windows), so that neither a link
// planted at a name inside nor a folder swapped in behind the program's back
// can send a file, a read or a deletion anywhere else.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class Folder {
 public:
  virtual ~Folder() = default;
  // The folder's path with a trailing delimiter: for messages, and for
  // programs that are handed a file in it.
  virtual const std::string& Path() const = 0;
  // A new file; fails (kExists) when any entry has that name, a link too.
  virtual std::unique_ptr<File> CreateExclusive(const std::string& name, IoErr* err) = 0;
  // A plain file for reading; a link at that name is not followed.
  virtual std::unique_ptr<File> OpenRead(const std::string& name, IoErr* err) = 0;
  // A plain file (not a link) of that name.
  virtual bool FileExists(const std::string& name) = 0;
  // Removes the entry itself: a link, never what it points to; never a folder.
  virtual bool DeleteFile(const std::string& name) = 0;
  // A new folder of exactly that name, private to the user; nullptr when the
  // name is taken or the folder cannot be made and checked.
  virtual std::unique_ptr<Folder> MakeFolder(const std::string& name) = 0;
  // An existing folder inside, only when it is a real folder (not a link or
  // a junction) of this user's that nobody else may write to.
  virtual std::unique_ptr<Folder> OpenFolder(const std::string& name) = 0;
  // Removes an empty folder inside (a link at that name is not followed).
  virtual bool RemoveFolder(const std::string& name) = 0;
  // The entries (not "." and ".."); a link to a folder counts as no folder.
  virtual std::vector<FolderEntry> List() = 0;
};

// The folder at path, made when missing (with owner-only access) and then
// accepted only when it is a real folder, not a link, owned by this user and
// writable by nobody else; nullptr otherwise. A folder found open to
// others' reading is closed to them; one others could write to is refused,
// since they may have planted anything in it.
std::unique_ptr<Folder> OpenPrivateFolder(const std::string& path, bool create);

// A new folder "<prefix><random>" inside `in`, private to the user; nullptr
// when none can be made.
std::unique_ptr<Folder> MakeFreshFolder(Folder& in, const std::string& prefix);

// Removes every file and link in the folder, and the folders inside whose
// names pass `descend` with their contents; links are removed, never
// followed.
template <class Pred>
void ClearFolder(Folder& f, Pred descend) {
  for (const FolderEntry& e : f.List()) {
    if (!e.folder) {
      f.DeleteFile(e.name);
    } else if (descend(e.name)) {
      if (auto sub = f.OpenFolder(e.name)) ClearFolder(*sub, descend);
      f.RemoveFolder(e.name);
    }
  }
}

}  // namespace platform
