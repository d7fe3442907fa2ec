#include "app/single_window.h"

#include "app/form1.h"
#include "platform/wide_path.h"

namespace app {

namespace {

// Per user and per session: another user's window is not this user's.
std::wstring MutexName() {
  wchar_t user[257] = {};
  DWORD n = 257;
  if (!GetUserNameW(user, &n)) user[0] = L'\0';
  return std::wstring(L"Local\\Orvantis-") + user;
}

// The window of the first start, which may still be on its way up.
HWND OpenWindow() {
  for (int i = 0; i < 50; ++i) {
    if (HWND w = FindWindowW(kWindowClass, nullptr)) return w;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

InstanceMark::InstanceMark() {
  mutex_ = CreateMutexW(nullptr, FALSE, MutexName().c_str());
  first_ = mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

InstanceMark::~InstanceMark() {
  if (mutex_) CloseHandle(mutex_);
}

bool HandToOpenWindow(const std::vector<std::string>& paths) {
  HWND w = OpenWindow();
  if (!w) return false;
  if (!paths.empty()) {
    // The paths as UTF-16, each ending in a NUL.
    std::wstring list;
    for (const std::string& p : paths) list += platform::WidePath(p) + L'\0';
    COPYDATASTRUCT data{kHandOverTag, static_cast<DWORD>(list.size() * sizeof(wchar_t)), list.data()};
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &answer) ||
        answer != TRUE)
      return false;
  }
  if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
  SetForegroundWindow(w);
  return true;
}

std::vector<std::string> HandedOverPaths(const COPYDATASTRUCT& data) {
  std::vector<std::string> paths;
  if (data.dwData != kHandOverTag || !data.lpData) return paths;
  const wchar_t* p = static_cast<const wchar_t*>(data.lpData);
  const size_t n = data.cbData / sizeof(wchar_t);
  for (size_t start = 0, i = 0; i < n; ++i)
    if (p[i] == L'\0') {
      if (i > start) paths.push_back(platform::NarrowPath(std::wstring(p + start, i - start)));
      start = i + 1;
    }
  return paths;
}

}  // namespace app
