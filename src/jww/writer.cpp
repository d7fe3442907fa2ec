// Writing a document as a JWW file of a chosen version: the header with its
// regenerated and clamped values, the element list and the referenced block
// definitions under one shared class numbering, and the image section.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "jww/drawing_writer.h"
#include "jww/bind_image.h"
#include "jww/definitions_in_use.h"
#include "jww/element_lists.h"
#include "jww/document.h"
#include "jww/header.h"
#include "jww/stream.h"
#include "jww/strings.h"
#include "jww/write_rules.h"

namespace jww {

namespace {

// Indexed by element kind. Slot 0 has no name; WriteList filters out rows of kind 0 before
// tagging.
const char* const kClassNames[9] = {nullptr,       "CDataSen",   "CDataEnko",  "CDataTen", "CDataMoji",
                                    "CDataSunpou", "CDataSolid", "CDataBlock", "CDataList"};

// SXF line types and colours have no equivalent before version 420.
uint8_t MapSxfStyle(uint8_t s) {
  static const uint8_t table[15] = {1, 4, 3, 6, 8, 8, 2, 5, 7, 6, 6, 8, 8, 17, 17};
  // Styles 31 to 45 go through the table, 46 to 62 all become 1, and any other value passes
  // unchanged; for example, 50 gives 1 and 5 stays 5.
  if (s >= 31 && s <= 45) return table[s - 31];
  if (s >= 46 && s <= 62) return 1;
  return s;
}

uint16_t MapSxfColour(uint16_t c) {
  static const uint8_t table[16] = {2, 8, 3, 6, 4, 5, 1, 2, 5, 8, 4, 3, 6, 5, 2, 2};
  // Colours 101 to 116 go through the table, 117 to 356 become 1, and others pass unchanged; for
  // example, 200 gives 1.
  if (c >= 101 && c <= 116) return table[c - 101];
  if (c >= 117 && c <= 356) return 1;
  return c;
}

// Kinds without a case accept every style.
bool StyleAllowed(uint8_t s, int kind) {
  switch (kind) {
    case kEntLine:
    case kEntEnko: return (s >= 1 && s <= 9) || (s >= 11 && s <= 19) || (s >= 31 && s <= 62);
    case kEntTen: return s == 1 || s == 100;
    case kEntMoji: return s >= 1 && s <= 9;
    default: return true;
  }
}

bool ColourAllowed(uint16_t c, int kind) {
  // For kinds from kEntLine to kEntSunpo; solids also accept colour 10. Any other kind accepts
  // every colour.
  if (kind >= kEntLine && kind <= kEntSunpo) return (c >= 1 && c <= 9) || (c >= 101 && c <= 356);
  if (kind == kEntSolid) return (c >= 1 && c <= 10) || (c >= 101 && c <= 356);
  return true;
}

class Writer {
 public:
  // ChangeBlockNo for every number at once.
  Writer(TJwwData& d, JwwOut& out, int32_t ver) : d_(d), out_(out), ver_(ver), blockNo_(WrittenBlockNumbers(d)) {}

  // Replaces the numbering built from WrittenBlockNumbers at construction.
  void SetBlockNumbers(std::unordered_map<int32_t, int32_t> numbers) { blockNo_ = std::move(numbers); }

  void Header() { WriteHeader(d_, out_, ver_); }

  // An element list written element by element, its count settled after.
  void BeginElements(int64_t expected) {
    countAt_ = out_.Position();
    // The width is fixed by `expected` so that EndElements can overwrite the field in place. For
    // example, 100 reserves 2 bytes and 70000 reserves 6.
    countLen_ = CountBytes(expected);
    WriteCount(static_cast<uint32_t>(expected));
    written_ = 0;
  }

  void Element(const ElementRef& e) {
    const int kind = KindOf(e);
    ClassTag(kind);
    // Picks the Record overload for the element's type. Records are written without their own
    // tags, because ClassTag above already wrote one.
    std::visit([&](const auto* r) { Record(*r); }, e);
    // Every object takes one number in the shared sequence, so counter_ must move with each
    // element for later class references to stay right.
    ++counter_;
    ++written_;
  }

