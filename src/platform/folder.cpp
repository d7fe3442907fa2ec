#include "platform/folder.h"

#include <random>

namespace platform {

std::unique_ptr<Folder> MakeFreshFolder(Folder& in, const std::string& prefix) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  // A name someone else took first only costs another try.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 8; ++i) name += kChars[rd() % (sizeof kChars - 1)];
    if (auto f = in.MakeFolder(name)) return f;
  }
  return nullptr;
}

}  // namespace platform
