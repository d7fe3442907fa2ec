#include <windows.h>

#include "platform/name_order.h"
#include "platform/wide_path.h"

namespace platform {

// Upper-cased by the invariant table, as the file system's own ordinal,
// case-blind comparison does.
std::u16string NameKey(const std::string& name) {
  std::wstring w = WidePath(name);
  if (!w.empty()) {
    std::wstring upper(w.size(), L'\0');
    int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, w.c_str(), static_cast<int>(w.size()),
                          upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (n == static_cast<int>(w.size())) w = upper;
  }
  return std::u16string(w.begin(), w.end());
}

}  // namespace platform