  void EndElements() {
    uint8_t field[6];
    const size_t n = CountField(static_cast<uint32_t>(written_), field);
    // Overwrites the field reserved in BeginElements with the count of elements actually written.
    out_.Rewrite(countAt_, countLen_, field, n);
  }

  // A top-level insertion written in its place in the list.
  void Insertion(const TEntJwwBlock& b) {
    ClassTag(kEntBlock);
    Block(b);
    ++counter_;
    ++written_;
  }

  int64_t ElementsWritten() const { return written_; }

  // A negative n1 counts as 0. WriteList also limits the count to the rows present.
  void WriteElementList() { WriteList(TopLevelLists(d_), static_cast<size_t>(std::max(d_.Enthd.n1, 0)), false); }

  void WriteDefinitions() {
    // A negative n2 counts as zero, and n is never more than the definitions present.
    size_t n = std::min<size_t>(std::max(d_.Enthd.n2, 0), d_.EntBlockDef.size());
    // The count is that of the definitions actually written, so the list
    // always matches its count.
    uint32_t count = 0;
    for (size_t k = 0; k < n; ++k)
      if (d_.EntBlockDef[k].ref_flag) ++count;
    WriteCount(count);
    for (size_t k = 0; k < n; ++k) {
      TEntJwwBlockDef& b = d_.EntBlockDef[k];
      if (!b.ref_flag) continue;
      ClassTag(kEntBlockDef);
      Fixed(b, kEntBlockDef, [](Fields& f, const TEntJwwBlockDef& r) { DefinitionFields(f, r); });
      // The name follows the fixed record, then the definition's member list with its own count.
      CleanStr(b.strName);
      WriteList(DefinitionLists(b), static_cast<size_t>(std::max(b.N, 0)), true);
    }
  }

 private:
  // A negative count or one above 0xFFFE takes the 6-byte form.
  static size_t CountBytes(int64_t n) { return n >= 0 && n <= 0xFFFE ? 2 : 6; }

  // A list count: 16 bits, or the marker FFFF and 32 bits.
  static size_t CountField(uint32_t n, uint8_t* field) {
    // 70000 gives the bytes FF FF followed by 70000 in 32 bits, 6 bytes in all; 100 gives just 2
    // bytes.
    if (n <= 0xFFFE) {
      const uint16_t v = static_cast<uint16_t>(n);
      std::memcpy(field, &v, 2);
      return 2;
    }
    const uint16_t marker = 0xFFFF;
    std::memcpy(field, &marker, 2);
    std::memcpy(field + 2, &n, 4);
    return 6;
  }

  void Str(const JString& s) { WriteArchiveString(d_, out_, s); }
  void CleanStr(const JString& s) {
    if (NeedsCleaning(s)) Str(CleanText(s));
    else Str(s);
  }

  int32_t ChangeBlockNo(int32_t n) const {
    // A block number absent from the map is written as 0.
    auto it = blockNo_.find(n);
    return it == blockNo_.end() ? 0 : it->second;
  }

  void WriteCount(uint32_t n) {
    uint8_t field[6];
    out_.Write(field, CountField(n, field));
  }

  void WriteClassRef(uint32_t i) {
    // A slot number below 0x7FFF is one 16-bit word, for example 3 gives 0x8003. Larger ones give
    // 0x7FFF followed by 0x80000000 plus the slot.
    if (i < 0x7FFF) {
      out_.U16(static_cast<uint16_t>(0x8000 + i));
    } else {
      out_.U16(0x7FFF);
      out_.U32(0x80000000u + i);
    }
  }

