// A drawing read through a mapping: another program cutting the file short
// meanwhile must not end the program, and the conversion must not trust
// what it read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jww/document.h"
#include "drawings.h"
#include "failing_file_system.h"
#include "image_folder.h"
#include "jww/stream.h"
#include "platform/file_system.h"
#include "sample_drawing.h"
#include "shell/batch_run.h"
#include "test_util.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

}  // namespace

#ifndef _WIN32
TEST(MappedFile, ReadsTheFileAsItIs) {
  testutil::TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(3 * 65536 + 5);
  testutil::WriteFile(dir.file("a"), bytes);
  platform::IoErr err;
  auto m = platform::Fs().MapRead(dir.file("a"), &err);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), m->data()));
  EXPECT_EQ(m->Changed(), platform::SourceChange::kNone);
  testutil::WriteFile(dir.file("empty"), {});
  auto e = platform::Fs().MapRead(dir.file("empty"), &err);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->size(), 0u);
  // What cannot be mapped is refused as it is refused for reading.
  for (const std::string& path : {dir.path(), dir.file("missing")}) {
    platform::IoErr readErr;
    EXPECT_FALSE(platform::Fs().OpenRead(path, &readErr));
    EXPECT_FALSE(platform::Fs().MapRead(path, &err));
    EXPECT_EQ(err, readErr) << path;
    EXPECT_NE(err, platform::IoErr::kNone) << path;
  }
}

// POSIX lets another program cut a mapped file short; the pages past its
// new end read as zeros instead of ending the program.
TEST(MappedFile, ACutShortFileReadsAsZerosAndSaysSo) {
  testutil::TempDir dir;
  const size_t n = 8 * 65536;
  testutil::WriteFile(dir.file("a"), Pattern(n));
  platform::IoErr err;
  auto m = platform::Fs().MapRead(dir.file("a"), &err);
  ASSERT_TRUE(m);
  ASSERT_EQ(::truncate(dir.file("a").c_str(), 4096), 0);
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += m->data()[i];
  EXPECT_EQ(m->Changed(), platform::SourceChange::kShorter);
  EXPECT_EQ(m->data()[n - 1], 0);
  EXPECT_GT(sum, 0u);
}

// A SIGBUS that another program sends is no fault of a mapping: it is
// ignored, and the guard stays for a real one later in the same run.
TEST(MappedFile, AStraySigbusLeavesTheGuardInPlace) {
  testutil::TempDir dir;
  const size_t n = 4 * 65536;
  testutil::WriteFile(dir.file("a"), Pattern(n));
  auto m = platform::Fs().MapRead(dir.file("a"), nullptr);
  ASSERT_TRUE(m);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::kill(::getpid(), SIGBUS), 0);
  ASSERT_EQ(::truncate(dir.file("a").c_str(), 0), 0);
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += m->data()[i];
  EXPECT_EQ(sum, 0u);
  EXPECT_EQ(m->Changed(), platform::SourceChange::kShorter);
}

namespace {

// What another program may do to a file while it is read.
enum class Edit { kCut, kExtend, kRewriteKeepingTime };

void EditFile(const std::string& path, Edit edit) {
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  if (edit == Edit::kCut) {
    ASSERT_EQ(::ftruncate(fd, before.st_size / 2), 0);
  } else if (edit == Edit::kExtend) {
    ASSERT_EQ(::pwrite(fd, "more", 4, before.st_size), 4);
  } else {
    // As cp -p or rsync --inplace -t do: new bytes, the old time put back.
    std::vector<uint8_t> other(static_cast<size_t>(before.st_size), 0x5A);
    ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
  }
  ::close(fd);
}

}  // namespace

// Whatever another program does to the file is seen, whether the file is
// mapped or read, and a cut is told from any other change.
TEST(MappedFile, AChangedSourceIsToldFromACutOne) {
  const struct {
    Edit edit;
    platform::SourceChange seen;
  } cases[] = {
      {Edit::kCut, platform::SourceChange::kShorter},
      {Edit::kExtend, platform::SourceChange::kRewritten},
      {Edit::kRewriteKeepingTime, platform::SourceChange::kRewritten},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    testutil::WriteFile(dir.file("a"), Pattern(65536));
    auto m = platform::Fs().MapRead(dir.file("a"), nullptr);
    auto f = platform::Fs().OpenRead(dir.file("a"), nullptr);
    ASSERT_TRUE(m && f);
    EXPECT_EQ(f->Changed(), platform::SourceChange::kNone);
    EditFile(dir.file("a"), c.edit);
    EXPECT_EQ(m->Changed(), c.seen) << static_cast<int>(c.edit);
    EXPECT_EQ(f->Changed(), c.seen) << static_cast<int>(c.edit);
  }
}

// A drawing changed while it is converted fails, with nothing written, and
// says how it changed.
TEST(MappedFile, ADrawingChangedWhileReadIsNotConverted) {
  const struct {
    Edit edit;
    const char* why;
  } cases[] = {
      {Edit::kCut, "cut short by another program"},
      {Edit::kExtend, "changed by another program"},
      {Edit::kRewriteKeepingTime, "changed by another program"},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    const std::string src = dir.file("a.jww"), dst = dir.file("out.jww");
    // The change is made from inside the read, when the first element is seen.
    testutil::WriteFile(src, fixture::SampleDrawing(600).b);
    struct Editor : trim::TrimObserver {
      std::string path;
      Edit edit;
      bool done = false;
      void Element(const jww::ElementRef&, bool, bool) override {
        if (!done) EditFile(path, edit);
        done = true;
      }
    } editor;
    editor.path = src;
    editor.edit = c.edit;
    jww::TJwwData doc;
    std::filesystem::create_directories(dir.file("images"));
    doc.BindImageFolder = testutil::ImageFolder(dir.file("images/"));
    shell::FileOutcome o;
    const jww::JString result = shell::RunProc1(doc, src, dst, nullptr, &o, "", shell::ConvOptions{&editor, true});
    EXPECT_TRUE(editor.done);
    EXPECT_EQ(result, jww::JString(shell::kFailed));
    EXPECT_NE(shell::ReasonText(o.why).find(c.why), std::string::npos) << shell::ReasonText(o.why);
    EXPECT_FALSE(std::filesystem::exists(dst));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().rfind(".orvantis-", 0), std::string::npos) << e.path();
  }
}

