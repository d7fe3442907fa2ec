#include "preview/svg_preview.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <numbers>
#include <vector>

#include "geom/plane.h"
#include "platform/thread_priority.h"
#include "preview/background_writer.h"
#include "jww/strings.h"
#include "trim/clip_tests.h"

namespace preview {

using geom::DPoint;

namespace {

constexpr double kPi = std::numbers::pi;

// Copies an escape sequence (its length known at compile time) to q; the
// position after it.
template <size_t N>
char* Put(char* q, const char (&text)[N]) {
  std::memcpy(q, text, N - 1);
  return q + N - 1;
}

// Screen colours of the standard pens 1 to 9 on a white page, index 0 for
// pen 0 and 10 for a pen of no meaning; the extended pens 101 to 356 take
// the drawing's own colours. Classes p0..p10 and p101..p356 (strokes), f..
// (fills), so that each shape names its pen briefly.
const char* const kPens[11] = {"#333333", "#00a0a0", "#202020", "#00a000", "#b0a000", "#c000c0",
                               "#0000d0", "#006060", "#d04000", "#808080", "#404040"};
constexpr int kPenSlots = SvgPreview::kPenSlots;

// A pen's place among the classes: 0 to 9, 10 for no meaning, 11 on for
// the extended pens.
int PenSlot(uint16_t colour) {
  if (colour <= 9) return colour;
  if (colour >= 101 && colour <= 356) return 11 + (colour - 101);
  return 10;
}
int PenNumber(int slot) { return slot <= 10 ? slot : 101 + (slot - 11); }

// A short text held in a fixed room, copied whole and cut to its length:
// one store instead of a call.
struct ShortText {
  static constexpr size_t kRoom = 32;
  char text[kRoom] = {};
  size_t size = 0;
};

// The opening of a shape up to its class: "<tag class="[d ](p|f)N", made
// once for every tag, decision, stroke or fill and pen; the class is closed
// by whoever adds a line type to it.
class ShapeHeads {
 public:
  ShapeHeads() {
    for (int t = 0; t < 4; ++t)
      for (int d = 0; d < 2; ++d)
        for (int f = 0; f < 2; ++f)
          for (int p = 0; p < kPenSlots; ++p) {
            const std::string h = std::string("<") + kTags[t] + " class=\"" + (d ? "d " : "") + (f ? "f" : "p") +
                                  std::to_string(PenNumber(p));
            ShortText& s = heads_[t][d][f][p];
            h.copy(s.text, ShortText::kRoom);
            s.size = h.size();
          }
  }
  enum Tag { kPath, kCircle, kText, kEllipse };
  const ShortText& Of(Tag t, bool deleted, bool fill, uint16_t colour) const {
    return heads_[t][deleted][fill][PenSlot(colour)];
  }

