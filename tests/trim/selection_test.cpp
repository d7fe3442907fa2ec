#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <numbers>

#include "jww/document.h"
#include "jww/strings.h"
#include "fixture_names.h"
#include "trim/paper_frame.h"
#include "trim/selection.h"

namespace {

// Reads a drawing on A3 paper (nZumen 3: ±210 × ±148.5) whose element list
// the callback writes, runs the trimming and returns which rows survived.
template <class Elements>
std::vector<bool> Kept(uint32_t count, Elements elements, int32_t zumen = 3, std::vector<JString>* statuses = nullptr) {
  Bytes b;
  fixture::HeaderOptions o;
  o.ver = 600;
  o.zumen = zumen;
  fixture::Header(b, o);
  Stream s(b, 600);
  s.Count(count);
  elements(s);
  s.Count(0);
  TJwwData d;
  EXPECT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  trim::FileConv(d, [&](const JString& t) {
    if (statuses) statuses->push_back(t);
  });
  std::vector<bool> kept;
  for (int32_t i = 0; i < d.Enthd.n1; ++i) kept.push_back(d.EntNo[i].EntType != 0);
  return kept;
}

}  // namespace

// Codes 5 to 7 are the B sizes the CAD program draws; codes it draws no
// paper for take A0's.
TEST(FileConv, PaperFrames) {
  struct Case {
    int32_t zumen;
    double w, h;
    const char* name;
  };
  for (Case c : {Case{0, 1189, 841, "A0"}, Case{3, 420, 297, "A3"}, Case{4, 297, 210, "A4"}, Case{5, 515, 364, "B3"},
                 Case{6, 364, 257, "B4"}, Case{7, 257, 182, "B5"}, Case{8, 1682, 1189, "2A"},
                 Case{12, 10000, 7073, "10m"}, Case{14, 100000, 70732, "100m"}, Case{15, 1189, 841, "A0"},
                 Case{-1, 1189, 841, "A0"}, Case{INT32_MIN, 1189, 841, "A0"}}) {
    trim::Frame f = trim::PaperFrame(c.zumen);
    EXPECT_EQ(f.xmax, c.w / 2 + 1e-8) << c.zumen;
    EXPECT_EQ(f.ymin, -c.h / 2 - 1e-8) << c.zumen;
    EXPECT_STREQ(trim::PaperName(c.zumen), c.name) << c.zumen;
  }
}

// A B4 drawing is trimmed to B4: what lies between B4's edge and A0's goes.
TEST(FileConv, BSizesTrimToTheirOwnPaper) {
  for (auto [zumen, halfW, halfH] : {std::tuple{5, 257.5, 182.0}, {6, 182.0, 128.5}, {7, 128.5, 91.0}}) {
    auto kept = Kept(
        5,
        [&, halfW = halfW, halfH = halfH](Stream& s) {
          s.Ten(Attr{}, halfW, 0);           // on the edge: kept
          s.Ten(Attr{}, halfW + 0.001, 0);   // just beyond: deleted
          s.Ten(Attr{}, 0, -halfH);          // on the edge: kept
          s.Ten(Attr{}, 0, -halfH - 0.001);  // just beyond: deleted
          s.Ten(Attr{}, 500, 400);           // on A0, not on any B size
        },
        zumen);
    EXPECT_EQ(kept, (std::vector<bool>{true, false, true, false, false})) << zumen;
  }
}

TEST(FileConv, BasicKinds) {
  auto kept = Kept(9, [](Stream& s) {
    s.Ten(Attr{}, 210, 0);                             // on the paper edge: kept
    s.Ten(Attr{}, 210.001, 0);                         // just beyond: deleted
    s.Line(Attr{}, 0, 0, 1000, 0);                     // crosses the edge: kept whole
    s.Line(Attr{}, 300, 0, 400, 0);                    // outside
    s.Enko(Attr{}, 0, 0, 260, 0, 0, 0, 1, 1);          // encloses the frame: deleted
    s.Enko(Attr{}, 300, 0, 100, 0, 0, 0, 1, 1);        // reaches in: kept
    s.Moji(Attr{}, 0, -152, 10, -152, "below", 3, 5);  // box reaches up into the frame
    s.Moji(Attr{}, 0, -160, 10, -160, "far", 3, 5);
    s.Moji(Attr{}, -230, 0, -220, 0, "^@BMpic.bmp,30,10");  // image box reaches in
  });
  EXPECT_EQ(kept, (std::vector<bool>{true, false, true, false, false, true, true, false, true}));
}

TEST(FileConv, VerticalTextUsesItsWidthAsHeight) {
  auto kept = Kept(2, [](Stream& s) {
    Attr v;
    v.flg = 0x20;
    s.Moji(v, 0, -152, 10, -152, "v", 5, 1);  // height 5 across the base line
    s.Moji(Attr{}, 0, -152, 10, -152, "h", 5, 1);
  });
  EXPECT_EQ(kept, (std::vector<bool>{true, false}));
}