  void ClassTag(int kind) {
    // On first use of a kind, a new-class tag (0xFFFF, the version, the name's length and the
    // name) is written. The class then takes the next number in the shared sequence, which later
    // tags of that kind refer to.
    if (slot_[kind] == 0) {
      out_.U16(0xFFFF);
      out_.U16(static_cast<uint16_t>(ver_));
      const char* name = kClassNames[kind];
      size_t n = std::char_traits<char>::length(name);
      out_.U16(static_cast<uint16_t>(n));
      out_.Write(name, n);
      slot_[kind] = counter_++;
    } else {
      WriteClassRef(slot_[kind]);
    }
  }

  // One fixed record packed in place.
  class Pack {
   public:
    // Takes room for up to `max` bytes from the output, and on destruction commits what was packed
    // up to p_. A record must therefore fit within the claimed size.
    Pack(JwwOut& out, size_t max) : out_(out), p_(out.Claim(max)) {}
    ~Pack() { out_.Commit(p_); }
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;
    template <class T>
    Pack& operator<<(T v) {
      // Each value is copied byte for byte as the host holds it, with no padding between fields.
      std::memcpy(p_, &v, sizeof v);
      p_ += sizeof v;
      return *this;
    }

   private:
    JwwOut& out_;
    uint8_t* p_;
  };
  // The room claimed for each fixed record; a record's fields must not exceed it.
  static constexpr size_t kMaxFixed = 128;

  // Writes a record's fields into a Pack by the writer's rules: attribute
  // values the version or the kind cannot hold are replaced, text sizes kept
  // within their limits, block numbers renumbered.
  class Fields {
   public:
    Fields(const Writer& w, Pack& k, int kind) : w_(w), k_(k), kind_(kind) {}
    void Attr(TEntJwwAttr a) {
      const int32_t ver = w_.ver_;
      // Before 420, line and arc styles, then the colours of all kinds from kEntLine to kEntSolid,
      // are mapped first. A mapped value still goes through the checks below.
      if (ver < 420 && (kind_ == kEntLine || kind_ == kEntEnko)) a.nPenStyle = MapSxfStyle(a.nPenStyle);
      if (ver < 420 && kind_ >= kEntLine && kind_ <= kEntSolid) a.nPenColor = MapSxfColour(a.nPenColor);
      // Whatever the kind does not allow becomes 1: a line with style 10, for example, is written
      // with style 1.
      if (!StyleAllowed(a.nPenStyle, kind_)) a.nPenStyle = 1;
      if (!ColourAllowed(a.nPenColor, kind_)) a.nPenColor = 1;
      // Layers and layer groups above 15 fall back to 0, and pen widths above 30000 fall back to
      // 0.
      if (a.nLayer > 15) a.nLayer = 0;
      if (a.nGLayer > 15) a.nGLayer = 0;
      if (a.nPenWidth > 30000) a.nPenWidth = 0;
      // The flag tells AttrFields whether the version is 351 or later.
      AttrFields(*this, a, ver >= 351);
    }
    template <class T>
    void operator()(const T& v, FieldRole role) {
      if constexpr (std::is_same_v<T, double>) {
        if (role == FieldRole::kTextSize) {
          // Only doubles marked as text sizes are clamped; every other double is written as it is.
          k_ << ClampTextSize(v);
          return;
        }
      }
      if constexpr (std::is_same_v<T, uint32_t>) {
        if (role == FieldRole::kBlockNumber) {
          // Block numbers go through ChangeBlockNo, so an unknown number is written as 0.
          k_ << static_cast<uint32_t>(w_.ChangeBlockNo(static_cast<int32_t>(v)));
          return;
        }
      }
      k_ << v;
    }
    template <class E>
    bool Tail(FieldRole tail, const E& e) const {
      return HasTail(tail, e, w_.ver_);
    }

   private:
    const Writer& w_;
    Pack& k_;
    int kind_;
  };

