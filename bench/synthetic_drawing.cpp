/*
 * Builds a synthetic JWW document in memory and writes it to disk, giving the same file for the
 * same options and seed. WriteFile makes a scratch image folder and calls Build. Build checks the
 * options, reads a generated empty header back into the document, then drives one Generator
 * through Images, Definitions and TopLevel, in that order. TopLevel picks among the definitions
 * already made and renames texts to the images already listed. Build then makes the block tree and
 * fills the stats, FileOut writes the file, and the scratch folder is removed either way.
 */
#include "synthetic_drawing.h"
#include "platform/folder.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "jww/bind_image.h"
#include "jww/block_tree.h"
#include "jww/element_lists.h"
#include "jww/strings.h"
#include "jww_builder.h"
#include "trim/selection.h"

namespace synth {

using namespace jww;
namespace fs = std::filesystem;

namespace {

// Literal constants, like the direction table, keep every value the same on every platform.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Every value comes from the raw 64-bit outputs of the engine through plain
// integer and double arithmetic, so a seed gives the same file everywhere.
class Rng {
 public:
  // The engine's output sequence is fixed by the C++ standard, unlike the standard distributions,
  // so all shaping below is done by hand.
  explicit Rng(uint64_t seed) : g_(seed) {}
  uint64_t Next() { return g_(); }
  // [0, 1) with 53 random bits.
  double Unit() { return static_cast<double>(g_() >> 11) * 0x1.0p-53; }
  // [a, b) for a < b: Range(-8, 8) with Unit() = 0.25 gives -4.
  double Range(double a, double b) { return a + (b - a) * Unit(); }
  // n = 0 gives 0 instead of a modulo by zero.
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(g_() % n); }
  // Chance(0.7) is true for about 70 % of draws.
  bool Chance(double p) { return Unit() < p; }

 private:
  std::mt19937_64 g_;
};

// Unit directions at multiples of 15 degrees, from literal constants so that
// no library sine enters the file.
struct Dir {
  // deg is the angle in degrees, 15 times the wrapped index.
  double c, s, deg;
};
// The table covers 0 to 75 degrees, and each quarter turn maps (c, s) to (-s, c). k = 7 takes row
// 1 (15 degrees) and one turn, giving (-0.2588, 0.9659) at 105 degrees.
Dir DirAt(uint32_t k) {
  static const double kFirst[6][2] = {{1.0, 0.0},
                                      {0.9659258262890683, 0.25881904510252074},
                                      {0.8660254037844386, 0.5},
                                      {0.7071067811865476, 0.7071067811865476},
                                      {0.5, 0.8660254037844386},
                                      {0.25881904510252074, 0.9659258262890683}};
  // Wraps to 0..23, so DirAt(24) equals DirAt(0) and deg stays below 360.
  k %= 24;
  double c = kFirst[k % 6][0], s = kFirst[k % 6][1];
  for (uint32_t q = 0; q < k / 6; ++q) {
    const double t = c;
    c = -s;
    s = t;
  }
  return {c, s, 15.0 * k};
}

// kLocal is the default, used for spots inside definitions; only the other three are counted in
// the stats.
enum class Where { kInside, kEdge, kOutside, kLocal };

// Where an element goes: its middle and the size it may spread to around it.
// Edge spots sit on a side of the frame; out is the outward normal there.
struct Spot {
  // s is a half-extent: elements spread over Range(-s, s) around the middle.
  double x = 0, y = 0, s = 1;
  Where where = Where::kLocal;
  // Zero except on edge spots, where one of the two is ±1.
  double outX = 0, outY = 0;
};

// Appends an element and its file-order row to the top level or a
// definition.
template <class V, class E>
void AddElement(ElementLists& l, int32_t kind, V& v, E&& e) {
  // The row's index is taken before push_back, so it points at the new element; the kind's count
  // is raised through l.counts.
  l.rows->push_back(TEntJwwNo{kind, static_cast<int32_t>(v.size())});
  v.push_back(std::forward<E>(e));
  ++*l.counts[kind];
}

struct ImageFile {
  std::string name;     // as stored
  std::string refName;  // as texts name it (".gz" dropped)
};

// One instance fills one document and adds to the referenced stats. Images, Definitions and
// TopLevel must run in that order.
class Generator {
 public:
  // Images draw from a stream of their own, and every other draw happens
  // whatever the version, so one seed gives the same elements in every
  // version.
  Generator(TJwwData& d, const Options& o, Stats& st)
      : d_(d), o_(o), st_(st), rng_(o.seed), imageRng_(o.seed ^ 0x9E3779B97F4A7C15ull), newForm_(o.version >= 351) {
    // The frame is centred on the origin: a 420 mm wide paper gives hw_ = 210.
    const trim::PaperMm p = trim::PaperSize(o.zumen);
    hw_ = p.w / 2;
    hh_ = p.h / 2;
  }

