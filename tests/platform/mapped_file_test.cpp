// A drawing read through a mapping: another program cutting the file short
// meanwhile must not end the program, and the conversion must not trust
// what it read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jww/document.h"
#include "jww/stream.h"
#include "platform/file_system.h"
#include "sample_drawing.h"
#include "shell/batch_run.h"
#include "test_util.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

}  // namespace

TEST(MappedFile, ReadsTheFileAsItIs) {
  testutil::TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(3 * 65536 + 5);
  testutil::WriteFile(dir.file("a"), bytes);
  platform::IoErr err;
  auto m = platform::Fs().MapRead(dir.file("a"), &err);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), m->data()));
  EXPECT_FALSE(m->Changed());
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

#ifndef _WIN32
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
  EXPECT_TRUE(m->Changed());
  EXPECT_EQ(m->data()[n - 1], 0);
  EXPECT_GT(sum, 0u);
}

// A drawing cut short while it is converted fails, with nothing written.
TEST(MappedFile, ADrawingCutShortWhileReadIsNotConverted) {
  testutil::TempDir dir;
  const std::string src = dir.file("a.jww"), dst = dir.file("out.jww");
  // The cut is made from inside the read, when the first element is seen.
  testutil::WriteFile(src, fixture::SampleDrawing(600).b);
  struct Cutter : trim::TrimObserver {
    std::string path;
    bool cut = false;
    void Element(const jww::ElementRef&, bool, bool) override {
      if (!cut) cut = ::truncate(path.c_str(), 600) == 0;
    }
  } cutter;
  cutter.path = src;
  jww::TJwwData doc;
  doc.BindImageFolder = dir.file("images/");
  std::filesystem::create_directories(dir.file("images"));
  shell::FileOutcome o;
  const jww::JString result = shell::RunProc1(doc, src, dst, nullptr, &o, "", shell::ConvOptions{&cutter, true});
  EXPECT_TRUE(cutter.cut);
  EXPECT_EQ(result, jww::JString(shell::kFailed));
  EXPECT_NE(o.why.find("cut short"), std::string::npos) << o.why;
  EXPECT_FALSE(std::filesystem::exists(dst));
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().rfind(".orvantis-", 0), std::string::npos) << e.path();
}
#else
// Windows keeps writers away while the file is open for reading.
TEST(MappedFile, NoOtherProgramMayWriteAMappedFile) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("a"), Pattern(65536));
  platform::IoErr err;
  auto m = platform::Fs().MapRead(dir.file("a"), &err);
  ASSERT_TRUE(m);
  std::ofstream w(dir.file("a"), std::ios::binary | std::ios::trunc);
  EXPECT_FALSE(w.is_open());
  EXPECT_FALSE(m->Changed());
}
#endif
