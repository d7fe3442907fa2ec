// The reader, writer and text conversion keep lookups and caches for speed;
// these tests hold them to the plain rules on many random cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "jww/cp932_best_fit.h"
#include "jww/document.h"
#include "jww/placement_walk.h"
#include "jww/strings.h"
#include "fixture_names.h"
#include "platform/code_page.h"

namespace {

// The writer's renumbering as the plain rule has it: the first definition of
// the number decides; a number no definition has becomes 0.
int32_t ChangeBlockNo(const TJwwData& d, int32_t n) {
  for (int32_t k = 0; k < d.EntBlockDefN && k < static_cast<int32_t>(d.EntBlockDef.size()); ++k) {
    const TEntJwwBlockDef& b = d.EntBlockDef[k];
    if (static_cast<int32_t>(b.nNumber) != n) continue;
    return b.ref_flag ? b.ref_no : n;
  }
  return 0;
}

// Insertions matched to the first definition of their number; the writer
// renumbers through ChangeBlockNo.
TEST(LookupEquivalence, BlockMatchingAndNumbering) {
  std::mt19937_64 rng(99);
  for (int round = 0; round < 40; ++round) {
    const int defs = 1 + static_cast<int>(rng() % 30), tops = static_cast<int>(rng() % 40);
    Bytes b;
    fixture::Header(b, fixture::HeaderOptions{});
    Stream s(b, 600);
    s.Count(tops);
    std::vector<uint32_t> topNo;
    for (int i = 0; i < tops; ++i) {
      topNo.push_back(static_cast<uint32_t>(rng() % 40));
      s.Block(Attr{}, 0, 0, 1, 1, 0, topNo.back());
    }
    s.Count(defs);
    std::vector<uint32_t> defNo;
    for (int j = 0; j < defs; ++j) {
      defNo.push_back(static_cast<uint32_t>(rng() % 40));  // duplicates on purpose
      s.Def(Attr{}, defNo.back(), "d", 0);
    }
    TJwwData d;
    ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
    ASSERT_EQ(d.EntBlockTreeN, tops);
    for (int i = 0; i < tops; ++i) {
      int expect = -1;
      for (int j = 0; j < defs && expect < 0; ++j)
        if (defNo[j] == topNo[i]) expect = j;
      EXPECT_EQ(d.EntBlockTree[i].defno, expect);
    }
    std::vector<uint8_t> out;
    ASSERT_TRUE(d.FileOutMemory(out, 600));
    TJwwData r;
    ASSERT_TRUE(r.FileInMemory(out.data(), out.size()));
    for (int i = 0; i < tops; ++i)
      EXPECT_EQ(static_cast<int32_t>(r.EntBlock[i].nNumber), ChangeBlockNo(d, static_cast<int32_t>(topNo[i])));
  }
}

// The block tree as the plain rule builds it: breadth first, a node not
// expanded when its definition occurs on its chain of parents.
std::vector<TEntJwwBlockTree> PlainTree(const TJwwData& d) {
  auto match = [&](uint32_t no) {
    for (int32_t j = 0; j < d.EntBlockDefN; ++j)
      if (d.EntBlockDef[j].nNumber == no) return j;
    return -1;
  };
  std::vector<TEntJwwBlockTree> t;
  for (int32_t j = 0; j < d.EntBlockN; ++j) {
    const TEntJwwBlock& b = d.EntBlock[j];
    TEntJwwBlockTree n;
    n.no = b.nNumber;
    n.defno = match(n.no);
    n.x = b.DPKijunTen_x;
    n.y = b.DPKijunTen_y;
    n.r1 = std::cos(b.radKaitenKaku) * b.dBairitsuX;
    n.r4 = std::cos(b.radKaitenKaku) * b.dBairitsuY;
    t.push_back(n);
  }
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k].defno < 0) continue;
    bool onChain = false;
    for (int32_t p = t[k].parent; p >= 0; p = t[p].parent) onChain |= t[p].defno == t[k].defno;
    if (onChain) continue;
    for (const TEntJwwBlock& b : d.EntBlockDef[t[k].defno].mBlock) {
      TEntJwwBlockTree n;
      n.parent = static_cast<int32_t>(k);
      n.level = t[k].level + 1;
      n.no = b.nNumber;
      n.defno = match(n.no);
      n.x = t[k].x + t[k].r1 * b.DPKijunTen_x;  // unrotated, unit-scaled nesting below
      n.y = t[k].y + t[k].r4 * b.DPKijunTen_y;
      n.r1 = t[k].r1;
      n.r4 = t[k].r4;
      t.push_back(n);
    }
  }
  return t;
}

