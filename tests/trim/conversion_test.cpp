// The single-pass conversion writes exactly what the document path writes
// (FileIn, FileConv, FileOut), with the blocks exploded and with the blocks
// kept: for every version and string form, for cut and damaged files, and
// for element counts whose field changes its form once the elements are
// known.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <random>

#include "fixture_names.h"
#include "image_folder.h"
#include "sample_drawing.h"
#include "shell/batch_run.h"
#include "test_util.h"
#include "trim/conversion.h"
#include "trim/reference_conversion.h"

namespace {

struct Result {
  bool ok = false;
  std::vector<uint8_t> bytes;
  jww::ReadStop readError;
};

// The document path, as the batch run once converted.
Result ThroughDocument(const std::vector<uint8_t>& src, const std::string& images,
                       const trim::ConversionOptions& options = {}) {
  TJwwData d;
  d.BindImageFolder = testutil::ImageFolder(images);
  const trim::ReferenceResult ref = trim::ConvertThroughDocument(d, src.data(), src.size(), options);
  Result r;
  r.readError = d.ReadError;
  r.ok = ref.converted;
  r.bytes = ref.bytes;
  return r;
}

Result InOnePass(const std::vector<uint8_t>& src, const std::string& images,
                 const trim::ConversionOptions& options = {}) {
  TJwwData d;
  d.BindImageFolder = testutil::ImageFolder(images);
  JwwOut out;
  out.OpenMemory();
  Result r;
  const trim::ConversionResult c =
      trim::ConvertDrawing(d, trim::DrawingSource{"", src.data(), src.size()}, &out, options, nullptr, nullptr);
  r.readError = d.ReadError;
  r.ok = c.outcome == trim::Outcome::kConverted;
  if (r.ok) r.bytes = out.Memory();
  return r;
}

// What the batch run converts at all: the magic and a version it reads.
bool Accepted(const std::vector<uint8_t>& src) {
  if (src.size() < 12 || std::memcmp(src.data(), "JwwData.", 8) != 0) return false;
  int32_t ver;
  std::memcpy(&ver, src.data() + 8, 4);
  return ver >= 220 && ver <= 700;
}

class OnePass : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(images_); }
  void ExpectSame(const std::vector<uint8_t>& src, const std::string& what) {
    if (!Accepted(src)) return;
    for (bool explode : {true, false}) {
      trim::ConversionOptions o;
      o.explode = explode;
      const std::string how = what + (explode ? "" : ", blocks kept");
      const Result a = ThroughDocument(src, images_, o), b = InOnePass(src, images_, o);
      EXPECT_EQ(a.ok, b.ok) << how;
      EXPECT_EQ(a.readError, b.readError) << how;
      EXPECT_TRUE(a.bytes == b.bytes) << how << ": " << a.bytes.size() << " against " << b.bytes.size() << " bytes";
    }
  }
  testutil::TempDir dir_;
  std::string images_ = dir_.file("images/");
};

// Points at x; those beyond the paper are deleted.
Bytes PointsAt(const std::vector<double>& xs, int ver = 600) {
  Bytes b = fixture::HeaderBytes(ver);
  Stream s(b, ver);
  s.Count(static_cast<uint32_t>(xs.size()));
  for (double x : xs) s.Ten(Attr{}, x, 0);
  s.Count(0);
  if (ver >= 700) fixture::Images(b, {});
  return b;
}

}  // namespace

TEST_F(OnePass, EveryVersionAndStringForm) {
  for (int ver : {220, 230, 300, 351, 420, 600, 700})
    for (bool utf16 : {false, true}) {
      const std::string what = std::to_string(ver) + (utf16 ? " UTF-16" : " ANSI");
      ExpectSame(fixture::EveryKind(ver, utf16).b, "every kind " + what);
      ExpectSame(fixture::SampleDrawing(ver, utf16, true).b, "sample " + what);
    }
}

TEST_F(OnePass, CutAndDamagedFiles) {
  const std::vector<uint8_t> whole = fixture::SampleDrawing(700, false, true).b;
  for (size_t cut = 0; cut <= whole.size(); cut += 7)
    ExpectSame(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)),
               "cut at " + std::to_string(cut));
  std::mt19937 rng(11);
  for (int k = 0; k < 300; ++k) {
    std::vector<uint8_t> b = fixture::EveryKind(700).b;
    for (int j = 0; j < 4; ++j) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    ExpectSame(b, "damaged #" + std::to_string(k));
  }
}

