// Why a read stopped before the end of the file, and where: a structure
// the run turns into words (in the user's language), never words itself.
#pragma once

#include <cstdint>

namespace jww {

// The part of the file the read was in.
enum class ReadSection { kHeader, kElementList, kBlockDefinitions, kImageSection };

enum class ReadStopKind {
  kNone,           // the whole file was read
  kNotOpened,      // the file could not be opened as a regular file
  kVersion,        // the header names a version this program does not read
  kHeaderDamaged,  // the header holds what no header holds
  kEnds,           // the file ends inside `section`
  kDamaged,        // what follows at `offset` is no part of `section`
  kOutOfMemory,    // memory ran out at `offset`
  kCutShort,       // another program cut the file short while it was read
  kChanged,        // another program changed the file while it was read
};

struct ReadStop {
  ReadStopKind kind = ReadStopKind::kNone;
  ReadSection section = ReadSection::kHeader;
  int64_t offset = 0;   // kEnds, kDamaged, kOutOfMemory: the byte where it stopped
  int32_t version = 0;  // kVersion: the version the header names

  bool stopped() const { return kind != ReadStopKind::kNone; }
  bool operator==(const ReadStop&) const = default;
};

}  // namespace jww