 private:
  static constexpr const char* kTags[4] = {"path", "circle", "text", "ellipse"};
  ShortText heads_[4][2][2][kPenSlots];
};

const ShapeHeads& Heads() {
  static const ShapeHeads heads;
  return heads;
}

}  // namespace

// "00" to "99".
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A large buffer in front of the file; numbers are written with two
// decimals (10 micrometres, far below what a picture shows), and the drawing's y axis, which points up, is
// turned into the picture's, which points down, here and only here.
class SvgPreview::Out {
 public:
  explicit Out(platform::File* f) : writer_(std::make_unique<BackgroundWriter>(f)) { Open(std::string()); }
  // Collects text in memory only, for one block of rows drawn apart, in
  // the room of `buffer`.
  explicit Out(std::string&& buffer) { Open(std::move(buffer)); }
  ~Out() { Finish(); }
  // Literal text: its length is known, no scan.
  template <size_t N>
  Out& operator<<(const char (&s)[N]) {
    return Raw(s, N - 1);
  }
  // A text whose length must be found; literals take the overload above
  // (a plain const char* parameter would win over it and scan every one).
  Out& Str(const char* s) { return Raw(s, std::strlen(s)); }
  Out& operator<<(const std::string& s) { return Raw(s.data(), s.size()); }
  Out& operator<<(char c) {
    *Room(1) = c;
    ++at_;
    return Spill();
  }
  Out& operator<<(const ShortText& t) {
    std::memcpy(Room(ShortText::kRoom), t.text, ShortText::kRoom);
    at_ += t.size;
    return Spill();
  }
  // Two decimals, written by hand straight into the buffer two digits at a
  // time: the general formatter would take most of a large picture's time.
  Out& Num(double v) {
    at_ = PutNum(Room(kMaxNum), v);
    return Spill();
  }
  Out& Int(int64_t v) {
    const std::string s = std::to_string(v);
    return Raw(s.data(), s.size());
  }
  Out& X(double x) { return Num(x); }
  Out& Y(double y) { return Num(-y); }
  Out& P(const DPoint& p) {
    char* q = PutNum(Room(2 * kMaxNum + 1), p.x);
    *q++ = ',';
    at_ = PutNum(q, -p.y);
    return Spill();
  }
  // Text for XML: markup characters escaped, control characters dropped.
  Out& Text(const jww::JString& s) {
    // UTF-8 straight into the buffer: at most 6 bytes a unit ("&quot;").
    char* q = Room(s.size() * 6);
    for (size_t i = 0; i < s.size(); ++i) {
      uint32_t c = s[i];
      if (c < 0x80) {
        switch (c) {
          case '<': q = Put(q, "&lt;"); break;
          case '>': q = Put(q, "&gt;"); break;
          case '&': q = Put(q, "&amp;"); break;
          case '"': q = Put(q, "&quot;"); break;
          default:
            if (c >= 0x20) *q++ = static_cast<char>(c);
        }
        continue;
      }
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
        ++i;
      } else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
        c = 0xFFFD;  // no character of XML: a lone surrogate, or a non-character
      }
      if (c < 0x800) {
        *q++ = static_cast<char>(0xC0 | (c >> 6));
      } else if (c < 0x10000) {
        *q++ = static_cast<char>(0xE0 | (c >> 12));
        *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      } else {
        *q++ = static_cast<char>(0xF0 | (c >> 18));
        *q++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      }
      *q++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    at_ = q;
    return Spill();
  }
  // Hands the text to the writer thread and goes on in a spare buffer.
  void Flush() {
    if (!writer_ || at_ == base_) return;
    if (!writer_->Write(std::move(buf_), Used())) failed_ = true;
    Open(writer_->Spare());
  }
  // Text drawn apart goes to the file next.
  void Append(std::string&& block, size_t n) {
    Flush();
    if (writer_ && !writer_->Write(std::move(block), n)) failed_ = true;
  }
  // A buffer with room for a block drawn apart.
  std::string Spare() { return writer_ ? writer_->Spare() : std::string(); }
  // What a memory-only Out collected: the buffer, of which `n` bytes.
  std::string Take(size_t& n) {
    n = Used();
    at_ = base_;
    return std::move(buf_);
  }
  // Everything written; false when anything failed.
  bool Finish() {
    Flush();
    if (writer_ && !writer_->Finish()) failed_ = true;
    return !failed_;
  }
  void Fail() { failed_ = true; }
  bool failed() const { return failed_; }

 private:
  static constexpr size_t kSize = 1 << 20;
  static constexpr size_t kMaxNum = 20;  // "-90000000000000.00" and more

  // v with two decimals at p; returns the end.
  static char* PutNum(char* p, double v) {
    double scaled = v * 100;
    scaled = scaled + (scaled < 0 ? -0.5 : 0.5);
    if (!(std::fabs(scaled) < 9e15)) scaled = 0;  // also NaN
    const int64_t n = static_cast<int64_t>(scaled);
    uint64_t u = n < 0 ? static_cast<uint64_t>(-n) : static_cast<uint64_t>(n);
    // Digits: at least three (one before the point, two after it).
    static constexpr uint64_t kTens[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000};
    int digits = 3;
    while (digits < 16 && u >= kTens[digits]) ++digits;
    if (n < 0) *p++ = '-';
    char* const end = p + digits + 1;
    // Numbers of a drawing fit 32 bits in hundredths; their digits cost less so.
    if (u <= 0xFFFFFFFFu) PutDigits(end, static_cast<uint32_t>(u));
    else PutDigits(end, u);
    return end;
  }

