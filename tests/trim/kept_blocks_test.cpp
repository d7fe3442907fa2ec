// Keep-blocks: which insertions stay, which definitions and images the
// output carries, and how such an output converts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "fixture_names.h"
#include "image_folder.h"
#include "jww/document.h"
#include "jww/strings.h"
#include "sample_drawing.h"
#include "test_util.h"
#include "trim/conversion.h"
#include "trim/reference_conversion.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEdge = 210;  // the A3 frame's right edge
constexpr double kFar = 900;   // beyond every edge

struct Ins {
  double x, y;
  uint32_t def;
  double sx = 1, sy = 1, rot = 0;
};

// The definitions every case may insert; only those inserted are reached.
//   1 a line (0,0)-(10,0)         2 inserts 1      3 inserts 2
//   4 nothing                     5 a line, and inserts itself
//   6 an image reference text     7 a line         8 inserts 7
void Definitions(Stream& s, int ver) {
  s.Count(8);
  s.Def(Attr{}, 1, "line", 1);
  s.Line(Attr{}, 0, 0, 10, 0);
  s.Def(Attr{}, 2, "two", 1);
  s.Block(Attr{}, 0, 0, 1, 1, 0, 1);
  s.Def(Attr{}, 3, "three", 1);
  s.Block(Attr{}, 0, 0, 1, 1, 0, 2);
  s.Def(Attr{}, 4, "empty", 0);
  s.Def(Attr{}, 5, "self", 2);
  s.Line(Attr{}, 0, 0, 1, 1);
  s.Block(Attr{}, 1, 1, 1, 1, 0, 5);
  s.Def(Attr{}, 6, "picture", 1);
  s.Moji(Attr{}, 0, 0, 10, 0, ver >= 700 ? "^@BM%temp%pic.png,10,10" : "pic");
  s.Def(Attr{}, 7, "inner", 1);
  s.Line(Attr{}, 0, 0, 10, 0);
  s.Def(Attr{}, 8, "outer", 1);
  s.Block(Attr{}, 0, 0, 1, 1, 0, 7);
}

// One point inside, then the insertions, then the definitions (and from
// version 700 the image the picture definition names).
std::vector<uint8_t> Drawing(const std::vector<Ins>& top, int ver, bool utf16) {
  Bytes b = fixture::HeaderBytes(ver);
  Stream s(b, ver, utf16);
  s.Count(static_cast<uint32_t>(top.size() + 1));
  s.Ten(Attr{}, 1, 1);
  for (const Ins& i : top) s.Block(Attr{}, i.x, i.y, i.sx, i.sy, i.rot, i.def);
  Definitions(s, ver);
  if (ver >= 700) fixture::Images(b, {{"pic.png.gz", "x"}}, utf16);
  return b.b;
}

class KeptBlocks : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(images_); }

  // The single pass's output, after checking that the reference path
  // writes the same bytes.
  std::vector<uint8_t> Convert(const std::vector<uint8_t>& src, bool explode, const std::string& what) {
    trim::ConversionOptions o;
    o.explode = explode;
    TJwwData ref;
    ref.BindImageFolder = testutil::ImageFolder(images_);
    const trim::ReferenceResult r = trim::ConvertThroughDocument(ref, src.data(), src.size(), o);
    TJwwData d;
    d.BindImageFolder = testutil::ImageFolder(images_);
    JwwOut out;
    out.OpenMemory();
    const trim::ConversionResult c =
        trim::ConvertDrawing(d, trim::DrawingSource{"", src.data(), src.size()}, &out, o, nullptr, nullptr);
    EXPECT_EQ(c.outcome, trim::Outcome::kConverted) << what;
    EXPECT_TRUE(r.converted) << what;
    EXPECT_TRUE(out.Memory() == r.bytes) << what << ": the reference path writes other bytes";
    return out.Memory();
  }

  testutil::TempDir dir_;
  std::string images_ = dir_.file("images/");
};