  bool Images(const std::string& folder, std::string& err) {
    // Without images this returns true and lists nothing, so the stats report 0 images.
    if (o_.version < 700 || o_.mix != Mix::kAll || o_.images <= 0) return true;
    // Extensions cycle by index: img0.png, img1.bmp.gz, img2.jpg, img3.png, and so on.
    static const char* const kExt[3] = {".png", ".bmp.gz", ".jpg"};
    for (int32_t i = 0; i < o_.images; ++i) {
      ImageFile f;
      f.name = "img" + std::to_string(i) + kExt[i % 3];
      // img1.bmp.gz is referenced as img1.bmp.
      f.refName = f.name.ends_with(".gz") ? f.name.substr(0, f.name.size() - 3) : f.name;
      // 256 to 4351 bytes, each the top byte of one draw.
      std::vector<uint8_t> payload(256 + imageRng_.Below(4096));
      for (uint8_t& b : payload) b = static_cast<uint8_t>(imageRng_.Next() >> 56);
      // folder must end with a separator, as MakeScratchFolder's result does.
      std::FILE* fp = std::fopen((folder + f.name).c_str(), "wb");
      if (!fp || std::fwrite(payload.data(), 1, payload.size(), fp) != payload.size()) {
        if (fp) std::fclose(fp);
        err = "cannot write image payload into " + folder;
        return false;
      }
      // The close is checked too, since a buffered write may only fail here.
      if (std::fclose(fp) != 0) {
        err = "cannot write image payload into " + folder;
        return false;
      }
      TBindImageType e;
      // The entry holds only the name and size; the bytes stay in the folder file.
      e.Fname = FromUtf8(f.name);
      e.Fsize = static_cast<int32_t>(payload.size());
      d_.BindImage.push_back(e);
      images_.push_back(f);
    }
    d_.BindImageN = static_cast<int32_t>(d_.BindImage.size());
    return true;
  }

  void Definitions() {
    // With no insertions no definitions are made, and n2 stays as the empty header left it.
    if (o_.insertions <= 0) return;
    // At least 3, so each level has one. With 12: 6 parts, 4 units, 2 groups; with 3: one of each.
    const int32_t n = o_.definitions < 3 ? 3 : o_.definitions;
    leaves_ = n / 2;
    mids_ = n / 3;  // the rest are groups
    d_.EntBlockDef.resize(static_cast<size_t>(n));
    expanded_.assign(static_cast<size_t>(n), 0);
    // Leaves first: a definition only inserts definitions made before it.
    for (int32_t i = 0; i < n; ++i) {
      TEntJwwBlockDef& b = d_.EntBlockDef[static_cast<size_t>(i)];
      b.att = Att(1, 1);
      b.nNumber = static_cast<uint32_t>(i);
      b.bRefferd = 1;
      b.dtime = 1000u + static_cast<uint32_t>(i);
      const char* level = i < leaves_ ? "part" : i < leaves_ + mids_ ? "unit" : "group";
      b.strName = FromUtf8(std::string(level) + "-" + std::to_string(i));
      // These lists point into b's own vectors, so elements added here land in the definition.
      ElementLists l = DefinitionLists(b);
      int64_t own = 0;
      // Parts get 3 to 6 elements of their own, units and groups 1 or 2.
      const int members = i < leaves_ ? 3 + static_cast<int>(rng_.Below(4)) : 1 + static_cast<int>(rng_.Below(2));
      for (int m = 0; m < members; ++m) {
        Spot sp;
        // Local spots sit within ±8 of the definition's origin, with size 2 to 6.
        sp.x = rng_.Range(-8, 8);
        sp.y = rng_.Range(-8, 8);
        sp.s = rng_.Range(2, 6);
        Element(l, sp);
        ++own;
      }
      int64_t nested = 0;
      if (i >= leaves_) {
        // Units insert parts; groups insert units and now and then a part.
        const bool group = i >= leaves_ + mids_;
        // Units insert two children, groups two or three.
        const int count = group ? 2 + static_cast<int>(rng_.Below(2)) : 2;
        for (int k = 0; k < count; ++k) {
          int32_t child;
          // A group's first two children are units and a third is a part; a unit's children are
          // parts. Every child index is below i.
          if (group && k < 2) child = leaves_ + static_cast<int32_t>(rng_.Below(static_cast<uint32_t>(mids_)));
          else child = static_cast<int32_t>(rng_.Below(static_cast<uint32_t>(leaves_)));
          TEntJwwBlock ins = Insertion(child, rng_.Range(-15, 15), rng_.Range(-15, 15));
          // A child's count is already final, since it was made earlier. A part with 4 elements,
          // one with 5, and a unit holding 1 plus both gives 10.
          nested += expanded_[static_cast<size_t>(child)];
          AddElement(l, kEntBlock, *l.block, ins);
        }
      }
      expanded_[static_cast<size_t>(i)] = own + nested;
      // N counts the definition's rows, its own elements and its insertions.
      b.N = static_cast<int32_t>(b.mNo.size());
    }
    d_.EntBlockDefN = n;
    d_.Enthd.n2 = n;
  }