  // The digits of u with a point before the last two, ending at end.
  template <class U>
  static void PutDigits(char* end, U u) {
    char* q = end - 2;
    std::memcpy(q, kPairs + 2 * (u % 100), 2);
    *--q = '.';
    u /= 100;
    while (u >= 100) {
      q -= 2;
      std::memcpy(q, kPairs + 2 * (u % 100), 2);
      u /= 100;
    }
    if (u >= 10) {
      q -= 2;
      std::memcpy(q, kPairs + 2 * u, 2);
    } else {
      *--q = static_cast<char>('0' + u);
    }
  }

  // The text is the buffer up to at_; the rest is room to write in. The
  // buffer is never shrunk, so taking it over clears nothing.
  void Open(std::string&& buffer) {
    buf_ = std::move(buffer);
    if (buf_.size() < kSize + 4096) buf_.resize(std::max(buf_.capacity(), kSize + 4096));
    base_ = at_ = buf_.data();
    end_ = base_ + buf_.size();
  }
  size_t Used() const { return static_cast<size_t>(at_ - base_); }
  char* Room(size_t k) {
    if (static_cast<size_t>(end_ - at_) < k) Grow(k);
    return at_;
  }
  void Grow(size_t k) {
    const size_t used = Used();
    buf_.resize(std::max(2 * buf_.size(), used + k));
    base_ = buf_.data();
    at_ = base_ + used;
    end_ = base_ + buf_.size();
  }
  [[gnu::always_inline]] Out& Raw(const char* s, size_t k) {
    std::memcpy(Room(k), s, k);
    at_ += k;
    return Spill();
  }
  Out& Spill() {
    if (writer_ && Used() >= kSize) Flush();
    return *this;
  }
  std::unique_ptr<BackgroundWriter> writer_;
  std::string buf_;
  char* base_ = nullptr;
  char* at_ = nullptr;
  char* end_ = nullptr;
  bool failed_ = false;
};

namespace {

// An ellipse arc as SVG arc commands: its end points are the arc test's
// points, radii and tilt its parameters; the whole ellipse as two halves.
// `move` starts a new path at the arc's first point, else the path runs on.
void ArcPath(SvgPreview::Out& o, int32_t full, double cx, double cy, double r, double f, double start, double sweep,
             double tilt, bool move) {
  const double w = trim::EnkoSweep(full, sweep);
  const bool whole = std::fabs(std::fabs(w) - 2 * kPi) < 1e-14;
  const int parts = whole ? 2 : 1;
  const double step = w / parts;
  // Counterclockwise on the drawing stays so on the page, where SVG's
  // positive sweep runs clockwise; a negative flattening turns the arc over.
  const bool sweepOne = (w > 0) != (f > 0);
  const bool large = std::fabs(step) > kPi;
  const trim::ArcPoints arc(cx, cy, r, f, tilt);
  if (move) {
    o << "M";
    o.P(arc.At(start));
  }
  double th = start;
  for (int i = 0; i < parts; ++i) {
    th = th + step;
    o << " A";
    o.Num(std::fabs(r)) << " ";
    o.Num(std::fabs(r * f)) << " ";
    o.Num(-tilt * 180 / kPi);
    if (large) o << " 1";
    else o << " 0";
    if (sweepOne) o << " 1 ";
    else o << " 0 ";
    o.P(arc.At(th));
  }
}

}  // namespace

namespace {

using PensUsed = SvgPreview::PensUsed;

// The box of an ellipse arc: that of its whole ellipse, about its centre.
Box EllipseBox(double cx, double cy, double r, double f) {
  const double reach = std::max(std::fabs(r), std::fabs(r * f));
  Box b;
  b.Add(cx - reach, cy - reach);
  b.Add(cx + reach, cy + reach);
  return b;
}

// The box of a text: its base line and the height of its characters about it.
Box TextBox(const jww::TEntJwwMoji& m) {
  const double h = std::fabs((m.att.sFlg & 0x20) != 0 ? m.dSizeX : m.dSizeY);
  Box b;
  for (double dy : {-h, h}) {
    b.Add(m.start_x - h, m.start_y + dy);
    b.Add(m.end_x + h, m.end_y + dy);
  }
  b.Add(m.start_x, m.start_y);
  b.Add(m.end_x, m.end_y);
  return b;
}

// Draws elements as shapes: kept ones carry only their pen, deleted ones
// "d" besides, lines and arcs their line type too ("s" and its number).
// Each element on a line of its own; the parts of a dimension share one.
// Notes where each element lies.
class Shapes {
 public:
  Shapes(SvgPreview::Out& o, const trim::Frame& frame, const Palette& palette, Extent& extent, PensUsed& used)
      : o_(o), frame_(frame), palette_(palette), extent_(extent), used_(used), heads_(Heads()) {}