// The output read back: its insertions' definition names and points, its
// definitions' names, and its images.
struct Read {
  std::vector<std::string> insertions, definitions;
  int images = 0;
};

Read ReadBack(const std::vector<uint8_t>& bytes, const std::string& images) {
  TJwwData d;
  d.BindImageFolder = testutil::ImageFolder(images);
  EXPECT_TRUE(d.FileInMemory(bytes.data(), bytes.size()));
  Read r;
  for (int32_t j = 0; j < d.EntBlockN; ++j) {
    const TEntJwwBlock& b = d.EntBlock[j];
    std::string name = "?";
    for (const TEntJwwBlockDef& def : d.EntBlockDef)
      if (def.nNumber == b.nNumber) name = jww::ToUtf8(def.strName);
    r.insertions.push_back(name + "@" + std::to_string(static_cast<int>(std::lround(b.DPKijunTen_x))));
  }
  for (int32_t k = 0; k < d.EntBlockDefN; ++k) r.definitions.push_back(jww::ToUtf8(d.EntBlockDef[k].strName));
  r.images = d.BindImageN;
  d.BindImageDeleteGzFile();
  d.BindImageDeleteNonGzFile();
  return r;
}

using Names = std::vector<std::string>;

}  // namespace

TEST_F(KeptBlocks, WhichInsertionsStay) {
  struct Case {
    const char* what;
    std::vector<Ins> top;
    Names insertions, definitions;
  };
  const Case cases[] = {
      {"wholly outside", {{kFar, 0, 1}}, {}, {}},
      {"wholly inside", {{0, 0, 1}}, {"line@0"}, {"line"}},
      {"crossing the frame", {{kEdge - 5, 0, 1}}, {"line@205"}, {"line"}},
      {"nested two deep, the inner one crossing", {{kEdge - 5, 0, 2}}, {"two@205"}, {"line", "two"}},
      {"nested three deep, the inner one crossing", {{kEdge - 5, 0, 3}}, {"three@205"}, {"line", "two", "three"}},
      {"nested three deep, wholly outside", {{kFar, 0, 3}}, {}, {}},
      {"turned half round from beyond the edge", {{kEdge + 5, 0, 1, 1, 1, kPi}}, {"line@215"}, {"line"}},
      {"mirrored from beyond the edge", {{kEdge + 5, 0, 1, -1, 1}}, {"line@215"}, {"line"}},
      {"mirrored and turned: beyond the edge", {{kEdge + 5, 0, 1, -1, 1, kPi}}, {}, {}},
      {"one definition, a kept and a deleted insertion", {{0, 0, 1}, {kFar, 0, 1}}, {"line@0"}, {"line"}},
      {"a definition reached only through a deleted insertion", {{kFar, 0, 8}, {0, 0, 1}}, {"line@0"}, {"line"}},
      {"an empty definition inside", {{0, 0, 4}}, {"empty@0"}, {"empty"}},
      {"an empty definition beyond", {{kFar, 0, 4}}, {}, {}},
      {"a number of no definition inside", {{0, 0, 77}}, {"?@0"}, {}},
      {"a number of no definition beyond", {{kFar, 0, 77}}, {}, {}},
      {"a definition that inserts itself", {{0, 0, 5}}, {"self@0"}, {"self"}},
  };
  for (int ver : {300, 420, 600, 700})
    for (bool utf16 : {false, true})
      for (const Case& c : cases) {
        const std::string what = std::string(c.what) + ", version " + std::to_string(ver) + (utf16 ? " UTF-16" : "");
        const Read r = ReadBack(Convert(Drawing(c.top, ver, utf16), false, what), images_);
        EXPECT_EQ(r.insertions, c.insertions) << what;
        EXPECT_EQ(r.definitions, c.definitions) << what;
      }
}

