#include "platform/mapped_file_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace platform {

namespace {

// Another program may cut a file short while it is mapped here; touching a
// page past its new end then raises SIGBUS. The handler puts a page of zeros
// in its place and notes the change, so the read goes on to its end and the
// reader learns that what it read cannot be trusted. Mappings register their
// range in a fixed table the handler can read without locks.
constexpr int kSlots = 512;

struct Slot {
  std::atomic<int> taken{0};
  std::atomic<uintptr_t> begin{0}, end{0};
  std::atomic<int> changed{0};
};

Slot g_slots[kSlots];
struct sigaction g_previous;
std::once_flag g_installed;

void OnBusError(int sig, siginfo_t* info, void* context) {
  // Sent by a program (kill, sigqueue), not raised by a fault: nothing to
  // mend, and the guard stays for the faults to come.
  if (info->si_code <= 0) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& s : g_slots) {
    const uintptr_t b = s.begin.load(std::memory_order_acquire);
    if (b == 0 || at < b || at >= s.end.load(std::memory_order_acquire)) continue;
    const uintptr_t page = at & ~static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE) - 1);
    // mmap is a plain system call here, safe inside a signal handler.
    if (::mmap(reinterpret_cast<void*>(page), static_cast<size_t>(::sysconf(_SC_PAGESIZE)), PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
      break;
    s.changed.store(1, std::memory_order_release);
    return;
  }
  // Not ours: whoever handled it before, or the default action.
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) return g_previous.sa_sigaction(sig, info, context);
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    return g_previous.sa_handler(sig);
  }
  ::signal(SIGBUS, SIG_DFL);  // the fault repeats and ends the program as it would have
}

void InstallHandler() {
  struct sigaction sa {};
  sa.sa_sigaction = OnBusError;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGBUS, &sa, &g_previous);
}

Slot* Register(const void* p, size_t n) {
  const uintptr_t b = reinterpret_cast<uintptr_t>(p);
  for (Slot& s : g_slots) {
    int expected = 0;
    if (!s.taken.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) continue;
    s.changed.store(0, std::memory_order_relaxed);
    s.end.store(b + n, std::memory_order_relaxed);
    s.begin.store(b, std::memory_order_release);  // watched from here on
    return &s;
  }
  return nullptr;
}

void Unregister(Slot* s) {
  s->begin.store(0, std::memory_order_release);
  s->taken.store(0, std::memory_order_release);
}

class PosixMappedFile : public MappedFile {
 public:
  PosixMappedFile(int fd, void* p, size_t n, Slot* slot, const struct stat& st)
      : fd_(fd), p_(p), n_(n), slot_(slot), st_(st) {}
  ~PosixMappedFile() override {
    if (p_) ::munmap(p_, n_);
    if (slot_) Unregister(slot_);
    ::close(fd_);
  }
  const uint8_t* data() const override { return p_ ? static_cast<const uint8_t*>(p_) : &empty_; }
  uint64_t size() const override { return n_; }
  // A page lost while it was read, or a file that differs from when it was
  // mapped (a cut within the last page loses no page; its bytes read as
  // zeros).
  SourceChange Changed() const override {
    const SourceChange c = ChangeSince(st_, fd_);
    if (c == SourceChange::kNone && slot_ && slot_->changed.load(std::memory_order_acquire) != 0)
      return SourceChange::kShorter;
    return c;
  }

 private:
  int fd_;
  void* p_;
  size_t n_;
  Slot* slot_;
  struct stat st_;
  static constexpr uint8_t empty_ = 0;
};

}  // namespace

std::unique_ptr<MappedFile> MapPlainFile(const std::string& path, IoErr* err) {
  if (err) *err = IoErr::kNone;
  // Without blocking: a pipe or a device at that name must not hang the
  // program; only a plain file is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (!IsPlainFile(fd, st, err)) return nullptr;
  const size_t n = static_cast<size_t>(st.st_size);
  if (n == 0) return std::make_unique<PosixMappedFile>(fd, nullptr, 0, nullptr, st);
  // A file with holes is read, not mapped: touching a hole of a mapped file
  // on a memory file system fills it for good.
  const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
  if (hole >= 0 && hole < st.st_size) {
    ::close(fd);
    return nullptr;
  }
  std::call_once(g_installed, InstallHandler);
  // Shared, read-only: the page cache's own pages. They are put in place as
  // the reader comes to them, so that time and memory follow what is read,
  // never the file's size.
  void* p = ::mmap(nullptr, n, PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  Slot* slot = Register(p, n);
  if (!slot) {  // more files mapped at once than the guard can watch
    ::munmap(p, n);
    ::close(fd);
    return nullptr;
  }
  ::madvise(p, n, MADV_SEQUENTIAL);
  return std::make_unique<PosixMappedFile>(fd, p, n, slot, st);
}

}  // namespace platform