  void TopLevel() {
    ElementLists l = TopLevelLists(d_);
    // Every one of these becomes one top-level row.
    const int64_t total = o_.elements + o_.insertions;
    d_.EntNo.reserve(static_cast<size_t>(total));
    int64_t insLeft = o_.insertions;
    for (int64_t i = 0; i < total; ++i) {
      const int64_t left = total - i;
      // Insertion with probability insLeft / left: left = 10 with insLeft = 3 picks one when the
      // draw mod 10 is below 3. Exactly o_.insertions are made, spread over the rows.
      const bool insertion = static_cast<int64_t>(rng_.Next() % static_cast<uint64_t>(left)) < insLeft;
      if (insertion) {
        --insLeft;
        TopInsertion(l);
        continue;
      }
      // Top-level plain elements are 2 to 30 in size.
      Spot sp = TopSpot(rng_.Range(2, 30));
      (sp.where == Where::kInside ? st_.inside : sp.where == Where::kEdge ? st_.nearEdge : st_.outside)++;
      Element(l, sp);
    }
    // The cast cannot overflow, since Build capped the total at INT32_MAX.
    d_.Enthd.n1 = static_cast<int32_t>(d_.EntNo.size());
    // Counted from the rows, so insertion rows are in byKind too.
    for (const TEntJwwNo& r : d_.EntNo) ++st_.byKind[r.EntType];
    st_.rows = static_cast<int64_t>(d_.EntNo.size());
    // Runs after every row exists, so images are named in row order.
    NameEveryImage();
  }

  // The first image references of the top level name the images in turn,
  // so that each image is referenced and the writer keeps them all.
  void NameEveryImage() {
    // k moves on only when a text is renamed.
    size_t k = 0;
    // Only references to embedded images start so; outside ones start ^@BMphoto.
    const JString temp = u"^@BM%temp%";
    for (const TEntJwwNo& r : d_.EntNo) {
      // If there are fewer such texts than images, the remaining images stay unnamed.
      if (k >= images_.size()) return;
      if (r.EntType != kEntMoji) continue;
      JString& str = d_.EntMoji[static_cast<size_t>(r.EntNo)].str;
      const size_t comma = str.find(u',');
      if (!str.starts_with(temp) || comma == JString::npos) continue;
      // With images_[0] = img0.png, "^@BM%temp%img2.jpg,3,4" becomes "^@BM%temp%img0.png,3,4", the
      // size fields kept.
      str = temp + FromUtf8(images_[k++].refName) + str.substr(comma);
    }
  }

 private:
  // ---- attributes -------------------------------------------------------

  TEntJwwAttr Att(uint8_t style, uint16_t colour) {
    TEntJwwAttr a;
    a.lGroup = 0;
    a.nPenStyle = style;
    a.nPenColor = colour;
    // The width is drawn even when it is not stored, so every later draw, and every element, is
    // the same in every version.
    const uint16_t width = static_cast<uint16_t>(rng_.Below(4));
    a.nPenWidth = newForm_ ? width : 0;  // older files do not store it
    a.nLayer = static_cast<uint16_t>(rng_.Below(16));
    a.nGLayer = static_cast<uint16_t>(rng_.Below(16));
    a.sFlg = 0;
    return a;
  }
  // Style 1 for about 70 %, otherwise 2 to 9.
  uint8_t LineStyle() { return rng_.Chance(0.7) ? 1 : static_cast<uint8_t>(2 + rng_.Below(8)); }
  // 1 to 9.
  uint16_t Colour() { return static_cast<uint16_t>(1 + rng_.Below(9)); }

  // ---- placement --------------------------------------------------------

  // A spot of size s relative to the paper frame: 60 % well inside, 15 % on
  // an edge, 25 % wholly outside.
  Spot TopSpot(double s) {
    Spot sp;
    sp.s = s;
    const double u = rng_.Unit();
    if (u < 0.60) {
      sp.where = Where::kInside;
      // The middle is kept 1.5 s inside the frame, with a floor of 1. With hw_ = 210 and s = 30,
      // mx is 165.
      const double mx = hw_ - 1.5 * s > 1 ? hw_ - 1.5 * s : 1;
      const double my = hh_ - 1.5 * s > 1 ? hh_ - 1.5 * s : 1;
      sp.x = rng_.Range(-mx, mx);
      sp.y = rng_.Range(-my, my);
      return sp;
    }
    // Sides 0 and 1 are right and left, 2 and 3 top and bottom; odd sides take the negative sign.
    const uint32_t side = rng_.Below(4);
    const double sign = (side & 1) ? -1.0 : 1.0;
    if (u < 0.75) {
      sp.where = Where::kEdge;
      if (side < 2) {
        sp.x = sign * hw_;
        sp.y = rng_.Range(-hh_, hh_);
        sp.outX = sign;
      } else {
        sp.x = rng_.Range(-hw_, hw_);
        sp.y = sign * hh_;
        sp.outY = sign;
      }
      return sp;
    }
    sp.where = Where::kOutside;
    // The gap keeps the whole ±s spread outside the frame.
    const double gap = 1.5 * s + 1;
    if (side < 2) {
      sp.x = sign * rng_.Range(hw_ + gap, 3 * hw_ + gap);
      // The other coordinate spans three half-sizes, so outside spots also lie past the corners.
      sp.y = rng_.Range(-3 * hh_, 3 * hh_);
    } else {
      sp.x = rng_.Range(-3 * hw_, 3 * hw_);
      sp.y = sign * rng_.Range(hh_ + gap, 3 * hh_ + gap);
    }
    return sp;
  }