// An image named only by a text inside a kept definition stays; with the
// insertion deleted it goes.
TEST_F(KeptBlocks, ImagesNamedInsideKeptDefinitions) {
  for (const auto& [x, images] : {std::pair{0.0, 1}, std::pair{kFar, 0}}) {
    const Read r = ReadBack(Convert(Drawing({{x, 0, 6}}, 700, false), false, "picture"), images_);
    EXPECT_EQ(r.images, images) << x;
  }
}

// A kept-blocks output converts to itself with the option, and to the
// source's exploding conversion without it.
TEST_F(KeptBlocks, ConvertedAgain) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> drawings;
  for (int ver : {300, 420, 600, 700})
    for (bool utf16 : {false, true}) {
      const std::string form = std::to_string(ver) + (utf16 ? " UTF-16" : " ANSI");
      drawings.emplace_back("sample " + form, fixture::SampleDrawing(ver, utf16, true).b);
      drawings.emplace_back("blocks " + form,
                            Drawing({{0, 0, 3}, {kFar, 0, 2}, {kEdge - 5, 0, 1, 1, 1, 0.5}, {0, 0, 6}}, ver, utf16));
    }
  for (const auto& [what, src] : drawings) {
    const std::vector<uint8_t> kept = Convert(src, false, what);
    EXPECT_TRUE(Convert(kept, false, what + " again") == kept) << what;
    EXPECT_TRUE(Convert(kept, true, what + " exploded") == Convert(src, true, what + " source exploded")) << what;
  }
}

// The example's kept-blocks output holds the source's block tree minus the
// deleted insertions: each node by its level, definition and map, grouped
// under its top-level insertion's definition and point.
TEST_F(KeptBlocks, TheExamplesBlockTree) {
  const std::vector<uint8_t> src = testutil::ReadFile(ORVANTIS_SOURCE_DIR "/examples/sample.jww");
  const std::vector<uint8_t> kept = Convert(src, false, "example");
  TJwwData a, b;
  ASSERT_TRUE(a.FileInMemory(src.data(), src.size()));
  ASSERT_TRUE(b.FileInMemory(kept.data(), kept.size()));
  auto topOf = [](const TJwwData& d, int32_t k) {
    while (d.EntBlockTree[k].parent >= 0) k = d.EntBlockTree[k].parent;
    const TEntJwwBlockTree& t = d.EntBlockTree[k];
    char text[120];
    std::snprintf(text, sizeof text, "%s@%.9g,%.9g", jww::ToUtf8(t.name).c_str(), t.x, t.y);
    return std::string(text);
  };
  auto nodes = [&](const TJwwData& d, const std::vector<std::string>& tops) {
    std::vector<std::string> r;
    for (int32_t k = 0; k < d.EntBlockTreeN; ++k) {
      const std::string top = topOf(d, k);
      if (std::find(tops.begin(), tops.end(), top) == tops.end()) continue;
      const TEntJwwBlockTree& n = d.EntBlockTree[k];
      char text[200];
      std::snprintf(text, sizeof text, "%s: %d %s %.9g %.9g %.9g %.9g %.9g %.9g", top.c_str(), n.level,
                    jww::ToUtf8(n.name).c_str(), n.x, n.y, n.r1, n.r2, n.r3, n.r4);
      r.push_back(text);
    }
    std::sort(r.begin(), r.end());
    return r;
  };
  std::vector<std::string> keptTops;
  for (int32_t k = 0; k < b.EntBlockTreeN; ++k)
    if (b.EntBlockTree[k].parent < 0) keptTops.push_back(topOf(b, k));
  EXPECT_LT(b.EntBlockN, a.EntBlockN);  // the example has an insertion wholly outside
  EXPECT_GT(b.EntBlockN, 0);
  EXPECT_EQ(nodes(b, keptTops), nodes(a, keptTops));
  EXPECT_EQ(static_cast<int32_t>(keptTops.size()), b.EntBlockN);
}