// Random nestings, cycles included, give the plain rule's tree node for node.
TEST(LookupEquivalence, BlockTreeAsThePlainRule) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 200; ++round) {
    const int defs = 1 + static_cast<int>(rng() % 8), tops = 1 + static_cast<int>(rng() % 4);
    Bytes b;
    fixture::Header(b, fixture::HeaderOptions{});
    Stream s(b, 600);
    s.Count(tops);
    for (int i = 0; i < tops; ++i)
      s.Block(Attr{}, static_cast<double>(i), 0, 1 + i, 2, 0, static_cast<uint32_t>(rng() % (defs + 1)));
    s.Count(defs);
    for (int j = 0; j < defs; ++j) {
      const uint32_t nested = static_cast<uint32_t>(rng() % 3);
      s.Def(Attr{}, static_cast<uint32_t>(j), "d", nested);
      for (uint32_t l = 0; l < nested; ++l)
        s.Block(Attr{}, static_cast<double>(l + 1), 3, 1, 1, 0, static_cast<uint32_t>(rng() % (defs + 1)));
    }
    TJwwData d;
    ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
    const std::vector<TEntJwwBlockTree> plain = PlainTree(d);
    ASSERT_EQ(d.EntBlockTreeN, static_cast<int32_t>(plain.size())) << "round " << round;
    for (size_t k = 0; k < plain.size(); ++k) {
      const TEntJwwBlockTree& n = d.EntBlockTree[k];
      EXPECT_EQ(n.parent, plain[k].parent) << round << ":" << k;
      EXPECT_EQ(n.level, plain[k].level) << round << ":" << k;
      EXPECT_EQ(n.defno, plain[k].defno) << round << ":" << k;
      EXPECT_DOUBLE_EQ(n.x, plain[k].x) << round << ":" << k;
      EXPECT_DOUBLE_EQ(n.y, plain[k].y) << round << ":" << k;
    }
  }
}

// The walk over the placements gives the tree's placeable nodes, in the
// tree's order, with the same transforms and layers.
void ExpectWalkAsTree(const std::vector<uint8_t>& file, const std::string& what) {
  TJwwData d;
  ASSERT_TRUE(d.FileInMemory(file.data(), file.size())) << what;
  std::vector<TEntJwwBlockTree> nodes;
  for (const TEntJwwBlockTree& n : d.EntBlockTree)
    if (n.defno >= 0) nodes.push_back(n);
  const PlacementWalk walk(d);
  ASSERT_EQ(walk.TooLarge(), d.BlockTreeTooLarge) << what;
  if (walk.TooLarge()) return;
  size_t k = 0;
  walk.ForEach([&](const TreePlacement& p) {
    ASSERT_LT(k, nodes.size()) << what;
    const TEntJwwBlockTree& n = nodes[k++];
    ASSERT_EQ(p.defno, n.defno) << what << ":" << k;
    ASSERT_EQ(p.ownLayers, (n.att.nPenStyle & 0x40) != 0) << what << ":" << k;
    ASSERT_EQ(p.nLayer, n.att.nLayer) << what << ":" << k;
    ASSERT_EQ(p.nGLayer, n.att.nGLayer) << what << ":" << k;
    // Bit for bit: the same arithmetic in the same order.
    ASSERT_EQ(std::memcmp(&p.map.x, &n.x, sizeof(double)), 0) << what << ":" << k;
    ASSERT_EQ(std::memcmp(&p.map.r2, &n.r2, sizeof(double)), 0) << what << ":" << k;
    ASSERT_EQ(std::memcmp(&p.map.r3, &n.r3, sizeof(double)), 0) << what << ":" << k;
  });
  EXPECT_EQ(k, nodes.size()) << what;
}

TEST(LookupEquivalence, PlacementWalkAsTheTree) {
  // Random nestings, cycles and numbers no definition has included, turned
  // and scaled so that every transform differs.
  std::mt19937_64 rng(9);
  for (int round = 0; round < 200; ++round) {
    const int defs = 1 + static_cast<int>(rng() % 8), tops = 1 + static_cast<int>(rng() % 4);
    Bytes b;
    fixture::Header(b, fixture::HeaderOptions{});
    Stream s(b, 600);
    s.Count(tops);
    for (int i = 0; i < tops; ++i) {
      Attr a;
      a.layer = static_cast<uint16_t>(rng() % 16);
      a.style = rng() % 2 ? 0x41 : 1;
      s.Block(a, static_cast<double>(i), 0.5, 1 + i, 2, 0.3 * i, static_cast<uint32_t>(rng() % (defs + 1)));
    }
    s.Count(defs);
    for (int j = 0; j < defs; ++j) {
      const uint32_t nested = static_cast<uint32_t>(rng() % 3);
      Attr a;
      a.glayer = static_cast<uint16_t>(rng() % 16);
      s.Def(a, static_cast<uint32_t>(j), "d", nested);
      for (uint32_t l = 0; l < nested; ++l)
        s.Block(Attr{}, l + 1.25, 3, 1.5, -1, 0.7, static_cast<uint32_t>(rng() % (defs + 1)));
    }
    ExpectWalkAsTree(b.b, "round " + std::to_string(round));
  }
  // Levels too wide to hold: 700 placements of a definition placing 500
  // of one placing 2, each made again from the level before.
  Bytes b;
  fixture::Header(b, fixture::HeaderOptions{});
  Stream s(b, 600);
  s.Count(1);
  s.Block(Attr{}, 0, 0, 1, 1, 0, 1);
  s.Count(4);
  s.Def(Attr{}, 1, "a", 700);
  for (int i = 0; i < 700; ++i) s.Block(Attr{}, i, 0, 1, 1, 0.01 * i, 2);
  s.Def(Attr{}, 2, "b", 500);
  for (int i = 0; i < 500; ++i) s.Block(Attr{}, 0, i, 1, 1, 0.02 * i, 3);
  s.Def(Attr{}, 3, "c", 2);
  s.Block(Attr{}, 1, 0, 1, 1, 0, 4);
  s.Block(Attr{}, 2, 0, 1, 1, 0, 4);
  s.Def(Attr{}, 4, "d", 1);
  s.Line(Attr{}, 0, 0, 1, 1);
  ExpectWalkAsTree(b.b, "wide levels");
}

