// Byte-level builder for JWW fixtures. The fields of the element records and
// of a definition's fixed part come from the format's own record
// descriptions, shared with the reader and the writer; the rest of the layout
// (header, class tags, counts, strings, images) it knows on its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "jww/records.h"

// Code page 932 bytes of "図面" and of an ideographic space.
#define FIXTURE_ZUMEN "\x90\x7D\x96\xCA"
#define FIXTURE_IDEOGRAPHIC_SPACE "\x81\x40"

namespace fixture {

// Appends values by copying their bytes in host order. The byte lists the tests expect are
// little-endian.
struct Bytes {
  std::vector<uint8_t> b;
  void raw(const void* p, size_t n) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    b.insert(b.end(), q, q + n);
  }
  void u8(uint8_t v) { b.push_back(v); }
  void u16(uint16_t v) { raw(&v, 2); }
  void u32(uint32_t v) { raw(&v, 4); }
  void i32(int32_t v) { raw(&v, 4); }
  void f64(double v) { raw(&v, 8); }
  void fill(uint8_t v, size_t n) { b.insert(b.end(), n, v); }
  // Archive strings: ANSI (bytes as given) or UTF-16.
  void ansi(const std::string& s) {
    // Lengths up to 254 take one byte; longer ones take 0xFF followed by a 16-bit length. The
    // writer reads a prefix of 0xFF 0xFE 0xFF as the UTF-16 marker, which is why the writer's own
    // cut rules avoid an ANSI length of 65534.
    if (s.size() < 255) {
      u8(static_cast<uint8_t>(s.size()));
    } else {
      u8(0xFF);
      u16(static_cast<uint16_t>(s.size()));
    }
    raw(s.data(), s.size());
  }
  // The marker is 0xFF followed by 0xFFFE, which is stored as FE FF. The length then uses the same
  // one-byte or escaped scheme, counted in 16-bit units.
  void utf16(const std::u16string& s) {
    u8(0xFF);
    u16(0xFFFE);
    if (s.size() < 255) {
      u8(static_cast<uint8_t>(s.size()));
    } else {
      u8(0xFF);
      u16(static_cast<uint16_t>(s.size()));
    }
    for (char16_t c : s) u16(c);
  }
  // Text given as code page 932 bytes; the UTF-16 form knows ASCII and the
  // few double-byte characters the fixtures use.
  void str(const std::string& cp932, bool asUtf16) {
    if (asUtf16) utf16(Widen(cp932));
    else ansi(cp932);
  }
  // Converts code page 932 bytes to UTF-16 for the characters the fixtures use. Bytes below 0x80,
  // and a lone last byte, become one unit each. Any other byte is taken as a lead byte together
  // with the next byte, and the pair becomes one of three known characters or '?'.
  static std::u16string Widen(const std::string& s) {
    std::u16string r;
    for (size_t i = 0; i < s.size(); ++i) {
      uint8_t c = static_cast<uint8_t>(s[i]);
      if (c < 0x80 || i + 1 == s.size()) {
        r.push_back(c);
        continue;
      }
      uint16_t pair = static_cast<uint16_t>(c << 8 | static_cast<uint8_t>(s[++i]));
      switch (pair) {
        case 0x907D: r.push_back(u'\u56F3'); break;  // 図
        case 0x96CA: r.push_back(u'\u9762'); break;  // 面
        case 0x8140: r.push_back(u'\u3000'); break;  // ideographic space
        default: r.push_back(u'?'); break;
      }
    }
    return r;
  }
  size_t size() const { return b.size(); }
};

// Header values; the defaults are ones the writer writes back unchanged.
struct HeaderOptions {
  int32_t ver = 600;
  std::string memo = "memo";
  int32_t zumen = 3;
  int32_t maxDrawWid = 1;
  int32_t printValue = -1;  // item 31; -1: a value the writer keeps
  bool utf16 = false;
  double styleHeight0 = 3.0;
  double tenkuu = 7.5;
  int32_t solidColor = 0x123;
  double lastValue = 9.25;  // the header's final Double
  std::string layerName0;
  double scale0 = 1.0;  // adScale of layer group 0
};