// A drawing followed by a hole of a gigabyte: read as far as the drawing
// goes, and, on a memory file system, no page of the hole is filled.
TEST(MappedFile, ASparseSourceCostsOnlyWhatIsRead) {
  testutil::TempDir disk;
  const bool shm = ::access("/dev/shm", W_OK) == 0;
  const std::string src = shm ? "/dev/shm/orvantis-sparse-" + std::to_string(::getpid()) + ".jww" : disk.file("s.jww");
  testutil::WriteFile(src, fixture::SampleDrawing(600).b);
  ASSERT_EQ(::truncate(src.c_str(), off_t{1} << 30), 0);
  struct stat before, after;
  ASSERT_EQ(::stat(src.c_str(), &before), 0);
  platform::IoErr err = platform::IoErr::kOther;
  EXPECT_FALSE(platform::Fs().MapRead(src, &err));  // read, not mapped
  EXPECT_EQ(err, platform::IoErr::kNone);
  jww::TJwwData doc;
  EXPECT_EQ(shell::RunProc1(doc, src, disk.file("out.jww"), nullptr), jww::JString(shell::kConverted));
  ASSERT_EQ(::stat(src.c_str(), &after), 0);
  EXPECT_EQ(after.st_blocks, before.st_blocks);
  ::unlink(src.c_str());
}
#else
// Windows reads drawings instead of mapping them: a file that another
// system's writer cuts short then cannot fault the program.
TEST(MappedFile, WindowsReadsInsteadOfMapping) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("a"), Pattern(65536));
  platform::IoErr err = platform::IoErr::kOther;
  EXPECT_FALSE(platform::Fs().MapRead(dir.file("a"), &err));
  EXPECT_EQ(err, platform::IoErr::kNone);
  auto f = platform::Fs().OpenRead(dir.file("a"), &err);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Changed(), platform::SourceChange::kNone);
}
#endif

namespace {

// A disk whose drawings cannot be mapped (as on Windows) and are cut short
// by another program after `keep` bytes have been read.
class CuttingFileSystem : public testutil::FailingFileSystem {
 public:
  explicit CuttingFileSystem(uint64_t keep) : FailingFileSystem(SIZE_MAX), keep_(keep) {}
  std::unique_ptr<platform::MappedFile> MapRead(const std::string&, platform::IoErr* e) override {
    if (e) *e = platform::IoErr::kNone;
    return nullptr;
  }
  std::unique_ptr<platform::File> OpenRead(const std::string& p, platform::IoErr* e) override {
    auto f = platform::SystemFileSystem().OpenRead(p, e);
    return f ? std::make_unique<Cut>(std::move(f), keep_) : nullptr;
  }

 private:
  class Cut : public platform::File {
   public:
    Cut(std::unique_ptr<platform::File> f, uint64_t keep) : f_(std::move(f)), left_(keep) {}
    long long Read(void* d, size_t n) override {
      const long long got = f_->Read(d, static_cast<size_t>(std::min<uint64_t>(n, left_)));
      if (got > 0) left_ -= static_cast<uint64_t>(got);
      return got;
    }
    bool Write(const void*, size_t) override { return false; }
    long long ReadAt(uint64_t, void*, size_t) override { return -1; }
    bool WriteAt(uint64_t, const void*, size_t) override { return false; }
    bool Resize(uint64_t) override { return false; }
    bool Sync() override { return false; }
    uint64_t Size() const override { return f_->Size(); }
    bool Close() override { return f_->Close(); }
    platform::SourceChange Changed() const override {
      return left_ == 0 ? platform::SourceChange::kShorter : platform::SourceChange::kNone;
    }

   private:
    std::unique_ptr<platform::File> f_;
    uint64_t left_;
  };
  uint64_t keep_;
};

}  // namespace

// Read instead of mapped, as on Windows: a drawing cut short by another
// program while it is read fails cleanly, with nothing written.
TEST(MappedFile, ADrawingReadAndCutShortIsNotConverted) {
  testutil::TempDir dir;
  const std::string src = dir.file("a.jww"), dst = dir.file("out.jww");
  const auto bytes = testutil::ManyPointsDrawing(20000);
  testutil::WriteFile(src, bytes);
  shell::FileOutcome o;
  jww::JString result;
  {
    CuttingFileSystem disk(bytes.size() / 2);
    jww::TJwwData doc;
    result = shell::RunProc1(doc, src, dst, nullptr, &o);
  }
  EXPECT_EQ(result, jww::JString(shell::kFailed));
  EXPECT_EQ(o.why.stop.kind, jww::ReadStopKind::kCutShort) << shell::ReasonText(o.why);
  EXPECT_FALSE(std::filesystem::exists(dst));
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().rfind(".orvantis-", 0), std::string::npos) << e.path();
}
