#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <variant>
#include <vector>

#include "geom/block_explode.h"
#include "jww/document.h"
#include "fixture_names.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Ins {
  double x, y, sx, sy, rot;
  uint32_t no;
  Attr att = Attr{};
};

// A drawing with one top-level line, the given insertions, and definitions
// whose members the callback writes (it gets the definition's number).
template <class Members>
TJwwData Drawing(const std::vector<Ins>& top, const std::vector<std::pair<uint32_t, uint32_t>>& defs, Members members,
                 int ver = 600) {
  Bytes b;
  fixture::HeaderOptions o;
  o.ver = ver;
  o.scale0 = 2.0;
  fixture::Header(b, o);
  Stream s(b, ver);
  s.Count(static_cast<uint32_t>(top.size() + 1));
  s.Line(Attr{}, 0, 0, 1, 1);
  for (const Ins& i : top) s.Block(i.att, i.x, i.y, i.sx, i.sy, i.rot, i.no);
  s.Count(static_cast<uint32_t>(defs.size()));
  for (auto [no, count] : defs) {
    Attr da;
    da.layer = 9;
    da.glayer = 8;
    s.Def(da, no, "def", count);
    members(s, no);
  }
  TJwwData d;
  EXPECT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  return d;
}

// Definition 1 holds a line and inserts 2; definition 2 holds one point.
// Top level: 1 twice and an insertion of an unknown number.
TJwwData TwoLevels() {
  return Drawing({{100, 0, 1, 1, 0, 1}, {0, 100, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 77}}, {{1, 2}, {2, 1}},
                 [](Stream& s, uint32_t no) {
                   if (no == 1) {
                     s.Line(Attr{}, 0, 0, 10, 0);
                     s.Block(Attr{}, 5, 5, 1, 1, 0, 2);
                   } else {
                     s.Ten(Attr{}, 1, 1);
                   }
                 });
}

}  // namespace

TEST(BlockExplode, WithoutInsertionsNothingChanges) {
  TJwwData d = Drawing({}, {{1, 1}}, [](Stream& s, uint32_t) { s.Line(Attr{}, 0, 0, 5, 5); });
  std::vector<uint8_t> before, after;
  ASSERT_TRUE(d.FileOutMemory(before, 600));
  EXPECT_TRUE(geom::BlockExplode(d));
  EXPECT_EQ(d.EntBlockDefN, 1);
  EXPECT_EQ(d.Enthd.n1, 1);
  ASSERT_TRUE(d.FileOutMemory(after, 600));
  EXPECT_EQ(before, after);
}

