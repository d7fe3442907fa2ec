// How far one conversion has come, reported while it works: the stage and
// the elements done of the stage's total. The run adds the file's place in
// its list and makes the status texts from it.
#pragma once

#include <cstdint>
#include <functional>

namespace trim {

enum class Stage {
  kReading,    // the file's rows are read, and each element tested as it comes
  kExploding,  // the block explosion places its copies, each tested as it comes
  kTesting,    // every row has been tested against the paper frame: done of total rows
};

struct StageProgress {
  Stage stage = Stage::kReading;
  int64_t done = 0;   // rows (copies while exploding) done before this report
  int64_t total = 0;  // of the stage: the file's rows, the copies, the rows after the explosion
  bool operator==(const StageProgress&) const = default;
};

// Receives each report as it is made, on the thread doing the conversion.
using ProgressFn = std::function<void(const StageProgress&)>;

}  // namespace trim
