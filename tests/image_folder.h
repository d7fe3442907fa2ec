// A document's image folder for tests: the folder at a path, opened as the
// program opens its own (nullptr when it does not exist, so no image is
// extracted).
#pragma once

#include <memory>
#include <string>

#include "platform/folder.h"

namespace testutil {

inline std::shared_ptr<platform::Folder> ImageFolder(const std::string& path) {
  return platform::OpenPrivateFolder(path, false);
}

}  // namespace testutil
