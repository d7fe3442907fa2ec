// One window per user: a second start hands its files and folders to the
// window already open, which converts them as a drop, and ends. This is
// what "送る" (Send To) shortcuts and drops onto the program's icon need.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace app {

// The mark of a running window, held by the first start for its lifetime:
// a named mutex of this user's.
class InstanceMark {
 public:
  InstanceMark();
  ~InstanceMark();
  InstanceMark(const InstanceMark&) = delete;
  InstanceMark& operator=(const InstanceMark&) = delete;
  // False when another start of this user's holds the mark.
  bool first() const { return first_; }

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = true;
};

// Tells a WM_COPYDATA of paths handed over from another start.
inline constexpr ULONG_PTR kHandOverTag = 0x4F525654;

// Hands the paths to the window already open (as a WM_COPYDATA, waited for
// at most 10 s) and brings it to the front; with no paths it is only
// brought to the front. False when no window took them.
bool HandToOpenWindow(const std::vector<std::string>& paths);

// The paths of a hand-over.
std::vector<std::string> HandedOverPaths(const COPYDATASTRUCT& data);

}  // namespace app