  // A dimension: its attribute by the dimension's rules, its parts as the
  // records they are, its SXF mode as it is.
  class DimensionFields {
   public:
    explicit DimensionFields(Writer& w) : w_(w) {}
    void Attr(const TEntJwwAttr& a) {
      // The dimension's attribute is its own fixed record, checked by the rules for kEntSunpo.
      w_.Fixed(a, kEntSunpo, [](Fields& f, const TEntJwwAttr& r) { f.Attr(r); });
    }
    // Plain 16-bit fields of a dimension go straight to the output, with no checks.
    void operator()(uint16_t v, FieldRole) { w_.out_.U16(v); }
    template <class E>
    bool Tail(FieldRole tail, const E& e) const {
      return HasTail(tail, e, w_.ver_);
    }
    template <class E>
    void Part(const E& e, FieldRole) {
      // Each part is written through the Record overload for its type, with no class tag of its
      // own.
      w_.Record(e);
    }

   private:
    Writer& w_;
  };

  // One fixed part, described by `fields`, as a record of `kind`.
  template <class E, class F>
  void Fixed(const E& e, int kind, F fields) {
    // The Pack commits when this function returns, so each record is finished before any strings
    // after it are written.
    Pack k(out_, kMaxFixed);
    Fields f(*this, k, kind);
    fields(f, e);
  }

  void Line(const TEntJwwLine& e) {
    Fixed(e, kEntLine, [](Fields& f, const TEntJwwLine& r) { LineFields(f, r); });
  }

  void Enko(const TEntJwwEnko& e) {
    Fixed(e, kEntEnko, [](Fields& f, const TEntJwwEnko& r) { EnkoFields(f, r); });
  }

  void Ten(const TEntJwwTen& e) {
    Fixed(e, kEntTen, [](Fields& f, const TEntJwwTen& r) { TenFields(f, r); });
  }

  void Moji(const TEntJwwMoji& e) {
    Fixed(e, kEntMoji, [](Fields& f, const TEntJwwMoji& r) { MojiFields(f, r); });
    // The font name and the text follow the fixed record, each cleaned only when NeedsCleaning
    // says so.
    CleanStr(e.strFontName);
    CleanStr(e.str);
  }

  void Sunpo(const TEntJwwSunpo& e) {
    DimensionFields f(*this);
    SunpoFields(f, e);
  }

  void Solid(const TEntJwwSolid& e) {
    Fixed(e, kEntSolid, [](Fields& f, const TEntJwwSolid& r) { SolidFields(f, r); });
  }

  void Block(const TEntJwwBlock& e) {
    Fixed(e, kEntBlock, [](Fields& f, const TEntJwwBlock& r) { BlockFields(f, r); });
  }

  void Record(const TEntJwwLine& e) { Line(e); }
  void Record(const TEntJwwEnko& e) { Enko(e); }
  void Record(const TEntJwwTen& e) { Ten(e); }
  void Record(const TEntJwwMoji& e) { Moji(e); }
  void Record(const TEntJwwSunpo& e) { Sunpo(e); }
  void Record(const TEntJwwSolid& e) { Solid(e); }

  // A definition takes its own number right after its member count.
  void WriteList(const ElementLists& a, size_t n, bool ofDefinition) {
    const std::vector<TEntJwwNo>& rows = *a.rows;
    n = std::min(n, rows.size());
    int32_t available[8] = {};
    // How many elements of each kind exist, for checking each row's EntNo.
    for (int32_t kind = kEntLine; kind <= kEntBlock; ++kind) available[kind] = a.Available(kind);
    // Deleted rows (kind 0) and rows naming no element write nothing.
    auto names = [&](const TEntJwwNo& r) {
      // A row is written only when its kind is from kEntLine to kEntBlock and its number indexes
      // an existing element. The same test runs in both loops, so the count always matches what is
      // written.
      return r.EntType >= kEntLine && r.EntType <= kEntBlock && r.EntNo >= 0 && r.EntNo < available[r.EntType];
    };
    uint32_t count = 0;
    for (size_t i = 0; i < n; ++i)
      if (names(rows[i])) ++count;
    WriteCount(count);
    if (ofDefinition) ++counter_;
    for (size_t i = 0; i < n; ++i) {
      const TEntJwwNo& r = rows[i];
      if (!names(r)) continue;
      ClassTag(r.EntType);
      switch (r.EntType) {
        case kEntLine: Line((*a.line)[r.EntNo]); break;
        case kEntEnko: Enko((*a.enko)[r.EntNo]); break;
        case kEntTen: Ten((*a.ten)[r.EntNo]); break;
        case kEntMoji: Moji((*a.moji)[r.EntNo]); break;
        case kEntSunpo: Sunpo((*a.sunpo)[r.EntNo]); break;
        case kEntSolid: Solid((*a.solid)[r.EntNo]); break;
        case kEntBlock: Block((*a.block)[r.EntNo]); break;
      }
      // Each written element takes a number, as in Element.
      ++counter_;
    }
  }

