// File names compared as the system compares them: a key per name whose
// plain order is the order a folder's names are taken in, and whose equality
// is the system's "same name". On Windows names are the same whatever their
// case (the key is the name's UTF-16, upper-cased, compared unit by unit);
// on POSIX a name is its bytes.
#pragma once

#include <string>

namespace platform {

std::u16string NameKey(const std::string& name);

}  // namespace platform