TEST(BlockExplode, PathsOrderAndCleanUp) {
  TJwwData d = TwoLevels();
  ASSERT_TRUE(geom::BlockExplode(d));
  // File rows: line, 3 insertions (now empty); then node 0 line, node 1
  // line, node 3 point, node 4 point.
  ASSERT_EQ(d.Enthd.n1, 4 + 4);
  EXPECT_EQ(d.EntNo.size(), 8u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(d.EntNo[i].EntType, 0) << i;
  EXPECT_EQ(d.EntNo[4].EntType, kEntLine);
  EXPECT_EQ(d.EntNo[5].EntType, kEntLine);
  EXPECT_EQ(d.EntNo[6].EntType, kEntTen);
  EXPECT_EQ(d.EntNo[7].EntType, kEntTen);
  EXPECT_EQ(d.EntLine[d.EntNo[4].EntNo].start_x, 100.0);
  EXPECT_EQ(d.EntLine[d.EntNo[5].EntNo].start_y, 100.0);
  EXPECT_EQ(d.EntTen[d.EntNo[6].EntNo].start_x, 106.0);
  EXPECT_EQ(d.EntTen[d.EntNo[7].EntNo].start_y, 106.0);
  EXPECT_EQ(d.EntBlockN, 0);
  EXPECT_EQ(d.EntBlockDefN, 0);
  EXPECT_EQ(d.Enthd.n2, 0);
  EXPECT_EQ(d.EntBlockTreeN, 0);
  EXPECT_EQ(d.EntBlockNum, 0);
}

// The copies walked insertion by insertion are those the explosion places,
// and walking changes nothing; a walk stops at the first copy refused.
TEST(BlockExplode, CopiesWalkedPerInsertion) {
  TJwwData d = TwoLevels();
  std::vector<uint8_t> before, after;
  ASSERT_TRUE(d.FileOutMemory(before, 600));
  // Each copy as its kind and first point.
  using Copy = std::tuple<int32_t, double, double>;
  auto copyOf = [](const jww::ElementRef& e) {
    if (const auto* l = std::get_if<const jww::TEntJwwLine*>(&e)) return Copy{kEntLine, (*l)->start_x, (*l)->start_y};
    if (const auto* t = std::get_if<const jww::TEntJwwTen*>(&e)) return Copy{kEntTen, (*t)->start_x, (*t)->start_y};
    return Copy{jww::KindOf(e), 0, 0};
  };
  const geom::CopyWalk walk(d);
  EXPECT_FALSE(walk.refusal().refused());
  EXPECT_EQ(walk.copies(), 4);
  std::vector<std::vector<Copy>> per(3);
  for (size_t j = 0; j < 3; ++j)
    EXPECT_FALSE(walk.ForEachOf(j, [&](const jww::ElementRef& e) {
      per[j].push_back(copyOf(e));
      return true;
    }));
  EXPECT_EQ(per[0], (std::vector<Copy>{{kEntLine, 100, 0}, {kEntTen, 106, 6}}));
  EXPECT_EQ(per[1], (std::vector<Copy>{{kEntLine, 0, 100}, {kEntTen, 6, 106}}));
  EXPECT_TRUE(per[2].empty());  // an unknown definition places nothing
  int visits = 0;
  EXPECT_TRUE(walk.ForEachOf(0, [&](const jww::ElementRef&) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2);
  ASSERT_TRUE(d.FileOutMemory(after, 600));
  EXPECT_EQ(before, after);
  // The explosion places the same copies, level by level.
  ASSERT_TRUE(geom::BlockExplode(d));
  ASSERT_EQ(d.Enthd.n1, 8);
  EXPECT_EQ(d.EntTen[d.EntNo[6].EntNo].start_x, 106.0);
  EXPECT_EQ(d.EntTen[d.EntNo[7].EntNo].start_y, 106.0);
}

TEST(BlockExplode, LayerRule) {
  Attr keep;
  keep.style = 0x40;
  keep.layer = 3;
  keep.glayer = 4;
  Attr move;
  move.layer = 3;
  move.glayer = 4;
  TJwwData d = Drawing({{0, 0, 1, 1, 0, 1, keep}, {0, 0, 1, 1, 0, 1, move}}, {{1, 1}}, [](Stream& s, uint32_t) {
    Attr a;
    a.layer = 1;
    a.glayer = 2;
    a.color = 5;
    s.Line(a, 0, 0, 1, 0);
  });
  ASSERT_TRUE(geom::BlockExplode(d));
  ASSERT_EQ(d.EntLineN, 3);
  EXPECT_EQ(d.EntLine[1].att.nLayer, 1);
  EXPECT_EQ(d.EntLine[1].att.nGLayer, 2);
  EXPECT_EQ(d.EntLine[2].att.nLayer, 3);
  EXPECT_EQ(d.EntLine[2].att.nGLayer, 4);
  EXPECT_EQ(d.EntLine[2].att.nPenColor, 5);
}

TEST(BlockExplode, ArcsAndTexts) {
  TJwwData d = Drawing({{0, 0, -1, 1, 0, 1}, {0, 0, 2, 1, 0, 2}}, {{1, 2}, {2, 1}}, [](Stream& s, uint32_t no) {
    if (no == 1) {
      s.Enko(Attr{}, 0, 0, 1, 0, kPi / 2, 0, 1, 0);  // quarter arc of the unit circle
      s.Moji(Attr{}, 0, 0, 10, 0, "AB", 3, 4, 1, 0, 1005);
    } else {
      s.Enko(Attr{}, 0, 0, 1, 0, 2 * kPi, 0, 1, 1);  // full circle
    }
  });
  ASSERT_TRUE(geom::BlockExplode(d));
  ASSERT_EQ(d.EntEnkoN, 2);
  const TEntJwwEnko& m = d.EntEnko[0];  // mirrored in x
  EXPECT_NEAR(m.radKatamukiKaku, kPi, 1e-9);
  EXPECT_NEAR(m.radKaishiKaku, 3 * kPi / 2, 1e-9);
  EXPECT_NEAR(m.radEnkoKaku, kPi / 2, 1e-9);
  const TEntJwwEnko& e = d.EntEnko[1];  // scaled 2 in x: an ellipse
  EXPECT_NEAR(e.dHankei, 2, 1e-9);
  EXPECT_NEAR(e.dHenpeiRitsu, 0.5, 1e-9);
  EXPECT_NEAR(e.radKatamukiKaku, 0, 1e-7);
  EXPECT_EQ(e.bZenEnFlg, 1u);
  ASSERT_EQ(d.EntMojiN, 1);
  const TEntJwwMoji& t = d.EntMoji[0];  // mirrored text still reads forward
  EXPECT_EQ(t.start_x, -10.0);
  EXPECT_EQ(t.end_x, 0.0);
  EXPECT_EQ(t.degKakudo, 0.0);
  EXPECT_EQ(t.dSizeX, 3.0);
  EXPECT_EQ(t.nMojiShu, 1000u);
}

// A point that carries a rotation gains the direction of the mapped +x axis,
// plus a half turn when the matrix's r1 is negative (mirrored in x, or turned
// past a quarter turn); the sum is not reduced. Other points lose code,
// rotation and scale.
TEST(BlockExplode, PointRotationRule) {
  struct Case {
    double rot, sx, added;
  };
  for (Case c : {Case{kPi / 2, 1, kPi / 2}, {0, 1, 0}, {0, -1, 2 * kPi}, {kPi, 1, 2 * kPi}, {0, -2, 2 * kPi}}) {
    TJwwData d = Drawing({{0, 0, c.sx, 1, c.rot, 1}}, {{1, 2}}, [](Stream& s, uint32_t) {
      Attr p100;
      p100.style = 100;
      s.Ten(p100, 1, 0, 0, 5, 0.25, 3);
      s.Ten(Attr{}, 1, 0, 1, 0, 0, 1);
    });
    ASSERT_TRUE(geom::BlockExplode(d));
    ASSERT_EQ(d.EntTenN, 2);
    EXPECT_NEAR(d.EntTen[0].radKaitenKaku, 0.25 + c.added, 1e-12) << c.rot << " " << c.sx;
    EXPECT_EQ(d.EntTen[0].nCode, 5u);
    EXPECT_EQ(d.EntTen[0].dBairitsu, 3.0);
    EXPECT_EQ(d.EntTen[1].nCode, 0u);
    EXPECT_EQ(d.EntTen[1].radKaitenKaku, 0.0);
    EXPECT_EQ(d.EntTen[1].dBairitsu, 1.0);
    EXPECT_EQ(d.EntTen[1].bKariten, 1u);
  }
  TJwwData d =
      Drawing({{0, 0, 1, 1, kPi / 2, 1}}, {{1, 1}}, [](Stream& s, uint32_t) { s.Ten(Attr{}, 1, 0, 0, 0, 0, 1); });
  ASSERT_TRUE(geom::BlockExplode(d));
  EXPECT_NEAR(d.EntTen[0].start_y, 1.0, 1e-12);
}

TEST(BlockExplode, DimensionValueText) {
  // F = 0x2002: recompute, 2 decimals; the definition's line lies on layer
  // group 0, whose scale is 2.
  auto members = [](Stream& s, uint32_t no) {
    Attr text;
    text.width = 0x2002;
    s.Sunpo(Attr{}, 0, 0, 100, 0, no == 1 ? "100" : "^@BMx,1", 0, text);
  };
  TJwwData d = Drawing({{0, 0, 1, 1, kPi / 2, 1}, {0, 0, 1, 1, kPi / 2, 2}}, {{1, 1}, {2, 1}}, members, 420);
  ASSERT_TRUE(geom::BlockExplode(d));
  ASSERT_EQ(d.EntSunpoN, 2);
  const TEntJwwSunpo& r = d.EntSunpo[0];
  EXPECT_EQ(r.Moji.str, u"200");
  EXPECT_NEAR(r.Sen.end_y, 100, 1e-12);
  EXPECT_NEAR((r.Moji.start_y + r.Moji.end_y) / 2, 50, 1e-9);  // centred on the old text's middle
  EXPECT_NEAR(r.Moji.degKakudo, 90, 1e-9);
  EXPECT_EQ(r.Ho1.end_y, 0.0);  // not an extended dimension: auxiliary parts zeroed
  EXPECT_EQ(r.Kt1.dBairitsu, 0.0);
  EXPECT_EQ(d.EntSunpo[1].Moji.str, u"^@BMx,1");
}

// Every dimension placed through a transform that is not the identity shows
// the value its placed line measures, with or without format bit 0x2, at the
// scale of its layer group; the identity keeps the text as it was.
TEST(BlockExplode, DimensionValuesFollowThePlacement) {
  const struct {
    uint16_t F;
    double sx, rot, groupScale;
    const char16_t* value;
  } cases[] = {
      {0x0002, 1, 0, 1, u"30"},           {0x0000, 1, 0, 1, u"30"},       {0x0002, 1, 0, 100, u"30"},
      {0x0002, 2, 0, 1, u"60"},           {0x0000, 2, 0, 1, u"60"},       {0x0002, 2, 0, 100, u"6000"},
      {0x0000, 2, 0, 100, u"6000"},       {0x0000, 1, kPi / 2, 1, u"30"}, {0x0002, 1, kPi / 2, 100, u"3000"},
      {0x0000, 1, kPi / 2, 100, u"3000"},
  };
  for (const auto& c : cases) {
    Bytes b;
    fixture::HeaderOptions o;
    o.ver = 600;
    o.scale0 = c.groupScale;
    fixture::Header(b, o);
    Stream s(b, 600);
    s.Count(1);
    s.Block(Attr{}, 0, 0, c.sx, c.sx, c.rot, 1);
    s.Count(1);
    s.Def(Attr{}, 1, "dim", 1);
    Attr text;
    text.width = c.F;
    s.Sunpo(Attr{}, 0, 0, 30, 0, "30", 0, text);
    TJwwData d;
    ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
    ASSERT_TRUE(geom::BlockExplode(d));
    ASSERT_EQ(d.EntSunpoN, 1);
    EXPECT_EQ(d.EntSunpo[0].Moji.str, c.value) << c.F << " x" << c.sx << " turned " << c.rot << " 1:" << c.groupScale;
    EXPECT_EQ(d.EntSunpo[0].Moji.att.nPenWidth, c.F);
  }
}

TEST(BlockExplode, Solids) {
  TJwwData d = Drawing({{10, 0, 2, 2, 0, 1}}, {{1, 3}}, [](Stream& s, uint32_t) {
    s.Solid(Attr{}, 0, 0, 1, 0, 1, 1, 0, 1);
    Attr a101;
    a101.style = 101;
    s.Solid(a101, 0, 0, 5, 1, 0, 0, 1, 0);  // arc r 5, sweep 1, sector
    Attr a105;
    a105.style = 105;
    s.Solid(a105, 0, 0, 5, 1, 0, 0, 1, 3);  // ring, inner radius 3
  });
  ASSERT_TRUE(geom::BlockExplode(d));
  ASSERT_EQ(d.EntSolidN, 3);
  EXPECT_EQ(d.EntSolid[0].DPoint2_x, 12.0);
  EXPECT_EQ(d.EntSolid[0].DPoint3_y, 2.0);
  EXPECT_EQ(d.EntSolid[1].start_x, 10.0);
  EXPECT_NEAR(d.EntSolid[1].end_x, 10, 1e-12);
  EXPECT_NEAR(d.EntSolid[1].DPoint3_x, 1, 1e-9);
  EXPECT_EQ(d.EntSolid[1].DPoint3_y, 0.0);
  EXPECT_NEAR(d.EntSolid[2].end_x, 10, 1e-12);
  EXPECT_NEAR(d.EntSolid[2].DPoint3_y, 6, 1e-12);
}

// Arc solids under an insertion mirrored in x or stretched 2 in y. The full
// case keeps start and sweep exactly: 101 with mode 100, 111 with any mode
// but 0, rings whose sweep is a whole turn (or none). A ring's inner arc is
// mapped with flattening end_y (105) or (end_x * end_y - end_x) / inner + 1
// (106), which shows in its new radius under the stretch.
TEST(BlockExplode, ArcSolidRules) {
  struct Case {
    const char* what;
    uint8_t style;
    double sy, f, start, sweep, mode;
    bool keepsAngles;
    double inner;  // the new inner radius, for rings
  };
  const double turn = 6.283185307179576;
  for (Case c : {Case{"101 full", 101, 1, 1, 0.3, 1.0, 100, true, 0},
                 {"101 sector", 101, 1, 1, 0.3, 1.0, 5, false, 0},
                 {"111 full", 111, 1, 1, 0.3, 1.0, 1, true, 0},
                 {"111 arc", 111, 1, 1, 0.3, 1.0, 0, false, 0},
                 {"105 whole turn", 105, 1, 1, 0.3, turn, 5, true, 5},
                 {"105 no sweep", 105, 1, 1, 0.3, 0, 5, true, 5},
                 {"105 part", 105, 1, 1, 0.3, 1.0, 5, false, 5},
                 {"105 stretched", 105, 2, 0.8, 0.3, turn, 5, true, 8},
                 {"106 stretched", 106, 2, 0.8, 0.3, turn, 5, true, 6}}) {
    const double sx = c.sy == 1 ? -1 : 1;
    TJwwData d = Drawing({{0, 0, sx, c.sy, 0, 1}}, {{1, 1}}, [&](Stream& s, uint32_t) {
      Attr a;
      a.style = c.style;
      s.Solid(a, 0, 0, 10, c.f, 0, c.start, c.sweep, c.mode);
    });
    ASSERT_TRUE(geom::BlockExplode(d)) << c.what;
    ASSERT_EQ(d.EntSolidN, 1) << c.what;
    const TEntJwwSolid& e = d.EntSolid[0];
    if (c.keepsAngles) {
      EXPECT_EQ(e.DPoint2_y, c.start) << c.what;
      EXPECT_EQ(e.DPoint3_x, c.sweep) << c.what;
    } else {
      EXPECT_NE(e.DPoint2_y, c.start) << c.what;  // the mirrored span, counterclockwise
    }
    if (c.style == 105 || c.style == 106) EXPECT_NEAR(e.DPoint3_y, c.inner, 1e-6) << c.what;
    else EXPECT_EQ(e.DPoint3_y, c.mode) << c.what;
  }
}