  void operator()(const jww::TEntJwwLine& e, bool outside) {
    outside_ = outside;
    style_ = e.att.nPenStyle;
    const DPoint p[2] = {{e.start_x, e.start_y}, {e.end_x, e.end_y}};
    Poly(p, 2, e.att.nPenColor, false, false);
    Box b;
    b.Add(e.start_x, e.start_y);
    b.Add(e.end_x, e.end_y);
    extent_.Add(b);
  }

  void operator()(const jww::TEntJwwEnko& e, bool outside) {
    outside_ = outside;
    style_ = e.att.nPenStyle;
    extent_.Add(EllipseBox(e.start_x, e.start_y, e.dHankei, e.dHenpeiRitsu));
    const double w = trim::EnkoSweep(static_cast<int32_t>(e.bZenEnFlg), e.radEnkoKaku);
    if (std::fabs(std::fabs(w) - 2 * kPi) < 1e-14) {
      // A whole circle or ellipse: its centre, semi-axes and tilt.
      Head(ShapeHeads::kEllipse, e.att.nPenColor) << " cx=\"";
      o_.X(e.start_x) << "\" cy=\"";
      o_.Y(e.start_y) << "\" rx=\"";
      o_.Num(std::fabs(e.dHankei)) << "\" ry=\"";
      o_.Num(std::fabs(e.dHankei * e.dHenpeiRitsu)) << "\"";
      if (e.radKatamukiKaku != 0) {
        o_ << " transform=\"rotate(";
        o_.Num(-e.radKatamukiKaku * 180 / kPi) << " ";
        o_.P({e.start_x, e.start_y}) << ")\"";
      }
      o_ << "/>\n";
      return;
    }
    Head(ShapeHeads::kPath, e.att.nPenColor) << " d=\"";
    ArcPath(o_, static_cast<int32_t>(e.bZenEnFlg), e.start_x, e.start_y, e.dHankei, e.dHenpeiRitsu, e.radKaishiKaku,
            e.radEnkoKaku, e.radKatamukiKaku, true);
    o_ << "\"/>\n";
  }

  void operator()(const jww::TEntJwwTen& e, bool outside) {
    outside_ = outside;
    style_ = 1;
    Mark(e.att.nPenColor, e.start_x, e.start_y, 600);
    Box b;
    b.Add(e.start_x, e.start_y);
    extent_.Add(b);
  }

  void operator()(const jww::TEntJwwMoji& e, bool outside) {
    outside_ = outside;
    style_ = 1;
    std::array<DPoint, 4> box;
    if (e.str.starts_with(u"^@BM") && trim::ImageBoxCorners(e.str, e.start_x, e.start_y, box)) {
      Poly(box.data(), 4, e.att.nPenColor, true, false);
      Box b;
      for (const DPoint& q : box) b.Add(q.x, q.y);
      extent_.Add(b);
    } else {
      Text(e, e.att.nPenColor);
      extent_.Add(TextBox(e));
    }
  }

  void operator()(const jww::TEntJwwSunpo& e, bool outside) {
    outside_ = outside;
    style_ = 1;
    if (outside) o_ << "<g class=\"d\">";
    else o_ << "<g>";
    const DPoint p[2] = {{e.Sen.start_x, e.Sen.start_y}, {e.Sen.end_x, e.Sen.end_y}};
    Poly(p, 2, e.att.nPenColor, false, false, false);
    Text(e.Moji, e.Moji.att.nPenColor, false);
    o_ << "</g>\n";
    Box b = TextBox(e.Moji);
    b.Add(e.Sen.start_x, e.Sen.start_y);
    b.Add(e.Sen.end_x, e.Sen.end_y);
    extent_.Add(b);
  }