  // ---- elements ---------------------------------------------------------

  void Element(ElementLists& l, const Spot& sp) {
    // With lines only, every element is a line.
    if (o_.mix == Mix::kLines) {
      Line(l, sp);
      return;
    }
    const double u = rng_.Unit();
    if (u < 0.38) Line(l, sp);
    else if (u < 0.55) Arc(l, sp);
    else if (u < 0.63) Point(l, sp);
    else if (u < 0.79) Text(l, sp);
    else if (u < 0.86) Dimension(l, sp);
    else Solid(l, sp);
  }

  void Line(ElementLists& l, const Spot& sp) {
    TEntJwwLine e;
    e.att = Att(LineStyle(), Colour());
    if (sp.where == Where::kEdge) {
      // One end inside, the other outside: crosses the edge for sure.
      const double tx = sp.outY, ty = sp.outX;  // along the edge
      // a and b are at least 1, so the start lies at least 1 inside and the end at least 1
      // outside.
      const double a = rng_.Range(1, sp.s), b = rng_.Range(1, sp.s);
      const double t1 = rng_.Range(-sp.s, sp.s), t2 = rng_.Range(-sp.s, sp.s);
      e.start_x = sp.x - sp.outX * a + tx * t1;
      e.start_y = sp.y - sp.outY * a + ty * t1;
      e.end_x = sp.x + sp.outX * b + tx * t2;
      e.end_y = sp.y + sp.outY * b + ty * t2;
    } else {
      e.start_x = sp.x + rng_.Range(-sp.s, sp.s);
      e.start_y = sp.y + rng_.Range(-sp.s, sp.s);
      e.end_x = sp.x + rng_.Range(-sp.s, sp.s);
      e.end_y = sp.y + rng_.Range(-sp.s, sp.s);
    }
    AddElement(l, kEntLine, *l.line, e);
  }

  void Arc(ElementLists& l, const Spot& sp) {
    TEntJwwEnko e;
    e.att = Att(LineStyle(), Colour());
    e.start_x = sp.x;
    e.start_y = sp.y;
    e.dHankei = rng_.Range(0.2 * sp.s, sp.s);
    // The four forms are equally likely.
    switch (rng_.Below(4)) {
      case 0:  // circle
        e.radKaishiKaku = 0;
        e.radEnkoKaku = kTwoPi;
        e.dHenpeiRitsu = 1;
        e.bZenEnFlg = 1;
        break;
      case 1:  // arc
        e.radKaishiKaku = rng_.Range(0, kTwoPi);
        // The sweep stays 0.1 short of both zero and a full turn.
        e.radEnkoKaku = rng_.Range(0.1, kTwoPi - 0.1);
        e.dHenpeiRitsu = 1;
        break;
      case 2:  // ellipse
        e.radKaishiKaku = 0;
        e.radEnkoKaku = kTwoPi;
        e.radKatamukiKaku = rng_.Range(0, kPi);
        // The ratio stays below 1.
        e.dHenpeiRitsu = rng_.Range(0.3, 0.95);
        e.bZenEnFlg = 1;
        break;
      default:  // ellipse arc
        e.radKaishiKaku = rng_.Range(0, kTwoPi);
        e.radEnkoKaku = rng_.Range(0.1, kTwoPi - 0.1);
        e.radKatamukiKaku = rng_.Range(0, kPi);
        e.dHenpeiRitsu = rng_.Range(0.3, 0.95);
        break;
    }
    AddElement(l, kEntEnko, *l.enko, e);
  }

  void Point(ElementLists& l, const Spot& sp) {
    const bool marked = rng_.Chance(0.3);
    TEntJwwTen e;
    // About 30 % are style 100 and get a code, a rotation and a scale below.
    e.att = Att(marked ? 100 : 1, Colour());
    e.start_x = sp.x + rng_.Range(-sp.s, sp.s);
    e.start_y = sp.y + rng_.Range(-sp.s, sp.s);
    if (sp.where == Where::kEdge) {
      // A point cannot cross: put it on the edge itself or just beyond it.
      const double beyond = rng_.Chance(0.5) ? 0.0 : 0.001;
      // Only the coordinate along the normal moves, onto the edge or 0.001 past it; the other
      // keeps its offset.
      if (sp.outX != 0) e.start_x = sp.x + sp.outX * beyond;
      else e.start_y = sp.y + sp.outY * beyond;
    }
    e.bKariten = rng_.Chance(0.1) ? 1 : 0;
    if (marked) {
      e.nCode = 1 + rng_.Below(20);
      e.radKaitenKaku = rng_.Range(0, kTwoPi);
      e.dBairitsu = rng_.Range(0.5, 2);
    } else {
      e.dBairitsu = 1;
    }
    AddElement(l, kEntTen, *l.ten, e);
  }

