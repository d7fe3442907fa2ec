/*
 * Makes and checks owner-only folders on POSIX. The config and cache folders come from the XDG
 * variables, else from HOME, and are created with mode 0700. They are accepted only after an lstat
 * check of their owner and mode. A fresh folder comes from mkdtemp under TMPDIR, else under /tmp.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_system.h"
#include "platform/private_folder.h"

namespace platform {

namespace {

// A real folder (not a link) of this user's, closed to others. One of ours
// left open by an older version is closed now; anyone else's is refused.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  // lstat does not follow a link, so a link to a folder fails S_ISDIR and is refused.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  // When group or other bits are set, the folder is narrowed to 0700, and it is refused if that
  // fails.
  return (st.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0;
}

std::string ProgramFolderIn(const char* xdgVar, const char* homeDefault) {
  std::string base;
  // Only absolute values count: with HOME=/home/u and no XDG variable the result is
  // /home/u/.config/orvantis/.
  if (const char* x = std::getenv(xdgVar); x && *x == '/') base = x;
  else if (const char* h = std::getenv("HOME"); h && *h == '/') base = std::string(h) + homeDefault;
  else return "";
  std::string folder = WithDelim(base) + "orvantis";
  return MakePrivateFolder(folder) ? WithDelim(folder) : "";
}

}  // namespace

bool MakePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  // Each prefix ending before a '/' is made in turn, starting past index 0 so the root is skipped.
  // Existing prefixes are left as they are, and only the last folder is checked.
  for (size_t p = path.find('/', 1); p != std::string::npos; p = path.find('/', p + 1)) {
    std::string part = path.substr(0, p);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(path);
}

std::string UserConfigFolder() { return ProgramFolderIn("XDG_CONFIG_HOME", "/.config"); }
std::string UserCacheFolder() { return ProgramFolderIn("XDG_CACHE_HOME", "/.cache"); }

std::string FreshPrivateFolder() {
  const char* t = std::getenv("TMPDIR");
  // mkdtemp replaces the six X's and creates the folder with mode 0700; it fails rather than reuse
  // an existing name.
  std::string tmpl = WithDelim(t && *t == '/' ? t : "/tmp") + "orvantis-XXXXXX";
  return mkdtemp(tmpl.data()) ? WithDelim(tmpl) : "";
}

}  // namespace platform
