/*
 * Converts between UTF-16 and the ANSI code page with the Windows conversion calls.
 */
#include <windows.h>

#include "platform/system_text.h"

namespace platform {

std::string ToSystemAnsi(const std::u16string& s) {
  if (s.empty()) return {};
  const wchar_t* w = reinterpret_cast<const wchar_t*>(s.data());
  // A first call with no output buffer returns the byte count, which sizes r for the second call.
  // Characters the code page lacks come out as its default character.
  int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string r(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(s.size()), r.data(), n, nullptr, nullptr);
  return r;
}

std::u16string FromSystemAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  // The same two passes: count the UTF-16 units, then convert into r.
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string r(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<wchar_t*>(r.data()), n);
  return r;
}

}  // namespace platform