// Writes the header fields in the order the reader expects them. The version-gated blocks at 223,
// 225, 230, 231, 300 and 420 add the fields each version has. A change of order or size here moves
// every later field.
inline void Header(Bytes& b, const HeaderOptions& o) {
  const int v = o.ver;
  b.raw("JwwData.", 8);
  b.i32(v);
  b.str(o.memo, o.utf16);
  b.i32(o.zumen);
  b.i32(0);
  // 16 layer groups, each with its own scale and 16 layer entries.
  for (int g = 0; g < 16; ++g) {
    b.i32(1);
    b.i32(0);
    b.f64(g == 0 ? o.scale0 : 1.0);
    b.i32(0);
    for (int l = 0; l < 16; ++l) {
      b.i32(2);
      b.i32(0);
    }
  }
  b.fill(0x20, 56);
  for (int i = 0; i < 5; ++i) b.i32(i);
  b.fill(0, 4);
  b.i32(o.maxDrawWid);
  b.f64(0);
  b.f64(0);
  b.f64(1.0);
  b.i32(0);
  b.i32(0);
  b.f64(1.0);
  b.f64(1.0);
  b.f64(1.0);
  b.f64(0);
  b.f64(0);
  // 256 layer names, of which only the first can be set, followed by 16 more empty strings.
  for (int i = 0; i < 256; ++i) b.str(i == 0 ? o.layerName0 : "", o.utf16);
  for (int i = 0; i < 16; ++i) b.str("", o.utf16);
  b.f64(0);
  b.f64(0);
  b.i32(0);
  b.f64(0);
  if (v >= 300) {
    b.f64(o.tenkuu);
    b.f64(0);
  }
  b.i32(0);
  b.f64(1.0);
  b.f64(0);
  b.f64(0);
  b.f64(1.0);
  b.f64(0);
  b.f64(0);
  // From version 231 there are eight rows of three doubles and an int, plus two more groups of
  // fields. Older versions have four rows of three doubles.
  if (v >= 231) {
    for (int i = 1; i <= 8; ++i) {
      b.f64(1.5 * i);
      b.f64(0);
      b.f64(0);
      b.i32(i);
    }
    for (int i = 0; i < 3; ++i) b.f64(0);
    b.i32(0);
    for (int i = 0; i < 3; ++i) b.f64(0);
    b.i32(0);
  } else {
    for (int i = 1; i <= 4; ++i) {
      b.f64(1.5 * i);
      b.f64(0);
      b.f64(0);
    }
  }
  for (int i = 0; i < 10; ++i) b.f64(i);
  b.f64(0);
  for (int i = 0; i < 10; ++i) {
    b.i32(0x10 * i);
    b.i32(1);
  }
  for (int i = 0; i < 10; ++i) {
    b.i32(i == 0 ? 0xFFFFFF : 0);
    b.i32(1);
    b.f64(0.5);
  }
  for (int i = 0; i < 8; ++i) {
    b.i32(1);
    b.i32(0);
    b.i32(0);
    b.i32(0);
  }
  for (int i = 0; i < 5; ++i) {
    b.i32(1);
    b.i32(0);
    b.i32(0);
    b.i32(0);
    b.i32(0);
  }
  for (int i = 0; i < 4; ++i) {
    b.i32(1);
    b.i32(0);
    b.i32(0);
    b.i32(0);
  }
  for (int i = 0; i < 10; ++i) b.i32(0);
  // The default depends on the version: 6001 from 600 and 1 below it. These are values the writer
  // writes back unchanged.
  b.i32(o.printValue != -1 ? o.printValue : (v >= 600 ? 6001 : 1));
  if (v >= 223) {
    for (int i = 0; i < 5; ++i) b.i32(0);
    for (int i = 0; i < 5; ++i) b.f64(0);
  }
  if (v >= 225)
    for (int i = 0; i < 4; ++i) b.f64(0);
  if (v >= 230) {
    b.i32(0);
    b.i32(o.solidColor);
  }
  // The extended tables have 257 colour rows (0 to 256) and 33 line-type rows (0 to 32). The
  // writer test relies on the default names Color_i and LType_i written here.
  if (v >= 420) {
    for (int i = 0; i <= 256; ++i) {
      b.i32(i);
      b.i32(1);
    }
    for (int i = 0; i <= 256; ++i) {
      b.str("Color_" + std::to_string(i), o.utf16);
      b.i32(i);
      b.i32(1);
      b.f64(0.5);
    }
    for (int i = 0; i <= 32; ++i) {
      b.i32(1);
      b.i32(0);
      b.i32(0);
      b.i32(0);
    }
    for (int i = 0; i <= 32; ++i) {
      b.str("LType_" + std::to_string(i), o.utf16);
      b.i32(2);
      for (int k = 1; k <= 10; ++k) b.f64(k <= 2 ? 1.0 : 0.0);
    }
  }
  for (int i = 0; i < 10; ++i) {
    b.f64(3.0);
    b.f64(i == 0 ? o.styleHeight0 : 3.0);
    b.f64(0);
    b.i32(1);
  }
  b.f64(3.0);
  b.f64(3.0);
  b.f64(0);
  b.i32(1);
  b.i32(1);
  b.f64(0);
  b.f64(0);
  b.i32(0);
  for (int i = 0; i < 5; ++i) b.f64(0);
  b.f64(o.lastValue);
}