  void operator()(const jww::TEntJwwSolid& e, bool outside) {
    outside_ = outside;
    style_ = 1;
    if (e.att.nPenStyle < 101) {
      const DPoint p[4] = {
          {e.start_x, e.start_y}, {e.end_x, e.end_y}, {e.DPoint2_x, e.DPoint2_y}, {e.DPoint3_x, e.DPoint3_y}};
      Poly(p, 4, e.att.nPenColor, true, true);
      Box b;
      for (const DPoint& q : p) b.Add(q.x, q.y);
      extent_.Add(b);
      return;
    }
    extent_.Add(EllipseBox(e.start_x, e.start_y, e.end_x, e.end_y));
    // Arc solids: sectors close through the centre, rings run back along
    // their inner arc, the rest close their arc with its chord.
    const uint8_t style = e.att.nPenStyle;
    const double mode = std::trunc(e.DPoint3_y);
    const bool full = (style == 111 && mode != 0) || (style == 101 && mode == 100);
    Head(ShapeHeads::kPath, e.att.nPenColor, true) << " d=\"";
    if (full) {
      ArcPath(o_, 1, e.start_x, e.start_y, e.end_x, e.end_y, e.DPoint2_y, e.DPoint3_x, e.DPoint2_x, true);
    } else if (style == 105 || style == 106) {
      const double r2 = e.DPoint3_y;
      const double f2 = style == 106 ? (e.end_x * e.end_y - e.end_x) / r2 + 1 : e.end_y;
      ArcPath(o_, 0, e.start_x, e.start_y, e.end_x, e.end_y, e.DPoint2_y, e.DPoint3_x, e.DPoint2_x, true);
      const double sweep = trim::EnkoSweep(0, e.DPoint3_x);
      o_ << " L";
      o_.P(trim::EnkoPoint(e.start_x, e.start_y, r2, f2, e.DPoint2_y + sweep, e.DPoint2_x));
      ArcPath(o_, 0, e.start_x, e.start_y, r2, f2, e.DPoint2_y + sweep, -sweep, e.DPoint2_x, false);
    } else {
      if (style == 101 && mode == 0) {
        o_ << "M";
        o_.P({e.start_x, e.start_y});
        o_ << " L";
        o_.P(trim::EnkoPoint(e.start_x, e.start_y, e.end_x, e.end_y, e.DPoint2_y, e.DPoint2_x));
      }
      ArcPath(o_, 0, e.start_x, e.start_y, e.end_x, e.end_y, e.DPoint2_y, e.DPoint3_x, e.DPoint2_x,
              !(style == 101 && mode == 0));
    }
    o_ << " Z\"/>\n";
  }

 private:
  // The shape's opening and class: pen, and the line type when it is dashed.
  SvgPreview::Out& Head(ShapeHeads::Tag tag, uint16_t colour, bool fill = false) {
    o_ << heads_.Of(tag, outside_, fill, colour);
    used_.pens.set(static_cast<size_t>(PenSlot(colour)));
    if (!fill && style_ < palette_.dashes.size() && !palette_.dashes[style_].empty()) {
      o_ << " s";
      o_.Int(static_cast<int64_t>(style_));
      used_.styles.set(style_);
    }
    return o_ << "\"";
  }

  // A shape that ends its line, or one that shares it with the next.
  void End(bool line) {
    if (line) o_ << "\n";
  }

  void Poly(const DPoint* p, size_t n, uint16_t colour, bool closed, bool fill, bool line = true) {
    Head(ShapeHeads::kPath, colour, fill) << " d=\"M";
    for (size_t i = 0; i < n; ++i) {
      if (i) o_ << "L";
      o_.P(p[i]);
    }
    if (closed) o_ << "Z\"/>";
    else o_ << "\"/>";
    End(line);
  }

  // A dot whose radius is the frame's width divided by `share`.
  void Mark(uint16_t colour, double x, double y, double share) {
    Head(ShapeHeads::kCircle, colour) << " cx=\"";
    o_.X(x) << "\" cy=\"";
    o_.Y(y) << "\" r=\"";
    o_.Num((frame_.xmax - frame_.xmin) / share) << "\"/>\n";
  }

