#include "jww/stream.h"

#include <algorithm>

namespace jww {

namespace {
constexpr size_t kBufferSize = 1 << 18;
}

bool JwwIn::Open(const std::string& path) {
  Close();
  file_ = platform::Fs().OpenRead(path, &openError_);
  if (!file_) return false;
  size_ = file_->Size();
  buf_.resize(kBufferSize);
  return true;
}

bool JwwIn::OpenMapped(const std::string& path) {
  std::unique_ptr<platform::MappedFile> map = platform::Fs().MapRead(path, &openError_);
  if (!map) return openError_ == platform::IoErr::kNone && Open(path);
  OpenMemory(map->data(), static_cast<size_t>(map->size()));
  map_ = std::move(map);  // after OpenMemory, which lets go of any earlier one
  return true;
}

void JwwIn::OpenMemory(const void* data, size_t n) {
  Close();
  mem_ = static_cast<const uint8_t*>(data);
  pos_ = mem_;
  end_ = mem_ + n;
  size_ = n;
}

void JwwIn::Close() {
  file_.reset();
  map_.reset();
  mem_ = nullptr;
  pos_ = end_ = nullptr;
  size_ = consumed_ = 0;
}

bool JwwIn::Fill() {
  if (!file_) return false;
  long long got = file_->Read(buf_.data(), buf_.size());
  pos_ = buf_.data();
  end_ = pos_ + (got > 0 ? got : 0);
  return got > 0;
}

size_t JwwIn::ReadSlow(uint8_t* dst, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (pos_ == end_ && !Fill()) break;
    size_t take = std::min(n - done, static_cast<size_t>(end_ - pos_));
    std::memcpy(dst + done, pos_, take);
    pos_ += take;
    done += take;
  }
  consumed_ += done;
  // A file that grew or shrank while open must not make Remaining() wrap.
  if (consumed_ > size_) size_ = consumed_;
  return done;
}

size_t JwwIn::Skip(uint64_t n) {
  uint64_t done = 0;
  while (done < n) {
    if (pos_ == end_ && !Fill()) break;
    size_t take = static_cast<size_t>(std::min<uint64_t>(n - done, end_ - pos_));
    pos_ += take;
    done += take;
  }
  consumed_ += done;
  if (consumed_ > size_) size_ = consumed_;
  return static_cast<size_t>(done);
}

JwwOut::~JwwOut() { Abandon(); }

bool JwwOut::CreateExclusive(const std::string& path) {
  Abandon();
  // "x": fail when the file exists, so no file appearing meanwhile is replaced.
  error_ = platform::IoErr::kNone;
  file_ = platform::Fs().CreateExclusive(path, &error_);
  if (!file_) return false;
  buf_.resize(kBufferSize);
  used_ = 0;
  flushed_ = 0;
  return true;
}

void JwwOut::OpenMemory() {
  Abandon();
  memory_ = true;
  mem_.clear();
}

void JwwOut::WriteSlow(const uint8_t* src, size_t n) {
  if (memory_) {
    mem_.insert(mem_.end(), src, src + n);
    return;
  }
  if (!file_) throw JwwIoError(kErrFileIo);
  while (n > 0) {
    if (used_ == buf_.size()) Flush();
    size_t take = std::min(n, buf_.size() - used_);
    std::memcpy(buf_.data() + used_, src, take);
    used_ += take;
    src += take;
    n -= take;
  }
}

void JwwOut::Fill(uint8_t byte, size_t n) {
  uint8_t chunk[64];
  std::memset(chunk, byte, sizeof chunk);
  while (n > 0) {
    size_t take = std::min(n, sizeof chunk);
    Write(chunk, take);
    n -= take;
  }
}

void JwwOut::Flush() {
  if (used_ == 0) return;
  if (!file_->Write(buf_.data(), used_)) Fail();
  flushed_ += used_;
  used_ = 0;
}

void JwwOut::Reset() {
  if (memory_) {
    mem_.clear();
    return;
  }
  if (!file_) return;
  used_ = 0;
  flushed_ = 0;
  if (!file_->Resize(0)) Fail();
}

void JwwOut::Fail() {
  if (error_ == platform::IoErr::kNone) error_ = file_->error;
  throw JwwIoError(kErrFileIo);
}

void JwwOut::Rewrite(uint64_t offset, size_t oldLen, const void* bytes, size_t newLen) {
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  if (memory_) {
    if (offset + oldLen > mem_.size()) throw JwwIoError(kErrFileIo);
    auto at = mem_.begin() + static_cast<std::ptrdiff_t>(offset);
    at = mem_.erase(at, at + static_cast<std::ptrdiff_t>(oldLen));
    mem_.insert(at, b, b + newLen);
    return;
  }
  if (!file_ || offset + oldLen > Position()) throw JwwIoError(kErrFileIo);
  // Still in the buffer, with room for the change: moved there.
  if (offset >= flushed_ && used_ + newLen <= buf_.size() + oldLen) {
    uint8_t* at = buf_.data() + (offset - flushed_);
    std::memmove(at + newLen, at + oldLen, used_ - (offset - flushed_) - oldLen);
    std::memcpy(at, b, newLen);
    used_ = used_ + newLen - oldLen;
    return;
  }
  // Already in the file: what follows the field moves there.
  Flush();
  const uint64_t end = flushed_;
  const int64_t delta = static_cast<int64_t>(newLen) - static_cast<int64_t>(oldLen);
  if (delta != 0) MoveTail(offset + oldLen, end, delta);
  if (!file_->WriteAt(offset, b, newLen)) Fail();
  flushed_ = static_cast<uint64_t>(static_cast<int64_t>(end) + delta);
  if (!file_->Resize(flushed_)) Fail();
}

// Moves the bytes [from, end) of the file by delta, through the buffer:
// front to back when they move toward the start, back to front otherwise, so
// nothing is overwritten before it is moved.
void JwwOut::MoveTail(uint64_t from, uint64_t end, int64_t delta) {
  const uint64_t step = buf_.size();
  for (uint64_t done = 0; done < end - from;) {
    const uint64_t n = std::min(step, end - from - done);
    const uint64_t at = delta < 0 ? from + done : end - done - n;
    if (file_->ReadAt(at, buf_.data(), n) != static_cast<long long>(n)) Fail();
    if (!file_->WriteAt(static_cast<uint64_t>(static_cast<int64_t>(at) + delta), buf_.data(), n)) Fail();
    done += n;
  }
}

void JwwOut::Close() {
  if (memory_) {
    memory_ = false;
    return;
  }
  if (!file_) return;
  Flush();
  // On the disk before the caller gives the file its final name, so that a
  // power cut never leaves a named but empty output.
  bool ok = file_->Sync();
  ok = file_->Close() && ok;
  if (!ok && error_ == platform::IoErr::kNone) error_ = file_->error;
  file_.reset();
  if (!ok) throw JwwIoError(kErrFileIo);
}

std::unique_ptr<platform::File> JwwOut::Detach() {
  if (!file_) throw JwwIoError(kErrFileIo);
  Flush();
  used_ = flushed_ = 0;
  return std::move(file_);
}

void JwwOut::Abandon() {
  file_.reset();
  memory_ = false;
  used_ = 0;
  flushed_ = 0;
}

}  // namespace jww