// Attributes used by the fixtures in a short form. Record turns them into the library's record.
struct Attr {
  uint32_t group = 0;
  uint8_t style = 1;
  uint16_t color = 1;
  uint16_t width = 1;
  uint16_t layer = 0;
  uint16_t glayer = 0;
  uint16_t flg = 0;
};

// Writes the fields a record description visits, as a file of version ver
// holds them.
class FieldWriter {
 public:
  // A visitor that the jww record descriptions drive field by field. Each field's bytes are copied
  // as they are stored in memory.
  FieldWriter(Bytes& b, int ver) : b_(b), ver_(ver) {}
  // AttrFields receives a flag that is true from version 351 on.
  void Attr(const jww::TEntJwwAttr& a) { jww::AttrFields(*this, a, ver_ >= 351); }
  template <class T>
  void operator()(const T& v, jww::FieldRole) {
    b_.raw(&v, sizeof v);
  }
  template <class E>
  bool Tail(jww::FieldRole tail, const E& e) const {
    return jww::HasTail(tail, e, ver_);
  }

 private:
  Bytes& b_;
  int ver_;
};

inline jww::TEntJwwAttr Record(const Attr& a) {
  jww::TEntJwwAttr r;
  r.lGroup = a.group;
  r.nPenStyle = a.style;
  r.nPenColor = a.color;
  r.nPenWidth = a.width;
  r.nLayer = a.layer;
  r.nGLayer = a.glayer;
  r.sFlg = a.flg;
  return r;
}

// The element and definition lists with the archive's class numbering.
class Stream {
 public:
  Stream(Bytes& b, int ver, bool utf16 = false) : b_(b), ver_(ver), utf16_(utf16), fields_(b, ver) {}