// The plain rule for code page 932 bytes: the converter on the whole text,
// else character by character (lone bytes by their own table, a character
// the converter refuses as U+30FB).
std::u16string PlainDecode(const std::string& text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
  std::u16string out;
  if (platform::Cp932ToUtf16(p, n, out)) return out;
  out.clear();
  for (size_t i = 0; i < n;) {
    const uint8_t b = p[i];
    const char16_t lone = b == 0x80 ? u'\u0080' : b == 0xA0 ? u'\uF8F0' : b >= 0xFD ? char16_t(0xF8F1 + b - 0xFD) : 0;
    std::u16string one;
    const size_t len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < n ? 2 : 1;
    if (b < 0x80) out.push_back(b), ++i;
    else if (lone) out.push_back(lone), ++i;
    else if (platform::Cp932ToUtf16(p + i, len, one)) out += one, i += len;
    else out.push_back(u'\u30FB'), ++i;
  }
  return out;
}

// And for text: the converter on the whole text, else unit by unit (the code
// page's look-alike, or "?", for what it refuses; a surrogate pair as one).
std::string PlainEncode(const std::u16string& s) {
  std::string out;
  if (platform::Utf16ToCp932(s.data(), s.size(), out)) return out;
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    const int lone = c == u'\u0080'                 ? 0x80
                     : c == u'\uF8F0'               ? 0xA0
                     : (c >= 0xF8F1 && c <= 0xF8F3) ? 0xFD + (c - 0xF8F1)
                                                    : -1;
    const size_t units = (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) ? 2 : 1;
    std::string one;
    if (c < 0x80) out.push_back(static_cast<char>(c));
    else if (lone >= 0) out.push_back(static_cast<char>(lone));
    else if (platform::Utf16ToCp932(s.data() + i, units, one)) out += one, i += units - 1;
    else if (units == 1 && Cp932BestFit(c, one)) out += one;
    else out.push_back('?'), i += units - 1;
  }
  return out;
}

TEST(LookupEquivalence, TabledCodePageAsThePlainRule) {
  // Texts mostly of valid characters, with every kind of trouble mixed in:
  // bytes no character starts with, lead bytes without their second byte,
  // lone bytes, NULs; and on the way back unpaired surrogates, characters
  // the code page lacks and the one-way look-alikes.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    const int n = 1 + static_cast<int>(rng() % 16);
    for (int k = 0; k < n; ++k) {
      switch (rng() % 6) {
        case 0: t.push_back(static_cast<char>('a' + rng() % 26)); break;
        case 1: t.push_back(static_cast<char>(0xA1 + rng() % 0x3F)); break;  // half-width katakana
        case 2: t.push_back(static_cast<char>(rng() % 256)); break;          // anything
        default:
          t.push_back(static_cast<char>(0x81 + rng() % 0x7C));
          t.push_back(static_cast<char>(0x40 + rng() % 0xBD));
      }
    }
    const JString got = DecodeAnsiBytes(reinterpret_cast<const uint8_t*>(t.data()), t.size());
    ASSERT_EQ(got, PlainDecode(t)) << i;
    ASSERT_EQ(EncodeAnsiBytes(got), PlainEncode(got)) << i;
    std::u16string u;
    for (int k = 0; k < n; ++k) {
      switch (rng() % 5) {
        case 0: u.push_back(static_cast<char16_t>(0x3041 + rng() % 0x60)); break;    // kana
        case 1: u.push_back(static_cast<char16_t>(0x4E00 + rng() % 0x5200)); break;  // kanji
        case 2: u.push_back(static_cast<char16_t>(rng() % 0x10000)); break;
        case 3: {
          static const char16_t kHard[6] = {0x00A5, 0x2014, 0x301C, 0x0080, 0xF8F2, 0xD800};
          u.push_back(kHard[rng() % 6]);
          break;
        }
        default: u.push_back(static_cast<char16_t>('A' + rng() % 26));
      }
    }
    ASSERT_EQ(EncodeAnsiBytes(u), PlainEncode(u)) << i;
  }
}

}  // namespace
