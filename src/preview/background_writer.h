// Writes blocks of bytes to a file on a thread of its own, so that putting a
// large picture on the disk overlaps with drawing it. At most two blocks
// wait at a time; the caller blocks beyond that.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/file_system.h"

namespace preview {

class BackgroundWriter {
 public:
  explicit BackgroundWriter(platform::File* f);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Hands a block over, of which the first n bytes are written; false once
  // any write has failed.
  bool Write(std::string&& block, size_t n);
  // Waits until every block is written; false when any write failed.
  bool Finish();
  // The string of a block already written, to be written over: blocks
  // reuse their memory instead of taking fresh pages, and nothing is
  // cleared on the way. Empty when none is spare yet.
  std::string Spare();

 private:
  void Run();

  platform::File* f_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<std::string, size_t>> blocks_;
  std::deque<std::string> spare_;
  bool done_ = false, failed_ = false;
  std::thread thread_;
};

}  // namespace preview