  void Text(const jww::TEntJwwMoji& m, uint16_t colour, bool line = true) {
    const bool vertical = (m.att.sFlg & 0x20) != 0;
    const double size = vertical ? m.dSizeX : m.dSizeY;
    const double deg = geom::VectorAngle(m.end_x - m.start_x, m.end_y - m.start_y) * 180 / kPi;
    Head(ShapeHeads::kText, colour, true) << " x=\"";
    o_.X(m.start_x) << "\" y=\"";
    o_.Y(m.start_y) << "\" font-size=\"";
    o_.Num(std::fabs(size)) << "\" transform=\"rotate(";
    o_.Num(-deg) << " ";
    o_.X(m.start_x) << " ";
    o_.Y(m.start_y) << ")\"";
    if (vertical) o_ << " writing-mode=\"tb\"";
    o_ << ">";
    o_.Text(m.str) << "</text>";
    End(line);
  }

  SvgPreview::Out& o_;
  const trim::Frame& frame_;
  const Palette& palette_;
  Extent& extent_;
  PensUsed& used_;
  const ShapeHeads& heads_;
  bool outside_ = false;
  size_t style_ = 1;
};

}  // namespace

SvgPreview::SvgPreview(const std::string& path, Legend legend) : path_(path), legend_(legend) {
  file_ = platform::Fs().CreateExclusive(path, &error_);
  if (file_) out_ = std::make_unique<Out>(file_.get());
}

SvgPreview::~SvgPreview() {
  Released();
  // A drawing that never reached its trim has no picture.
  if (file_ && !finished_) {
    out_.reset();
    file_.reset();
    platform::Fs().DeleteFile(path_);
  }
}

void SvgPreview::Discard() {
  Released();
  out_.reset();
  file_.reset();
  platform::Fs().DeleteFile(path_);
}

void SvgPreview::Element(const jww::ElementRef& e, bool placed, bool outside) {
  summary_.Element(e, placed, outside);
  Draw(e, outside);
}

void SvgPreview::Draw(const jww::ElementRef& e, bool outside) {
  if (!started_) return;
  if (!filling_) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return !free_.empty(); });
    filling_ = free_.back();
    free_.pop_back();
  }
  filling_->Add(e, outside);
  if (filling_->full()) Submit();
}

// The batch being filled goes to the drawing threads.
void SvgPreview::Submit() {
  if (!filling_) return;
  {
    std::lock_guard lock(m_);
    todo_.emplace_back(submitted_++, filling_);
  }
  filling_ = nullptr;
  cv_.notify_all();
}

void SvgPreview::Trimmed(jww::TJwwData& d) {
  summary_.Trimmed(d);
  if (!started_) return;
  trimmed_ = true;
  if (filling_ && !filling_->empty()) Submit();
}

void SvgPreview::Released() {
  if (drawers_.empty()) return;
  {
    std::lock_guard lock(m_);
    closing_ = true;
  }
  cv_.notify_all();
  // The conversion is done: its thread draws what is left beside the others.
  DrawBatches();
  for (std::thread& t : drawers_) t.join();
  drawers_.clear();
  if (!trimmed_) return;  // no picture for a drawing that was not trimmed
  if (drawFailed_) out_->Fail();
  Finish(summary_.summary());
}

// A drawing thread: takes the oldest batch waiting, draws it into memory,
// and appends it to the file when every batch before it is there.
void SvgPreview::DrawBatches() {
  for (;;) {
    uint64_t seq = 0;
    ElementBatch* b = nullptr;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [&] { return !todo_.empty() || closing_; });
      if (todo_.empty()) return;
      seq = todo_.front().first;
      b = todo_.front().second;
      todo_.erase(todo_.begin());
    }
    std::string text;
    size_t n = 0;
    bool failed = false;
    Extent where(frame_);
    PensUsed used;
    try {
      Out block(out_->Spare());
      Shapes draw(block, frame_, palette_, where, used);
      b->ForEach(draw);
      text = block.Take(n);
    } catch (const std::exception&) {
      failed = true;  // the picture is then removed; the order of batches still holds
    }
    b->Clear();
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [&] { return appended_ == seq; });
      extent_.Merge(where);
      pensUsed_.Merge(used);
      if (failed) drawFailed_ = true;
      if (!drawFailed_) out_->Append(std::move(text), n);
      ++appended_;
      free_.push_back(b);
    }
    cv_.notify_all();
  }
}