  TJwwData& d_;
  JwwOut& out_;
  int32_t ver_;
  // Numbering starts at 1, and class definitions and objects share it.
  uint32_t counter_ = 1;
  // The number each kind's class took when it was first written, by kind; 0 means not yet written.
  uint32_t slot_[9] = {};
  std::unordered_map<int32_t, int32_t> blockNo_;
  // Where the reserved count field starts and how wide it is, set by BeginElements and used by
  // EndElements.
  uint64_t countAt_ = 0;
  size_t countLen_ = 0;
  int64_t written_ = 0;
};

}  // namespace

// Inherits Writer's constructor, so the header's class can own a Writer without naming it.
class DrawingWriter::Impl : public Writer {
 public:
  using Writer::Writer;
};

DrawingWriter::DrawingWriter(TJwwData& d, JwwOut& out, int32_t ver)
    : d_(d), out_(out), ver_(ver), impl_(std::make_unique<Impl>(d, out, ver)) {}
DrawingWriter::~DrawingWriter() = default;

void DrawingWriter::Header() { impl_->Header(); }
void DrawingWriter::ElementList() { impl_->WriteElementList(); }
void DrawingWriter::BeginElements(int64_t expected) { impl_->BeginElements(expected); }
void DrawingWriter::Element(const ElementRef& e) { impl_->Element(e); }
void DrawingWriter::Insertion(const TEntJwwBlock& b) { impl_->Insertion(b); }
void DrawingWriter::SetBlockNumbers(std::unordered_map<int32_t, int32_t> numbers) {
  impl_->SetBlockNumbers(std::move(numbers));
}
void DrawingWriter::EndElements() { impl_->EndElements(); }
int64_t DrawingWriter::ElementsWritten() const { return impl_->ElementsWritten(); }
void DrawingWriter::Definitions() { impl_->WriteDefinitions(); }
void DrawingWriter::Images() {
  // Only versions 700 and later have an image section.
  if (ver_ >= 700) WriteBindImages(d_, out_);
}

void TJwwData::WriteAll(JwwOut& out, int32_t ver) {
  DrawingWriter w(*this, out, ver);
  // The sections are written in file order, and the order matters: the element list and the
  // definitions share one class numbering, so definitions must come after the element list.
  w.Header();
  w.ElementList();
  w.Definitions();
  w.Images();
}

bool TJwwData::FileOut(const std::string& fname, int32_t ver) {
  JwwOut out;
  // The error is reset first, so kNone after a success means no error.
  FileOutError = platform::IoErr::kNone;
  // An existing file is never touched: only a file created here is removed.
  if (!out.CreateExclusive(fname)) {
    FileOutError = out.Error();
    return false;
  }
  try {
    WriteAll(out, ver);
    out.Close();
    return true;
  } catch (const std::exception&) {
    // The error is taken before the output is abandoned, and only the file made by CreateExclusive
    // above is deleted.
    FileOutError = out.Error();
    out.Abandon();
    platform::Fs().DeleteFile(fname);
    return false;
  }
}

bool TJwwData::FileOutMemory(std::vector<uint8_t>& bytes, int32_t ver) {
  JwwOut out;
  out.OpenMemory();
  try {
    WriteAll(out, ver);
    // The bytes are copied out before Close. On an exception `bytes` keeps whatever it held
    // before.
    bytes = out.Memory();
    out.Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace jww