  // Width of a text as the element stores it: half the size per byte of its
  // code page 932 form, with spacing between characters.
  static double TextWidth(const JString& s, double size, double gap) {
    double w = 0;
    // ASCII and U+FF61 to U+FF9F count half. At size 4 with gap 0.5, "A-5" is 3 × 2.25 = 6.75 and
    // "図面" is 2 × 4.5 = 9.
    for (char16_t c : s) w += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? size / 2 + gap / 2 : size + gap;
    return w;
  }

  JString TextString() {
    static const char* const kForms[6] = {"図面", "通り芯X", "Room ", "A-", "GL+", "寸法確認"};
    const uint32_t f = rng_.Below(6);
    std::string s = kForms[f];
    // All forms but the last gain a number from 0 to 999.
    if (f != 5) s += std::to_string(rng_.Below(1000));
    return FromUtf8(s);
  }
  JString FontName() {
    static const char* const kFonts[3] = {"ゴシック", "明朝", "Sans"};
    const uint32_t u = rng_.Below(10);
    // The first font for 70 %, the second for 20 %, the third for 10 %.
    return FromUtf8(kFonts[u < 7 ? 0 : u < 9 ? 1 : 2]);
  }

  // Lays a text of the given string on a base line through the spot.
  void PlaceText(TEntJwwMoji& e, const Spot& sp, bool vertical) {
    double size = rng_.Range(2.5, 5);
    e.dKankaku = rng_.Chance(0.7) ? 0 : 0.5;
    double w = TextWidth(e.str, size, e.dKankaku);
    // Too wide a text is shrunk: 10 ASCII characters at size 4, gap 0, give w = 20; with s = 6 the
    // size becomes 2.4 and w 12.
    if (w > 2 * sp.s) {
      size = size * 2 * sp.s / w;
      w = 2 * sp.s;
    }
    e.dSizeX = size;
    e.dSizeY = size;
    // Kind 1 to 10, or 10001 to 10010 for about 10 %.
    e.nMojiShu = rng_.Chance(0.1) ? 10000 + 1 + rng_.Below(10) : 1 + rng_.Below(10);
    // Vertical texts run at 270 degrees; others are horizontal in 60 %, else at any 15-degree
    // step.
    Dir dir = vertical ? DirAt(18) : (rng_.Chance(0.6) ? DirAt(0) : DirAt(rng_.Below(24)));
    if (vertical) e.att.sFlg = static_cast<uint16_t>(e.att.sFlg | 0x20);
    // The base line is centred on the spot.
    double sx = sp.x - dir.c * w / 2, sy = sp.y - dir.s * w / 2;
    if (sp.where == Where::kEdge) {
      // Start inside near the edge, running out of the frame.
      sx = sp.x - sp.outX * w / 2;
      sy = sp.y - sp.outY * w / 2;
      if (sp.outX != 0) dir = sp.outX > 0 ? DirAt(0) : DirAt(12);
      else dir = sp.outY > 0 ? DirAt(6) : DirAt(18);
    }
    e.start_x = sx;
    e.start_y = sy;
    e.end_x = sx + dir.c * w;
    e.end_y = sy + dir.s * w;
    e.degKakudo = dir.deg;
  }

  void Text(ElementLists& l, const Spot& sp) {
    const double u = rng_.Unit();
    // About 12 % of texts are image references.
    if (u < 0.12) {
      const uint32_t pick = rng_.Below(1000);
      // Without embedded images the reference names an outside file numbered from pick.
      ImageText(l, sp, pick, images_.empty() ? std::string() : images_[pick % images_.size()].refName);
      return;
    }
    TEntJwwMoji e;
    e.att = Att(static_cast<uint8_t>(rng_.Chance(0.8) ? 1 : 2 + rng_.Below(8)), Colour());
    e.strFontName = FontName();
    e.str = TextString();
    // u below 0.12 has already returned, so about 18 % of texts are vertical.
    PlaceText(e, sp, u < 0.3);
    AddElement(l, kEntMoji, *l.moji, std::move(e));
  }

  // An image reference: to an embedded image when a name is given, else to
  // an outside file numbered by pick.
  void ImageText(ElementLists& l, const Spot& sp, uint32_t pick, const std::string& name) {
    TEntJwwMoji e;
    e.att = Att(1, Colour());
    e.strFontName = FontName();
    // s = 10 gives maxW = 12, so w and h each lie in 1..12.
    const int32_t maxW = static_cast<int32_t>(1.2 * sp.s) > 1 ? static_cast<int32_t>(1.2 * sp.s) : 1;
    const int32_t w = 1 + static_cast<int32_t>(rng_.Below(static_cast<uint32_t>(maxW)));
    const int32_t h = 1 + static_cast<int32_t>(rng_.Below(static_cast<uint32_t>(maxW)));
    // Outside references cycle over photo0.jpg to photo49.jpg.
    std::string s = name.empty() ? "^@BMphoto" + std::to_string(pick % 50) + ".jpg" : "^@BM%temp%" + name;
    s += "," + std::to_string(w) + "," + std::to_string(h);
    // About 40 % gain four more fields, the last a multiple of 15.
    if (rng_.Chance(0.4)) s += ",0,0,1," + std::to_string(15 * rng_.Below(24));
    e.str = FromUtf8(s);
    e.dSizeX = e.dSizeY = 2.5;
    e.nMojiShu = 1;
    // The start sits half the image size below and left of the spot.
    e.start_x = sp.x - w / 2.0;
    e.start_y = sp.y - h / 2.0;
    e.end_x = e.start_x + TextWidth(e.str, 2.5, 0);
    e.end_y = e.start_y;
    AddElement(l, kEntMoji, *l.moji, std::move(e));
  }

