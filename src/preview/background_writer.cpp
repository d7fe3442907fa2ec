/*
 * Runs one writer thread, fed through a queue of at most two blocks guarded by one mutex and
 * condition variable. Written blocks come back through a pool of up to four spare strings. Finish
 * drains the queue and joins the thread.
 */
#include "preview/background_writer.h"

#include <algorithm>

#include "platform/thread_priority.h"

namespace preview {

BackgroundWriter::BackgroundWriter(platform::File* f)
    : f_(f), thread_([this] {
        platform::YieldToOtherThreads();
        Run();
      }) {}

BackgroundWriter::~BackgroundWriter() { Finish(); }

bool BackgroundWriter::Write(std::string&& block, size_t n) {
  std::unique_lock<std::mutex> lock(m_);
  // Waits for room in the queue, or for a failure, so the caller is not held once writing has
  // stopped.
  cv_.wait(lock, [this] { return blocks_.size() < 2 || failed_; });
  if (failed_) return false;
  n = std::min(n, block.size());
  blocks_.emplace_back(std::move(block), n);
  cv_.notify_all();
  return true;
}

bool BackgroundWriter::Finish() {
  {
    std::lock_guard<std::mutex> lock(m_);
    done_ = true;
  }
  cv_.notify_all();
  // The thread is joinable only the first time, so a second Finish, or the destructor's, only
  // reports failed_.
  if (thread_.joinable()) thread_.join();
  return !failed_;
}

std::string BackgroundWriter::Spare() {
  std::lock_guard<std::mutex> lock(m_);
  if (spare_.empty()) return {};
  std::string s = std::move(spare_.front());
  spare_.pop_front();
  return s;
}

void BackgroundWriter::Run() {
  for (;;) {
    std::string block;
    size_t n = 0;
    {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [this] { return !blocks_.empty() || done_; });
      // Returns only with the queue empty, so every block handed over before Finish is still
      // written.
      if (blocks_.empty()) return;
      block = std::move(blocks_.front().first);
      n = blocks_.front().second;
      blocks_.pop_front();
    }
    // Wakes a Write that is waiting for room; the write itself runs outside the lock.
    cv_.notify_all();
    bool ok = f_->Write(block.data(), n);
    // Kept at its size: a block that takes it over only writes over it, with
    // no need to clear it first.
    std::lock_guard<std::mutex> lock(m_);
    if (!ok) {
      failed_ = true;
      cv_.notify_all();
    }
    if (spare_.size() < 4) spare_.push_back(std::move(block));
  }
}

}  // namespace preview
