/*
 * Picks the status-bar text for a progress report: a file's start names its source and
 * destination, explosion shows once when it begins, and testing shows its counts.
 */
#include "shell/run_listener.h"

#include "jww/strings.h"
#include "trim/selection.h"

namespace shell {

std::optional<JString> StatusText(const RunProgress& p) {
  switch (p.stage) {
    case RunStage::kFileBegun: return kSaving + jww::FromUtf8(p.source) + u" → " + jww::FromUtf8(p.destination);
    case RunStage::kReading: return std::nullopt;
    case RunStage::kExploding:
      if (p.done == 0) return trim::kExploding;
      return std::nullopt;
    case RunStage::kTesting: return trim::ProgressText(p.done, p.total);
  }
  return std::nullopt;
}

}  // namespace shell