// The output's string form is that of the whole file, which may show only
// after the first elements are written: an ANSI header with UTF-16 texts.
TEST_F(OnePass, UnicodeTextsAfterAnAnsiHeader) {
  Bytes b = fixture::HeaderBytes(600);
  Stream s(b, 600, /*utf16=*/true);
  s.Count(3);
  s.Line(Attr{}, 0, 0, 10, 0);
  s.Moji(Attr{}, 0, 0, 10, 0, "text");
  s.Line(Attr{}, 0, 0, 20, 0);
  s.Count(0);
  ExpectSame(b.b, "UTF-16 texts");
  const Result r = InOnePass(b.b, images_);
  ASSERT_GT(r.bytes.size(), 20u);
}

// An image reference of a definition is parsed once for all its placements,
// and the walk of its width over its head kept for the last scale: at
// scales that come and go, and with heads whose last byte begins a
// full-width character (the byte before the comma, or the comma itself
// taken as its second byte), every copy is what parsing it anew gives.
TEST_F(OnePass, ImageReferencesPlacedAtScalesThatComeAndGo) {
  for (bool utf16 : {false, true}) {
    Bytes b = fixture::HeaderBytes(600);
    Stream s(b, 600, utf16);
    const double scales[][2] = {{1, 1}, {2, 2}, {1, 1}, {0.5, -0.5}, {2, 2}, {1, 3}, {1, 1}};
    s.Count(static_cast<uint32_t>(std::size(scales)));
    for (size_t i = 0; i < std::size(scales); ++i)
      s.Block(Attr{}, 10.0 * static_cast<double>(i) - 30, 5, scales[i][0], scales[i][1], 0.3 * static_cast<double>(i),
              1);
    s.Count(1);
    const std::string heads[] = {"^@BM%temp%" + std::string(300, 'n'), "^@BM\x90\x7d\x96\xca", "^@BMa\x80",
                                 "^@BMab\xfd", "^@BM"};
    s.Def(Attr{}, 1, "refs", static_cast<uint32_t>(2 * std::size(heads)));
    for (const std::string& head : heads) {
      s.Moji(Attr{}, 0, 0, 10, 0, head + ",10,10", 3, 3, 0.5);
      s.Moji(Attr{}, 1, 1, 11, 1, head + ",10,7,0,0,1,30", 2.5, 3, 0);
    }
    ExpectSame(b.b, utf16 ? "UTF-16" : "ANSI");
  }
}

// The element count goes out before the elements, so its form (16 bits up
// to 65534, else a marker and 32 bits) is settled after them: kept elements
// on both sides of the boundary, with a count of either form in the source.
TEST_F(OnePass, CountsOnBothSidesOfTheSixteenBitForm) {
  for (int kept : {0, 1, 65533, 65534, 65535, 65536})
    for (int deleted : {0, 3}) {
      std::vector<double> xs(static_cast<size_t>(kept), 0.0);
      xs.insert(xs.end(), static_cast<size_t>(deleted), 900.0);
      ExpectSame(PointsAt(xs).b, std::to_string(kept) + " kept, " + std::to_string(deleted) + " deleted");
    }
}

// The same, written to files by the batch run: the count's field changes
// form after much of the output has gone to the disk, once shrinking (a
// large count, mostly deleted) and once growing (a small count that the
// block explosion takes beyond 65534).
TEST_F(OnePass, CountsSettledInAFileAlreadyWritten) {
  Bytes shrink = fixture::HeaderBytes(600);
  {
    Stream s(shrink, 600);
    s.Count(70000);
    for (int i = 0; i < 70000; ++i) {
      if (i % 10 == 0) s.Moji(Attr{}, 0, 0, 10, 0, std::string(60, 'a'));
      else s.Ten(Attr{}, 900, 0);
    }
    s.Count(0);
  }
  Bytes grow = fixture::HeaderBytes(600);
  {
    Stream s(grow, 600);
    s.Count(2);
    s.Ten(Attr{}, 1, 1);
    s.Block(Attr{}, 0, 0, 1, 1, 0, 1);
    s.Count(1);
    s.Def(Attr{}, 1, "many", 70000);
    for (int i = 0; i < 70000; ++i) s.Line(Attr{}, 0, 0, 1, i * 0.001);
  }
  for (const auto& [name, bytes] : {std::pair{"shrink", shrink.b}, std::pair{"grow", grow.b}}) {
    const std::string src = dir_.file(std::string(name) + ".jww"), dst = dir_.file(std::string(name) + "-out.jww");
    testutil::WriteFile(src, bytes);
    TJwwData doc;
    doc.BindImageFolder = testutil::ImageFolder(images_);
    ASSERT_EQ(shell::RunProc1(doc, src, dst, nullptr), JString(shell::kConverted)) << name;
    const Result ref = ThroughDocument(bytes, images_);
    ASSERT_TRUE(ref.ok) << name;
    EXPECT_TRUE(testutil::ReadFile(dst) == ref.bytes) << name;
  }
}