  // Counts below 0xFFFF take 16 bits. Larger counts take the escape 0xFFFF and then 32 bits, so
  // 70000 becomes FF FF 70 11 01 00.
  void Count(uint32_t n) {
    if (n < 0xFFFF) {
      b_.u16(static_cast<uint16_t>(n));
    } else {
      b_.u16(0xFFFF);
      b_.u32(n);
    }
  }
  // Writes the class tag for one object. The first use of a class writes 0xFFFF, the version, the
  // name length and the name, and gives the class the current counter as its index. Later uses
  // write 0x8000 plus that index, or for an index of 0x7FFF and above the escape 0x7FFF followed
  // by 0x80000000 plus the index.
  void Tag(const std::string& cls) {
    uint32_t& s = slots_[cls];
    // A slot of 0 means the class has not been seen yet. This works only because the counter
    // starts at 1.
    if (s == 0) {
      b_.u16(0xFFFF);
      b_.u16(static_cast<uint16_t>(ver_));
      b_.u16(static_cast<uint16_t>(cls.size()));
      b_.raw(cls.data(), cls.size());
      s = counter_++;
    } else if (s < 0x7FFF) {
      b_.u16(static_cast<uint16_t>(0x8000 + s));
    } else {
      b_.u16(0x7FFF);
      b_.u32(0x80000000u + s);
    }
  }
  void AttrBytes(const Attr& a) { fields_.Attr(Record(a)); }
  // Writes a line's body without a class tag, and does not advance the counter.
  void LineBody(const Attr& a, double x1, double y1, double x2, double y2) {
    jww::TEntJwwLine e{Record(a), x1, y1, x2, y2};
    jww::LineFields(fields_, e);
  }
  void Line(const Attr& a, double x1, double y1, double x2, double y2) {
    Tag("CDataSen");
    LineBody(a, x1, y1, x2, y2);
    // The object itself also takes an index. For example, the first Line gives the class index 1
    // and the object index 2, so the next new class gets 3.
    ++counter_;
  }
  void Enko(const Attr& a, double cx, double cy, double r, double s, double w, double tilt, double f, uint32_t full) {
    Tag("CDataEnko");
    jww::TEntJwwEnko e{Record(a), cx, cy, r, s, w, tilt, f, full};
    jww::EnkoFields(fields_, e);
    ++counter_;
  }
  void TenBody(const Attr& a, double x, double y, uint32_t kariten = 0, uint32_t code = 0, double rot = 0,
               double scale = 1) {
    jww::TEntJwwTen e{Record(a), x, y, kariten, code, rot, scale};
    jww::TenFields(fields_, e);
  }
  void Ten(const Attr& a, double x, double y, uint32_t kariten = 0, uint32_t code = 0, double rot = 0,
           double scale = 1) {
    Tag("CDataTen");
    TenBody(a, x, y, kariten, code, rot, scale);
    ++counter_;
  }
  void MojiBody(const Attr& a, double x1, double y1, double x2, double y2, const std::string& text, double sx = 3,
                double sy = 3, double gap = 0, double deg = 0, uint32_t kind = 1,
                const std::string& font = "MS Gothic") {
    jww::TEntJwwMoji e;
    e.att = Record(a);
    e.start_x = x1, e.start_y = y1, e.end_x = x2, e.end_y = y2, e.nMojiShu = kind;
    e.dSizeX = sx, e.dSizeY = sy, e.dKankaku = gap, e.degKakudo = deg;
    jww::MojiFields(fields_, e);
    // The font name comes first and then the text, both in the stream's encoding.
    b_.str(font, utf16_);
    b_.str(text, utf16_);
  }
  void Moji(const Attr& a, double x1, double y1, double x2, double y2, const std::string& text, double sx = 3,
            double sy = 3, double gap = 0, double deg = 0, uint32_t kind = 1) {
    Tag("CDataMoji");
    MojiBody(a, x1, y1, x2, y2, text, sx, sy, gap, deg, kind);
    ++counter_;
  }
  // A dimension along (x1, y1)-(x2, y2) with its value text; sxf adds the
  // auxiliary parts (written from version 420 on whatever sxf holds).
  void Sunpo(const Attr& a, double x1, double y1, double x2, double y2, const std::string& text, uint16_t sxf = 0,
             const Attr& textAttr = Attr{}) {
    // Besides the main line and the text, the dimension holds two auxiliary lines ending 5 units
    // below the end points, two style-1 points, and two style-100 points.
    Tag("CDataSunpou");
    jww::TEntJwwSunpo e;
    e.att = Record(a);
    e.Sen = {Record(a), x1, y1, x2, y2};
    e.Moji.att = Record(textAttr);
    e.Moji.start_x = x1, e.Moji.start_y = y1, e.Moji.end_x = x2, e.Moji.end_y = y1;
    e.Moji.nMojiShu = 1, e.Moji.dSizeX = 3, e.Moji.dSizeY = 3;
    e.bSxfMode = sxf;
    e.Ho1 = {Record(a), x1, y1 - 5, x1, y1};
    e.Ho2 = {Record(a), x2, y2 - 5, x2, y2};
    Attr p = a;
    p.style = 1;
    e.Te1 = {Record(p), x1, y1, 0, 0, 0, 1};
    e.Te2 = {Record(p), x2, y2, 0, 0, 0, 1};
    Attr q = a;
    q.style = 100;
    e.Kt1 = {Record(q), x1, y1, 0, 7, 0.5, 2.0};
    e.Kt2 = {Record(q), x2, y2, 0, 7, 0.5, 2.0};
    // The parts go through DimensionWriter, so the text part receives the fixed font and the given
    // text. The text is not taken from e.Moji.
    DimensionWriter w(*this, text);
    jww::SunpoFields(w, e);
    ++counter_;
  }
  // Writes a dimension's description: its parts through the element
  // bodies, its value text's string as given.
  class DimensionWriter {
   public:
    // Holds a reference to the text, so it is only valid during the Sunpo call that creates it.
    DimensionWriter(Stream& s, const std::string& text) : s_(s), text_(text) {}
    void Attr(const jww::TEntJwwAttr& a) { s_.fields_.Attr(a); }
    void operator()(uint16_t v, jww::FieldRole role) { s_.fields_(v, role); }
    template <class E>
    bool Tail(jww::FieldRole tail, const E& e) const {
      return s_.fields_.Tail(tail, e);
    }
    void Part(const jww::TEntJwwLine& e, jww::FieldRole) { jww::LineFields(s_.fields_, e); }
    void Part(const jww::TEntJwwTen& e, jww::FieldRole) { jww::TenFields(s_.fields_, e); }
    void Part(const jww::TEntJwwMoji& e, jww::FieldRole) {
      jww::MojiFields(s_.fields_, e);
      s_.b_.str("MS Gothic", s_.utf16_);
      s_.b_.str(text_, s_.utf16_);
    }