namespace {

// The page's size and the part of the drawing it shows are known only at
// the end; room for them is left in the opening tag and filled in then.
constexpr const char kOpening[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";
constexpr size_t kPageRoom = 160;
constexpr double kPageWidth = 1200;  // picture pixels

// The legend's words.
struct LegendWords {
  const char* kinds[7];
  const char* read;
  const char* placed;
  const char* kept;
  const char* deleted;
  const char* images;
  const char* imagesKept;
  const char* imagesDropped;
  const char* none;
  const char* sep;
  const char* beyond;
};
constexpr LegendWords kEnglish = {{"line", "arc", "point", "text", "dimension", "solid", "block"},
                                  "read: ",
                                  "; placed by the block explosion: ",
                                  "kept: ",
                                  "deleted: ",
                                  "images kept: ",
                                  "",
                                  ", dropped: ",
                                  "none",
                                  ", ",
                                  "deleted elements beyond the picture"};
constexpr LegendWords kJapanese = {{"線", "円弧", "点", "文字", "寸法", "ソリッド", "ブロック"},
                                   "読込: ",
                                   "／ブロック分解で配置: ",
                                   "残した要素: ",
                                   "削除した要素: ",
                                   "画像: 残した ",
                                   "",
                                   "、落とした ",
                                   "なし",
                                   "、",
                                   "絵の外にある削除した要素"};

std::string Counts(const KindCounts& c, const LegendWords& w) {
  std::string t;
  for (size_t k = 0; k < c.n.size(); ++k)
    if (c.n[k] != 0) t += (t.empty() ? "" : w.sep) + std::string(w.kinds[k]) + " " + std::to_string(c.n[k]);
  return t.empty() ? w.none : t;
}

}  // namespace

void SvgPreview::Start(const trim::Frame& fr, const jww::TJwwData& d) {
  if (!out_) return;
  started_ = true;
  frame_ = fr;
  palette_ = DrawingPalette(d);
  extent_ = Extent(fr);
  Out& o = *out_;
  o << kOpening;
  o << std::string(kPageRoom, ' ') << ">\n";
  o << "<rect class=\"frame\" x=\"";
  o.X(fr.xmin) << "\" y=\"";
  o.Y(fr.ymax) << "\" width=\"";
  o.Num(fr.xmax - fr.xmin) << "\" height=\"";
  o.Num(fr.ymax - fr.ymin) << "\"/>\n<g class=\"elements\">\n";
  // Enough batches that filling never waits on a drawing thread that is
  // only catching up.
  for (int i = 0; i < 8; ++i) {
    batches_.push_back(std::make_unique<ElementBatch>());
    free_.push_back(batches_.back().get());
  }
  // While the conversion goes on it has a core of its own; the drawing
  // takes the others, and the conversion's thread joins it at the end.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < std::min(cores - 1, 3u); ++i)
    drawers_.emplace_back([this] {
      platform::YieldToOtherThreads();
      DrawBatches();
    });
}

bool SvgPreview::Finish(const TrimSummary& s) {
  if (!file_ || !started_) return false;
  Out& o = *out_;
  const View v = PictureView(extent_, frame_);
  const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
  const double px = w / kPageWidth;  // drawing units per picture pixel
  const double line = std::max(w, h) / 40;
  o << "</g>\n";
  if (v.capped) Markers(o, v, line);
  const LegendWords& words = legend_ == Legend::kJapanese ? kJapanese : kEnglish;
  o << "<g class=\"legend\" font-size=\"";
  o.Num(line * 0.45) << "\">\n";
  auto legendLine = [&](int i, const std::string& text) {
    o << "<text x=\"";
    o.X(v.xmin + line * 0.5) << "\" y=\"";
    o.Y(v.ymin - line * (i + 1.2)) << "\">" << text << "</text>\n";
  };
  legendLine(0, words.read + Counts(s.read, words) + words.placed + Counts(s.exploded, words));
  legendLine(1, words.kept + Counts(s.kept, words) + " (" + std::to_string(s.kept.Total()) + ")");
  legendLine(2, words.deleted + Counts(s.deleted, words) + " (" + std::to_string(s.deleted.Total()) + ")");
  legendLine(3, words.images + std::to_string(s.imagesKept) + words.imagesDropped + std::to_string(s.imagesDropped));
  o << "</g>\n";
  Styles(o, px);
  o << "</svg>\n";
  bool ok = o.Finish();
  out_.reset();
  // The page: the part shown, and room below it for the legend.
  const double legendRoom = line * 5;
  std::string page;
  {
    Out p{std::string()};
    p << "viewBox=\"";
    p.X(v.xmin) << " ";
    p.Y(v.ymax) << " ";
    p.Num(w) << " ";
    p.Num(h + legendRoom) << "\" width=\"1200\" height=\"";
    p.Num(kPageWidth * (h + legendRoom) / w) << "\"";
    size_t n = 0;
    page = p.Take(n);
    page.resize(n);
  }
  if (page.size() > kPageRoom) ok = false;
  page.resize(kPageRoom, ' ');
  ok = ok && file_->WriteAt(sizeof kOpening - 1, page.data(), page.size());
  ok = file_->Close() && ok;
  error_ = file_->error;
  file_.reset();
  if (!ok) platform::Fs().DeleteFile(path_);
  failed_ = !ok;
  finished_ = true;
  return ok;
}

// Markers at the picture's edge for the deleted elements beyond it: a
// triangle pointing their way and their count, for each way that has any.
void SvgPreview::Markers(Out& o, const View& v, double line) {
  const double cx = (v.xmin + v.xmax) / 2, cy = (v.ymin + v.ymax) / 2;
  const double size = line * 0.6;
  o << "<g class=\"beyond\" font-size=\"";
  o.Num(line * 0.45) << "\">\n";
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int n = extent_.beyond[dy + 1][dx + 1];
      if (n == 0) continue;
      // The tip on the edge, the base a triangle's size within.
      const double tx = dx < 0 ? v.xmin : dx > 0 ? v.xmax : cx;
      const double ty = dy < 0 ? v.ymin : dy > 0 ? v.ymax : cy;
      const double len = std::hypot(dx, dy);
      const double ux = dx / len, uy = dy / len;  // outward
      const double bx = tx - ux * size * 1.5, by = ty - uy * size * 1.5;
      const DPoint tip{tx, ty}, left{bx - uy * size, by + ux * size}, right{bx + uy * size, by - ux * size};
      o << "<path d=\"M";
      o.P(tip) << "L";
      o.P(left) << "L";
      o.P(right) << "Z\"/>\n<text x=\"";
      o.X(bx - ux * size * 1.2) << "\" y=\"";
      o.Y(by - uy * size * 1.2) << "\" text-anchor=\"middle\">";
      o.Int(n) << "</text>\n";
    }
  o << "</g>\n";
}

