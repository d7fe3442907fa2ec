/*
 * Checks a path before conversion, in order: existence, folder, opening, the eight-byte mark, then
 * the version in bytes 8 to 11; the first failing check gives the reason.
 */
#include "shell/source_refusal.h"

#include <cstdint>
#include <cstring>

#include "jww/stream.h"

namespace shell {

Reason SourceRefusal(const std::string& path) {
  platform::FileSystem& fs = platform::Fs();
  if (!fs.EntryExists(path)) return {ReasonCode::kSourceMissing};
  if (fs.DirectoryExists(path)) return {ReasonCode::kSourceIsFolder};
  jww::JwwIn in;
  if (!in.Open(path)) {
    switch (in.OpenError()) {
      case platform::IoErr::kNotRegular: return {ReasonCode::kSourceNotRegular};
      case platform::IoErr::kNotFound: return {ReasonCode::kSourceMissing};
      case platform::IoErr::kDenied: return {ReasonCode::kSourceDenied};
      default: return {ReasonCode::kSourceUnopenable};
    }
  }
  uint8_t head[12];
  size_t got = in.Read(head, sizeof head);
  if (got < 8 || std::memcmp(head, "JwwData.", 8) != 0) return {ReasonCode::kNoJwwMark};
  // A file with the mark but fewer than twelve bytes cannot hold a version.
  if (got < 12) return {ReasonCode::kTooShort};
  int32_t ver;
  // The version is copied as a raw 4-byte int; 600 passes, while 100 is refused with 100 as its
  // number.
  std::memcpy(&ver, head + 8, 4);
  if (ver < 220 || ver > 700) return {ReasonCode::kVersionNotSupported, ver};
  return {};
}

}  // namespace shell