  TEntJwwTen DimPoint(uint8_t style, double x, double y, double angle) {
    TEntJwwTen t;
    t.att = Att(style, 1);
    t.start_x = x;
    t.start_y = y;
    // Only style 100 points get code 7 and an angle; style 1 points stay plain.
    if (style == 100) {
      t.nCode = 7;
      t.radKaitenKaku = angle;
      t.dBairitsu = 1;
    }
    return t;
  }

  void Dimension(ElementLists& l, const Spot& sp) {
    TEntJwwSunpo e;
    e.att = Att(1, Colour());
    // 70 % run at 0 or 90 degrees, the rest at any 15-degree step.
    const Dir dir = rng_.Chance(0.7) ? DirAt(6 * rng_.Below(2)) : DirAt(rng_.Below(24));
    const double len = rng_.Range(0.5 * sp.s, 2 * sp.s);
    double px = sp.x - dir.c * len / 2, py = sp.y - dir.s * len / 2;
    if (sp.where == Where::kEdge) {
      // Measure from inside to a point beyond the edge.
      px = sp.x - sp.outX * len / 2;
      py = sp.y - sp.outY * len / 2;
    }
    // On an edge the dimension runs along the outward normal, from len/2 inside to len/2 outside.
    const Dir run = sp.where == Where::kEdge
                        ? (sp.outX != 0 ? (sp.outX > 0 ? DirAt(0) : DirAt(12)) : (sp.outY > 0 ? DirAt(6) : DirAt(18)))
                        : dir;
    const double qx = px + run.c * len, qy = py + run.s * len;
    // The unit normal to the left of the run.
    const double ex = -run.s, ey = run.c;  // towards the value text
    e.Sen.att = Att(1, Colour());
    e.Sen.start_x = px;
    e.Sen.start_y = py;
    e.Sen.end_x = qx;
    e.Sen.end_y = qy;
    // Value text above the middle; some ask to be rebuilt from the length.
    TEntJwwMoji& m = e.Moji;
    m.att = Att(1, Colour());
    static const uint16_t kFormats[3] = {0, 0x2002, 0x0022};
    m.att.nPenWidth = kFormats[rng_.Below(3)];
    m.strFontName = FontName();
    // The value is the rounded length: 7.6 gives "8".
    m.str = FromUtf8(std::to_string(static_cast<int64_t>(len + 0.5)));
    m.dSizeX = m.dSizeY = 2.5;
    m.nMojiShu = 1;
    const double w = TextWidth(m.str, 2.5, 0);
    const double mx = (px + qx) / 2 + ex * 0.5, my = (py + qy) / 2 + ey * 0.5;
    m.start_x = mx - run.c * w / 2;
    m.start_y = my - run.s * w / 2;
    m.end_x = m.start_x + run.c * w;
    m.end_y = m.start_y + run.s * w;
    m.degKakudo = run.deg;
    e.bSxfMode = rng_.Chance(0.4) ? 1 : 0;
    // Extension lines from the measured points, on the side away from the text.
    const double off = rng_.Range(1, 0.3 * sp.s + 1);
    e.Ho1.att = e.Sen.att;
    e.Ho1.start_x = px - ex * off;
    e.Ho1.start_y = py - ey * off;
    e.Ho1.end_x = px;
    e.Ho1.end_y = py;
    e.Ho2.att = e.Sen.att;
    e.Ho2.start_x = qx - ex * off;
    e.Ho2.start_y = qy - ey * off;
    e.Ho2.end_x = qx;
    e.Ho2.end_y = qy;
    const double ang = run.deg / 180 * kPi;
    e.Te1 = DimPoint(1, px, py, 0);
    e.Te2 = DimPoint(1, qx, qy, 0);
    e.Kt1 = DimPoint(100, px, py, ang);
    // The second mark is turned half a turn from the first, so the two face opposite ways.
    e.Kt2 = DimPoint(100, qx, qy, ang + kPi);
    AddElement(l, kEntSunpo, *l.sunpo, std::move(e));
  }