   private:
    Stream& s_;
    const std::string& text_;
  };

  void Solid(const Attr& a, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
             uint32_t color = 0) {
    Tag("CDataSolid");
    jww::TEntJwwSolid e{Record(a), x1, y1, x2, y2, x3, y3, x4, y4, color};
    jww::SolidFields(fields_, e);
    ++counter_;
  }
  void Block(const Attr& a, double x, double y, double sx, double sy, double rot, uint32_t number) {
    Tag("CDataBlock");
    jww::TEntJwwBlock e{Record(a), x, y, sx, sy, rot, number};
    jww::BlockFields(fields_, e);
    ++counter_;
  }
  // Starts a definition; its members follow through the element calls.
  void Def(const Attr& a, uint32_t number, const std::string& name, uint32_t members, uint32_t dtime = 0,
           uint32_t referred = 0) {
    // Must be preceded by the definition count. The members follow as the next element calls, as
    // many as the members argument says.
    Tag("CDataList");
    jww::TEntJwwBlockDef e;
    e.att = Record(a);
    e.nNumber = number, e.bRefferd = referred, e.dtime = dtime;
    jww::DefinitionFields(fields_, e);
    // When dtime has its top bit set, eight bytes of 0xAB are inserted between the fixed part and
    // the name.
    if (dtime >= 0x80000000u) b_.fill(0xAB, 8);
    b_.str(name, utf16_);
    Count(members);
    ++counter_;
  }
  uint32_t counter() const { return counter_; }

 private:
  Bytes& b_;
  int ver_;
  bool utf16_;
  FieldWriter fields_;
  uint32_t counter_ = 1;
  // Maps each class name to its archive index. It persists across all calls, so element and
  // definition lists share one numbering.
  std::map<std::string, uint32_t> slots_;
};

// Image section of a version 700 drawing.
struct Image {
  std::string name;
  std::string payload;
};
// The image count comes first as 32 bits. Each image then has its name as an archive string, its
// payload size as 32 bits, and the raw payload.
inline void Images(Bytes& b, const std::vector<Image>& images, bool utf16 = false) {
  b.i32(static_cast<int32_t>(images.size()));
  for (const auto& im : images) {
    b.str(im.name, utf16);
    b.i32(static_cast<int32_t>(im.payload.size()));
    b.raw(im.payload.data(), im.payload.size());
  }
}

// A file that starts with a complete header of version ver.
inline Bytes HeaderBytes(int ver) {
  Bytes b;
  HeaderOptions o;
  o.ver = ver;
  Header(b, o);
  return b;
}

// One element of every kind, a point and an arc solid with their tails, two
// definitions nested in a cycle, and from version 700 an image: a small
// drawing that reaches every path of the reader.
inline Bytes EveryKind(int ver, bool utf16 = false) {
  Bytes b;
  HeaderOptions o;
  o.ver = ver;
  o.utf16 = utf16;
  Header(b, o);
  Stream s(b, ver, utf16);
  Attr p100;
  p100.style = 100;
  Attr arc;
  arc.style = 101;
  // The count must match the eight element calls that follow it.
  s.Count(8);
  s.Line(Attr{}, 0, 0, 10, 10);
  s.Enko(Attr{}, 0, 0, 5, 0, 1, 0, 1, 0);
  s.Ten(p100, 1, 1, 0, 1, 0.5, 2);
  s.Moji(Attr{}, 0, 0, 10, 0, "^@BM%temp%a.png,10,10");
  s.Sunpo(Attr{}, 0, 0, 50, 0, "50", 1);
  s.Solid(arc, 0, 0, 5, 1, 0, 0, 1, 0);
  s.Block(Attr{}, 10, 10, 2, -1, 0.3, 1);
  s.Block(Attr{}, 0, 0, 1, 1, 0, 2);
  s.Count(2);
  s.Def(Attr{}, 1, "one", 2);
  s.Line(Attr{}, 0, 0, 1, 0);
  // Definition 1 places definition 2, and definition 2 places definition 1 again, so the reader
  // meets a definition cycle.
  s.Block(Attr{}, 1, 1, 1, 1, 1, 2);
  s.Def(Attr{}, 2, "two", 2);
  s.Enko(Attr{}, 0, 0, 1, 0, 0, 0, 1, 1);
  s.Block(Attr{}, 0, 0, 1, 1, 0, 1);  // a cycle back to one
  if (ver >= 700) Images(b, {{"a.png.gz", "PAYLOAD"}}, utf16);
  return b;
}

}  // namespace fixture
