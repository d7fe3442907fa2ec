// Why a file failed, or was saved only in part, or an item was passed
// over: a code with what the words need, put into words from one table, in
// English (--why, --json) and in Japanese (the log's "　※" line).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "geom/block_explode.h"
#include "jww/read_stop.h"
#include "platform/file_system.h"

namespace shell {

enum class ReasonCode {
  kNone,
  // The source.
  kNotJwwExtension,
  kSourceMissing,
  kSourceIsFolder,
  kSourceNotRegular,
  kSourceDenied,
  kSourceUnopenable,
  kNoJwwMark,
  kTooShort,
  kVersionNotSupported,  // number: the version
  kNotReadable,
  kSourceChanged,  // stop: cut short or changed by another program
  // The trim.
  kTreeTooLarge,
  kTooManyElements,  // number: the elements the drawing would hold
  kExplosionOutOfMemory,
  kExplosionFailed,
  kTrimFailed,  // detail: the error's own words
  // The output.
  kNameTaken,
  kDiskFull,
  kFileTooLarge,
  kNameTooLongHere,
  kDestinationDenied,
  kDestinationMissing,
  kNotWritten,
  kBranchesTaken,
  kNoRoomForBranch,
  // Written, from a damaged source.
  kSalvaged,  // stop: where the read stopped
  // An item given to a run that is passed over, with a line of its own.
  kSkippedNotJww,        // neither a JWW file nor a folder
  kSkippedMissing,       // no file or folder of that name
  kSkippedNoJww,         // a folder without a JWW file anywhere below it
  kSkippedOutputFolder,  // the destination's own folders inside a folder given
};

struct Reason {
  Reason() = default;
  Reason(ReasonCode c, int64_t n = 0) : code(c), number(n) {}
  Reason(ReasonCode c, const jww::ReadStop& s) : code(c), stop(s) {}
  Reason(ReasonCode c, std::string words) : code(c), detail(std::move(words)) {}

  ReasonCode code = ReasonCode::kNone;
  int64_t number = 0;
  jww::ReadStop stop;
  std::string detail;

  bool empty() const { return code == ReasonCode::kNone; }
  bool operator==(const Reason&) const = default;
};

// The reason in English words; "" for none.
std::string ReasonText(const Reason& r);
// The reason in Japanese words, for the log.
std::u16string JapaneseReasonText(const Reason& r);
// Where and why a read stopped, in English words.
std::string ReadStopText(const jww::ReadStop& s);

Reason FromRefusal(const geom::ExplosionRefusal& r);
// Why writing an output failed, from the kind of error.
Reason WriteFailure(platform::IoErr err);

}  // namespace shell