  void Solid(ElementLists& l, const Spot& sp) {
    TEntJwwSolid e;
    // About 30 % take pen colour 10 and a 24-bit colour of their own, set below.
    const bool ownColour = rng_.Chance(0.3);
    const uint16_t colour = ownColour ? 10 : Colour();
    const double u = rng_.Unit();
    auto corner = [&](double& x, double& y) {
      x = sp.x + rng_.Range(-sp.s, sp.s);
      y = sp.y + rng_.Range(-sp.s, sp.s);
    };
    if (u < 0.55) {
      // Plain solids: any style up to 100; quadrilaterals, triangles and the
      // two-corner form.
      e.att = Att(rng_.Chance(0.8) ? 1 : static_cast<uint8_t>(rng_.Below(101)), colour);
      corner(e.start_x, e.start_y);
      corner(e.end_x, e.end_y);
      corner(e.DPoint2_x, e.DPoint2_y);
      corner(e.DPoint3_x, e.DPoint3_y);
      const double k = rng_.Unit();
      // 35 % triangles, 7 % two-corner forms, the rest quadrilaterals.
      if (k < 0.35) {
        e.DPoint3_x = e.DPoint2_x;  // triangle
        e.DPoint3_y = e.DPoint2_y;
      } else if (k < 0.42) {
        e.DPoint2_x = e.end_x;  // two corners
        e.DPoint2_y = e.end_y;
      }
    } else {
      static const uint8_t kStyles[4] = {101, 105, 106, 111};
      const uint32_t pick = rng_.Below(10);
      // 101 for 40 %, 105, 106 and 111 for 20 % each.
      const uint8_t style = kStyles[pick < 4 ? 0 : pick < 6 ? 1 : pick < 8 ? 2 : 3];
      e.att = Att(style, colour);
      const double r = rng_.Range(0.3 * sp.s, sp.s);
      // These styles fill the corner fields with a centre, the radius r, a value from 0.4 to 1 (or
      // exactly 1) and angle-sized values.
      e.start_x = sp.x;
      e.start_y = sp.y;
      e.end_x = r;
      e.end_y = rng_.Chance(0.5) ? 1.0 : rng_.Range(0.4, 1.0);
      e.DPoint2_x = rng_.Range(0, kPi);
      e.DPoint2_y = rng_.Range(0, kTwoPi);
      e.DPoint3_x = rng_.Range(0.2, kTwoPi);
      if (style == 101) {
        static const double kModes[4] = {0, 5, 100, 3};
        e.DPoint3_y = kModes[rng_.Below(4)];
      } else if (style == 111) {
        e.DPoint3_y = rng_.Chance(0.3) ? 1 : 0;
      } else {
        e.DPoint3_y = r * rng_.Range(0.3, 0.8);  // inner radius of the ring
      }
    }
    // The low 24 bits of one draw.
    if (ownColour) e.Color = static_cast<uint32_t>(rng_.Next() & 0xFFFFFF);
    AddElement(l, kEntSolid, *l.solid, e);
  }

  // ---- insertions -------------------------------------------------------

  // Rotated, mirrored and non-uniformly scaled in a fixed mix.
  TEntJwwBlock Insertion(int32_t def, double x, double y) {
    TEntJwwBlock b;
    b.att = Att(rng_.Chance(0.05) ? 0x41 : 1, 1);
    b.DPKijunTen_x = x;
    b.DPKijunTen_y = y;
    // Scale 0.5 to 2: uniform in 60 %, mirrored in x in 15 %, and in 25 % y scaled by a further
    // 0.4 to 2.5.
    const double r = rng_.Range(0.5, 2);
    const double u = rng_.Unit();
    if (u < 0.6) {
      b.dBairitsuX = b.dBairitsuY = r;
    } else if (u < 0.75) {
      b.dBairitsuX = -r;  // mirrored
      b.dBairitsuY = r;
    } else {
      b.dBairitsuX = r;
      b.dBairitsuY = r * rng_.Range(0.4, 2.5);
    }
    const double v = rng_.Unit();
    // Unrotated for 30 %, a 15-degree step for 40 %, any angle for 30 %.
    b.radKaitenKaku = v < 0.3 ? 0 : v < 0.7 ? kPi / 12 * rng_.Below(24) : rng_.Range(0, kTwoPi);
    b.nNumber = static_cast<uint32_t>(def);
    return b;
  }

  // Runs only when insertions were asked for, so Definitions has made at least 3 definitions.
  void TopInsertion(ElementLists& l) {
    const uint32_t n = static_cast<uint32_t>(d_.EntBlockDef.size());
    const double u = rng_.Unit();
    // The number of groups.
    const uint32_t tops = n - static_cast<uint32_t>(leaves_ + mids_);
    int32_t def;
    // A group for 30 %, a unit for 40 %, a part for 30 %.
    if (u < 0.3) def = leaves_ + mids_ + static_cast<int32_t>(rng_.Below(tops));
    else if (u < 0.7) def = leaves_ + static_cast<int32_t>(rng_.Below(static_cast<uint32_t>(mids_)));
    else def = static_cast<int32_t>(rng_.Below(static_cast<uint32_t>(leaves_)));
    // Size 40 gives insertions wider margins than plain elements.
    const Spot sp = TopSpot(40);
    AddElement(l, kEntBlock, *l.block, Insertion(def, sp.x, sp.y));
    // Adds the plain elements this insertion unfolds into.
    st_.placed += expanded_[static_cast<size_t>(def)];
  }