// The styles, settled once the part of the drawing shown is known: lines
// about one picture pixel wide, dashes as many pixels long as on the CAD
// program's screen.
void SvgPreview::Styles(Out& o, double px) {
  const double stroke = px * 1.2;
  o << "<style>\npath,circle,ellipse{fill:none;stroke-width:";
  o.Num(stroke) << "}\n";
  for (int slot = 0; slot < kPenSlots; ++slot) {
    if (!pensUsed_.pens.test(static_cast<size_t>(slot))) continue;
    const std::string colour = slot <= 10 ? kPens[slot] : palette_.extended[static_cast<size_t>(slot - 11)];
    o << ".p";
    o.Int(PenNumber(slot)) << "{stroke:" << colour << "}\n.f";
    o.Int(PenNumber(slot)) << "{fill:" << colour << ";stroke:none}\n";
  }
  for (size_t style = 0; style < palette_.dashes.size(); ++style) {
    const std::vector<int>& runs = palette_.dashes[style];
    if (runs.empty() || !pensUsed_.styles.test(style)) continue;
    o << ".s";
    o.Int(static_cast<int64_t>(style)) << "{stroke-dasharray:";
    for (size_t k = 0; k < runs.size(); ++k) {
      if (k) o << " ";
      o.Num(runs[k] * px);
    }
    o << "}\n";
  }
  o << ".d{stroke:#bbbbbb !important;fill:none !important;stroke-dasharray:";
  o.Num(stroke * 4) << " !important}\ntext.d{fill:#bbbbbb !important;stroke:none !important}\n";
  o << ".frame{fill:#ffffff;stroke:#000000;stroke-width:";
  o.Num(stroke * 2) << "}\n.legend,.beyond{font-family:sans-serif}\n.beyond path{fill:#bbbbbb;stroke:none}\n";
  o << ".beyond text{fill:#808080}\n</style>\n";
}

}  // namespace preview