TEST(FileConv, Dimensions) {
  auto kept = Kept(4, [](Stream& s) {
    s.Sunpo(Attr{}, 0, 0, 50, 0, "50");
    s.Sunpo(Attr{}, 300, 0, 350, 0, "50");
    s.Sunpo(Attr{}, 100, 152, 150, 152, "50", 0);  // auxiliary lines not tested
    s.Sunpo(Attr{}, 100, 152, 150, 152, "50", 1);  // auxiliary lines reach down into the frame
  });
  EXPECT_EQ(kept, (std::vector<bool>{true, false, false, true}));
}

TEST(FileConv, SolidOutlines) {
  const double pi = std::numbers::pi;
  auto kept = Kept(13, [&](Stream& s) {
    s.Solid(Attr{}, -500, -500, 500, -500, 500, 500, -500, 500);  // covers the frame: deleted
    s.Solid(Attr{}, 300, 0, 0, 0, 0, 0, 5, 5);                    // C2 = C3: one side, reaches in
    s.Solid(Attr{}, 300, 0, 400, 0, 400, 10, 400, 10);            // triangle outside
    Attr a101;
    a101.style = 101;
    s.Solid(a101, 0, 0, 1000, 1, 0, -0.1, 0.2, 0);    // sector: radii cross the frame
    s.Solid(a101, 0, 0, 1000, 1, 0, -0.1, 0.2, 5);    // segment: chord outside
    s.Solid(a101, 0, 0, 1000, 1, 0, -0.1, 0.2, 100);  // full circle around the frame
    s.Solid(a101, 0, 0, 1000, 1, 0, -0.1, 0.2, 1);    // apex near the arc: outside
    Attr a111;
    a111.style = 111;
    s.Solid(a111, 300, 0, 150, 1, 0, -0.1, 0.2, 1);    // full: reaches in
    s.Solid(a111, 300, 0, 150, 1, 0, -0.1, 0.2, 0.5);  // arc only: outside
    Attr a105;
    a105.style = 105;
    s.Solid(a105, 0, 0, 1000, 1, 0, -0.1, 0.2, 100);  // inner arc inside
    s.Solid(a105, 0, 0, 1000, 1, 0, -0.1, 0.2, 500);  // both arcs outside
    // Above the sheet, flattened 0.5, a short arc round its lowest point,
    // inner radius 250: the constant-width ring's inner arc is flattened
    // (100 * 0.5 - 100) / 250 + 1 = 0.8, so it dips to y = 100, onto the
    // sheet; with the outer flattening (105) it stays at y = 175, off it.
    Attr a106;
    a106.style = 106;
    s.Solid(a106, 0, 300, 100, 0.5, 0, -pi / 2 - 0.1, 0.2, 250);
    s.Solid(a105, 0, 300, 100, 0.5, 0, -pi / 2 - 0.1, 0.2, 250);
  });
  EXPECT_EQ(kept,
            (std::vector<bool>{false, true, false, true, false, false, false, true, false, true, false, true, false}));
}

TEST(FileConv, InsertionsExplodedAndDeleted) {
  Bytes b;
  fixture::Header(b, fixture::HeaderOptions{});
  Stream s(b, 600);
  s.Count(2);
  s.Block(Attr{}, 0, 0, 1, 1, 0, 1);
  s.Block(Attr{}, 1000, 0, 1, 1, 0, 1);
  s.Count(1);
  s.Def(Attr{}, 1, "b", 1);
  s.Line(Attr{}, 0, 0, 10, 0);
  TJwwData d;
  ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  trim::FileConv(d, nullptr);
  EXPECT_EQ(d.EntBlockN, 0);
  ASSERT_EQ(d.Enthd.n1, 4);
  EXPECT_EQ(d.EntNo[0].EntType, 0);
  EXPECT_EQ(d.EntNo[1].EntType, 0);
  EXPECT_EQ(d.EntNo[2].EntType, kEntLine);  // the copy on the paper
  EXPECT_EQ(d.EntNo[3].EntType, 0);         // the copy far away
}

TEST(FileConv, NegativeAndStaleIndicesAreLeftAlone) {
  Bytes b;
  fixture::Header(b, fixture::HeaderOptions{});
  b.u16(0);
  b.u16(0);
  TJwwData d;
  ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  d.EntNo = {{1, -1}, {2, 5}, {9, 0}};
  d.Enthd.n1 = 3;
  trim::FileConv(d, nullptr);
  EXPECT_EQ(d.EntNo[0].EntType, 1);
  EXPECT_EQ(d.EntNo[1].EntType, 2);
  EXPECT_EQ(d.EntNo[2].EntType, 9);
}

TEST(FileConv, ProgressTexts) {
  for (uint32_t n : {0u, 1u, 100u, 101u, 250u}) {
    std::vector<JString> st;
    Kept(
        n,
        [&](Stream& s) {
          for (uint32_t i = 0; i < n; ++i) s.Ten(Attr{}, 0, 0);
        },
        3, &st);
    ASSERT_FALSE(st.empty());
    EXPECT_EQ(st.front(), u"ブロック分解中です");
    EXPECT_EQ(st.size() - 1, (n + 99) / 100) << n;
    if (n == 250) {
      EXPECT_EQ(st[1], u"ファイル変換中です（1／250）");
      EXPECT_EQ(st[2], u"ファイル変換中です（101／250）");
      EXPECT_EQ(st[3], u"ファイル変換中です（201／250）");
    }
  }
}