  TJwwData& d_;
  // Held by reference, so the options must outlive the generator.
  const Options& o_;
  Stats& st_;
  Rng rng_;
  Rng imageRng_;
  bool newForm_;
  double hw_ = 0, hh_ = 0;
  std::vector<ImageFile> images_;
  // Definitions below leaves_ are parts, the next mids_ units, the rest groups.
  int32_t leaves_ = 0, mids_ = 0;
  std::vector<int64_t> expanded_;  // plain elements one placement unfolds into
};

// Images some text names; the writer carries only those.
int64_t ReferencedImages(const TJwwData& d) {
  std::vector<bool> used(d.BindImage.size(), false);
  auto mark = [&](const std::vector<TEntJwwNo>& rows, const std::vector<TEntJwwMoji>& texts) {
    for (const TEntJwwNo& r : rows) {
      if (r.EntType != kEntMoji) continue;
      // Empty for a text that names no image.
      const JString ref = ImageReferenceName(texts[static_cast<size_t>(r.EntNo)].str);
      if (ref.empty()) continue;
      // A prefix match on upper-cased names, so the reference img1.bmp marks the stored
      // img1.bmp.gz.
      for (size_t k = 0; k < used.size(); ++k)
        if (UpperName(d.BindImage[k].Fname).starts_with(UpperName(ref))) used[k] = true;
    }
  };
  mark(d.EntNo, d.EntMoji);
  // Texts inside definitions count as well.
  for (const auto& def : d.EntBlockDef) mark(def.mNo, def.mMoji);
  int64_t n = 0;
  for (bool u : used) n += u ? 1 : 0;
  return n;
}

// A complete header of the chosen version with empty lists, read back so the
// document holds every header value the writer needs.
std::vector<uint8_t> EmptyDrawing(const Options& o) {
  fixture::Bytes b;
  fixture::HeaderOptions h;
  h.ver = o.version;
  h.zumen = o.zumen;
  h.memo = "synthetic drawing";
  fixture::Header(b, h);
  b.u16(0);                        // elements
  b.u16(0);                        // definitions
  // Only version 700 files carry an image count, which matches the reader check in make_drawing.
  if (o.version >= 700) b.i32(0);  // images
  return b.b;
}

}  // namespace

bool Build(TJwwData& doc, const Options& o, const std::string& imageFolder, Stats& st, std::string& err) {
  // The stats are cleared first, so a failed build leaves none half filled.
  st = Stats{};
  if (o.version < 220 || o.version > 700) {
    err = "version must lie between 220 and 700";
    return false;
  }
  // Rows and their indices are 32-bit in the document, hence the cap on the sum.
  if (o.elements < 0 || o.insertions < 0 || o.elements + o.insertions > INT32_MAX) {
    err = "element and insertion counts must be between 0 and 2^31-1 together";
    return false;
  }
  const std::vector<uint8_t> head = EmptyDrawing(o);
  if (!doc.FileInMemory(head.data(), head.size())) {
    err = "the empty drawing of version " + std::to_string(o.version) + " does not read back";
    return false;
  }
  // Bound before Images writes its payloads, so the document and the files share one folder.
  doc.BindImageFolder = platform::OpenPrivateFolder(imageFolder, false);
  Generator g(doc, o, st);
  if (!g.Images(imageFolder, err)) return false;
  g.Definitions();
  g.TopLevel();
  // Built only after every insertion exists.
  jww::MakeBlockTree(doc);
  st.treeNodes = doc.EntBlockTreeN;
  // Only definitions with ref_flag set after the tree is built are counted; make_drawing compares
  // this with n2.
  for (const auto& def : doc.EntBlockDef)
    if (def.ref_flag) ++st.definitions;
  // The count the writer should carry, and the one make_drawing checks for version 700.
  st.images = ReferencedImages(doc);
  // Option 32 when strings go as UTF-16, else 0.
  doc.SetFileOutOption(o.utf16 ? 32 : 0);
  return true;
}

std::string MakeScratchFolder(const std::string& tag) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  // /tmp is the fallback when no temporary directory is known.
  if (ec) base = "/tmp";
  std::string tmpl = (base / (tag + ".XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  // mkdtemp replaces the six X's and creates the folder, or fails and yields "".
  if (!mkdtemp(buf.data())) return "";
  // The trailing slash lets callers append names directly.
  return std::string(buf.data()) + "/";
}

bool WriteFile(const Options& o, const std::string& path, Stats& st, std::string& err) {
  // Each call gets its own image folder, which is removed whatever the outcome.
  const std::string images = MakeScratchFolder("orvantis-images");
  if (images.empty()) {
    err = "cannot make a temporary folder";
    return false;
  }
  bool ok = false;
  {
    TJwwData doc;
    if (Build(doc, o, images, st, err)) {
      std::error_code ec;
      // Any file already at the path is removed first, so FileOut writes to a name no file has
      // yet.
      fs::remove(path, ec);
      ok = doc.FileOut(path, o.version);
      if (!ok) err = "cannot write " + path;
    }
  }
  std::error_code ec;
  fs::remove_all(images, ec);
  return ok;
}

}  // namespace synth
