// Reading a whole JWW file: header, the element list and the block
// definitions in the archive's class-tag scheme, then the embedded images.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "jww/block_tree.h"
#include "jww/element_lists.h"
#include "jww/document.h"
#include "jww/element_sink.h"
#include "jww/header.h"
#include "jww/stream.h"
#include "jww/strings.h"
#include "jww/large_pages.h"

namespace jww {

namespace {

// A checked read of one element delivered no byte: that element is dropped,
// the read goes on.
struct ElementFailure {};
// The file holds no byte of a definition's fixed part: it fails the whole
// read, and a definition row made only for it goes again.
struct DefinitionMissing {};

const char* const kElementClasses[8] = {nullptr,     "CDataSen",    "CDataEnko",  "CDataTen",
                                        "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock"};

constexpr size_t kScratch = 2048;

// How many bytes a description covers in a file with or without pen widths:
// its fixed part up to a tail, or only its tail. Parts are read on their own.
class FieldBytes {
 public:
  enum class Count { kHead, kTail };
  FieldBytes(bool penWidth, Count count) : penWidth_(penWidth), count_(count), counting_(count == Count::kHead) {}
  template <class A>
  void Attr(A& a) {
    AttrFields(*this, a, penWidth_);
  }
  template <class T>
  void operator()(const T&, FieldRole) {
    if (counting_) n_ += sizeof(T);
  }
  template <class E>
  bool Tail(FieldRole, const E&) {
    counting_ = count_ == Count::kTail;
    return counting_;
  }
  template <class E>
  void Part(const E&, FieldRole) {}
  size_t bytes() const { return n_; }

 private:
  bool penWidth_;
  Count count_;
  bool counting_;
  size_t n_ = 0;
};

template <class E, class F>
size_t FixedBytes(bool penWidth, F fields, FieldBytes::Count count = FieldBytes::Count::kHead) {
  FieldBytes c(penWidth, count);
  E e{};
  fields(c, e);
  return c.bytes();
}

// Decodes little-endian fields from a fixed part already read into memory;
// a tail the file holds, and a record's parts, come from the reader R.
template <class R>
class Cursor {
 public:
  Cursor(R& r, const uint8_t* p) : r_(r), p_(p) {}
  template <class T>
  void operator()(T& v, FieldRole = FieldRole::kPlain) {
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
  }
  void Attr(TEntJwwAttr& a) {
    AttrFields(*this, a, r_.newForm());
    if (!r_.newForm()) a.nPenWidth = 0;
  }
  template <class E>
  bool Tail(FieldRole tail, const E& e) {
    tailRead_ = HasTail(tail, e, r_.version());
    if (tailRead_) p_ = r_.TailBytes(tail);
    return tailRead_;
  }
  template <class E>
  void Part(E& e, FieldRole role) {
    r_.Part(e, role == FieldRole::kRequiredPart);
  }
  // The record's tail was in the file.
  bool tailRead() const { return tailRead_; }

 private:
  R& r_;
  const uint8_t* p_;
  bool tailRead_ = false;
};

// The byte counts of the fixed parts, in the file's form.
struct FixedParts {
  explicit FixedParts(bool penWidth)
      : attr(FixedBytes<TEntJwwAttr>(penWidth, [](auto& v, auto& a) { v.Attr(a); })),
        line(FixedBytes<TEntJwwLine>(penWidth, [](auto& v, auto& e) { LineFields(v, e); })),
        enko(FixedBytes<TEntJwwEnko>(penWidth, [](auto& v, auto& e) { EnkoFields(v, e); })),
        ten(FixedBytes<TEntJwwTen>(penWidth, [](auto& v, auto& e) { TenFields(v, e); })),
        tenTail(FixedBytes<TEntJwwTen>(
            penWidth, [](auto& v, auto& e) { TenFields(v, e); }, FieldBytes::Count::kTail)),
        moji(FixedBytes<TEntJwwMoji>(penWidth, [](auto& v, auto& e) { MojiFields(v, e); })),
        sunpoTail(FixedBytes<TEntJwwSunpo>(
            penWidth, [](auto& v, auto& e) { SunpoFields(v, e); }, FieldBytes::Count::kTail)),
        solid(FixedBytes<TEntJwwSolid>(penWidth, [](auto& v, auto& e) { SolidFields(v, e); })),
        solidTail(FixedBytes<TEntJwwSolid>(
            penWidth, [](auto& v, auto& e) { SolidFields(v, e); }, FieldBytes::Count::kTail)),
        block(FixedBytes<TEntJwwBlock>(penWidth, [](auto& v, auto& e) { BlockFields(v, e); })),
        definition(FixedBytes<TEntJwwBlockDef>(penWidth, [](auto& v, auto& e) { DefinitionFields(v, e); })) {}
  size_t attr, line, enko, ten, tenTail, moji, sunpoTail, solid, solidTail, block, definition;

  size_t TailOf(FieldRole tail) const {
    switch (tail) {
      case FieldRole::kPointCodeTail: return tenTail;
      case FieldRole::kSolidColourTail: return solidTail;
      case FieldRole::kDimensionPartsTail: return sunpoTail;
      default: return 0;
    }
  }

  // The counts of a file with pen widths (version 3.51 on) or without.
  static const FixedParts& Of(bool penWidth) {
    static const FixedParts withWidth(true), without(false);
    return penWidth ? withWidth : without;
  }
};

class Reader {
 public:
  // With a sink, the plain elements of the top level pass to it as they are
  // read instead of being kept; the document keeps the insertions only, and
  // the sink hears of each in its place.
  Reader(TJwwData& d, JwwIn& in, ElementSink* sink)
      : d_(d), in_(in), sink_(sink), ver_(d.Enthd.jwVer), newForm_(ver_ >= 351), size_(FixedParts::Of(newForm_)) {}

  void ElementList() {
    uint32_t c = ReadCount();
    d_.Enthd.n1 = 0;
    d_.Enthd.n2 = 0;
    d_.EntBlockDefN = 0;
    if (sink_) sink_->Begin(d_, c);
    ElementLists t = TopLevelLists(d_);
    ReadList(c, t, d_.Enthd.n1, sink_);
  }

  void Definitions() {
    section_ = ReadSection::kBlockDefinitions;
    uint32_t n = ReadCount();
    if (n == 0) return;
    // Tag, fixed part, name and member count: at least 30 bytes each. A
    // count beyond that gets its rows only as definitions are read.
    const uint64_t backed = in_.Remaining() / 30;
    if (n <= backed) d_.EntBlockDef.assign(n, TEntJwwBlockDef{});
    else d_.EntBlockDef.reserve(backed);
    for (uint32_t j = 1; j <= n; ++j) {
      const bool added = d_.EntBlockDef.size() < j;
      if (added) d_.EntBlockDef.emplace_back();
      d_.EntBlockDefN = d_.Enthd.n2 = static_cast<int32_t>(d_.EntBlockDef.size());
      try {
        Definition(d_.EntBlockDef[j - 1], j);
      } catch (const DefinitionMissing&) {
        if (added) {
          d_.EntBlockDef.pop_back();
          d_.EntBlockDefN = d_.Enthd.n2 = static_cast<int32_t>(d_.EntBlockDef.size());
        }
        throw JwwIoError(kErrFileIo);
      }
    }
  }

  // Where the read is, for the reason of a stop.
  ReadSection Section() const { return section_; }
  void Enter(ReadSection section) { section_ = section; }

 private:
  uint32_t ReadCount() {
    uint32_t c = in_.U16();
    if (c == 0xFFFF) c = in_.U32();
    return c;
  }

  // Reads a class name after a new-class tag; returns the element kind, 0 when
  // the name is none of the element classes.
  int ReadClassName() {
    in_.U16();  // schema
    uint16_t len = in_.U16();
    if (len > kScratch || len > in_.Remaining()) return 0;
    in_.MustRead(scratch_, len);
    JString name = DecodeAnsiBytes(scratch_, len);
    for (int k = 1; k <= 7; ++k)
      if (name == Ascii(kElementClasses[k])) return k;
    return 0;
  }

  int KindOfIndex(uint32_t index) const {
    if (index == 0) return 0;
    for (int k = 1; k <= 7; ++k)
      if (slot_[k] == index) return k;
    return 0;
  }

  int ReadTag() {
    uint16_t tag = in_.U16();
    if (tag == 0xFFFF) {
      int kind = ReadClassName();
      if (kind == 0) throw JwwIoError(kErrFileIo);
      slot_[kind] = counter_++;
      return kind;
    }
    if (tag == 0x7FFF) return KindOfIndex(in_.U32() & 0x7FFFFFFFu);
    if (tag >= 0x8000) return KindOfIndex(tag - 0x8000u);
    return 0;  // an object reference names no class here
  }

  // Reserves room for as many elements of each kind as the rest of the file
  // could hold, so appending never moves an array. Only the address space is
  // taken: pages the elements never fill are never touched.
  void Reserve(uint32_t c, ElementLists& t, bool passing) {
    const uint64_t left = in_.Remaining();
    auto room = [&](auto& v, uint64_t minBytes) {
      uint64_t n = std::min<uint64_t>(c, left / minBytes);
      try {
        v.reserve(v.size() + n);
        AdviseLargePages(v);
      } catch (const std::exception&) {
        // Without the reservation the arrays simply grow as they go.
      }
    };
    // Smallest stored form of each kind: tag, old-form fixed part, empty strings.
    const FixedParts& old = FixedParts::Of(false);
    room(*t.block, 2 + old.block);
    if (passing) return;
    room(*t.line, 2 + old.line);
    room(*t.enko, 2 + old.enko);
    room(*t.ten, 2 + old.ten);
    room(*t.moji, 2 + old.moji + 2);
    room(*t.sunpo, 2 + old.attr + old.line + old.moji + 2);
    room(*t.solid, 2 + old.solid);
  }

  // Reads c items into t. A count the rest of the file can back (each item
  // needs at least a tag) gets its rows at once, as the format has it; a
  // larger one gets rows only as items are really read, so it costs no
  // memory the file does not justify. When the read fails, the rows read so
  // far stay and `held` says how many rows the list has. With a sink, plain
  // elements pass to it and no rows are kept; `held` counts alike.
  void ReadList(uint32_t c, ElementLists& t, int32_t& held, ElementSink* sink) {
    std::vector<TEntJwwNo>& rows = *t.rows;
    const bool backed = c <= in_.Remaining() / 2;
    if (!sink) {
      rows.reserve(std::min<uint64_t>(c, in_.Remaining() / 2));
      AdviseLargePages(rows);
    }
    Reserve(c, t, sink != nullptr);
    int64_t read = 0;  // items read whole
    try {
      for (uint32_t k = 0; k < c;) {
        int kind = ReadTag();
        if (kind == 0) continue;
        if (sink && kind != kEntBlock) {
          if (PassOn(kind, *sink)) ++read;
        } else {
          int32_t row = -1;
          try {
            row = ReadElement(kind, t);
          } catch (const ElementFailure&) {
            row = -1;
          }
          if (row >= 0) {
            if (!sink) rows.push_back(TEntJwwNo{kind, row});
            else sink->Insertion((*t.block)[static_cast<size_t>(row)]);
            ++read;
          }
        }
        ++k;
        ++counter_;
      }
    } catch (...) {
      if (backed && !sink) rows.resize(c);
      held = static_cast<int32_t>(backed ? int64_t{c} : read);
      throw;
    }
    if (!sink) rows.resize(c);  // the rows of failed elements come last, empty
    held = static_cast<int32_t>(c);
  }

  // Reads one plain element into the scratch record of its kind and hands
  // it to the sink; false when the element failed and was dropped.
  bool PassOn(int kind, ElementSink& sink) {
    switch (kind) {
      case kEntLine: return Pass(sink, line_, [&](auto& e) { Line(e, true); });
      case kEntEnko: return Pass(sink, enko_, [&](auto& e) { Enko(e); });
      case kEntTen: return Pass(sink, ten_, [&](auto& e) { Ten(e, true, false); });
      case kEntMoji: return Pass(sink, moji_, [&](auto& e) { Moji(e, true); });
      case kEntSunpo: return Pass(sink, sunpo_, [&](auto& e) { Sunpo(e); });
      case kEntSolid: return Pass(sink, solid_, [&](auto& e) { Solid(e); });
    }
    return false;
  }

  // Every field of the record is read or set anew, so one record serves
  // every element of its kind.
  template <class E, class F>
  static bool Pass(ElementSink& sink, E& scratch, F read) {
    try {
      read(scratch);
    } catch (const ElementFailure&) {
      return false;
    }
    sink.Element(ElementRef(&scratch));
    return true;
  }

  template <class V>
  static int32_t Append(V& v, int32_t& count) {
    v.emplace_back();
    return count++;
  }
  template <class V>
  static void Drop(V& v, int32_t& count) {
    v.pop_back();
    --count;
  }

  int32_t ReadElement(int kind, ElementLists& t) {
    int32_t& n = *t.counts[kind];
    switch (kind) {
      case kEntLine: return Guard(*t.line, n, [&](auto& e) { Line(e, true); });
      case kEntEnko: return Guard(*t.enko, n, [&](auto& e) { Enko(e); });
      case kEntTen: return Guard(*t.ten, n, [&](auto& e) { Ten(e, true, false); });
      case kEntMoji: return Guard(*t.moji, n, [&](auto& e) { Moji(e, true); });
      case kEntSunpo: return Guard(*t.sunpo, n, [&](auto& e) { Sunpo(e); });
      case kEntSolid: return Guard(*t.solid, n, [&](auto& e) { Solid(e); });
      case kEntBlock: return Guard(*t.block, n, [&](auto& e) { Block(e); });
    }
    return -1;
  }

  // Appends a row, reads into it and takes it back when the element fails.
  template <class V, class F>
  int32_t Guard(V& v, int32_t& count, F read) {
    int32_t row = Append(v, count);
    try {
      read(v.back());
    } catch (const ElementFailure&) {
      Drop(v, count);
      return -1;
    } catch (...) {
      Drop(v, count);  // keep counts true to what was read
      throw;
    }
    return row;
  }

  // Reads a fixed part into the scratch buffer. A checked read that delivers
  // no byte fails the element; bytes the file does not supply read as zero.
  const uint8_t* Fixed(size_t n, bool checked) {
    if (const uint8_t* p = in_.Take(n)) return p;
    return FixedAcrossBuffer(n, checked);
  }

  // Out of line: the rare read that straddles a buffer refill or the end.
  [[gnu::noinline]] const uint8_t* FixedAcrossBuffer(size_t n, bool checked) {
    size_t got = in_.Read(scratch_, n);
    if (got == 0 && checked) throw ElementFailure{};
    if (got < n) std::memset(scratch_ + got, 0, n - got);
    return scratch_;
  }

  // The fixed part at the read position, decoded by a description.
  Cursor<Reader> At(size_t n, bool checked) { return Cursor<Reader>(*this, Fixed(n, checked)); }

 public:
  // For the cursor: the file's form, and a tail the file holds.
  bool newForm() const { return newForm_; }
  int32_t version() const { return ver_; }
  const uint8_t* TailBytes(FieldRole tail) { return Fixed(size_.TailOf(tail), false); }
  // A dimension's parts; required: the dimension is dropped when the file
  // holds no byte of the part.
  void Part(TEntJwwLine& e, bool required) { Line(e, required); }
  void Part(TEntJwwMoji& e, bool required) { Moji(e, required); }
  void Part(TEntJwwTen& e, bool required) { Ten(e, required, true); }

 private:
  void Line(TEntJwwLine& e, bool checked) {
    auto c = At(size_.line, checked);
    LineFields(c, e);
  }

  void Enko(TEntJwwEnko& e) {
    auto c = At(size_.enko, true);
    EnkoFields(c, e);
  }

  // zeroDefaults: dimension points without a tail carry 0 scale, not 1.
  void Ten(TEntJwwTen& e, bool checked, bool zeroDefaults) {
    auto c = At(size_.ten, checked);
    TenFields(c, e);
    if (c.tailRead()) return;
    e.nCode = 0;
    e.radKaitenKaku = 0;
    e.dBairitsu = zeroDefaults ? 0.0 : 1.0;
  }

  void Moji(TEntJwwMoji& e, bool checked) {
    auto c = At(size_.moji, checked);
    MojiFields(c, e);
    ReadCleanStringInto(d_, in_, e.strFontName);
    ReadCleanStringInto(d_, in_, e.str);
    if (!IsFiniteNumber(e.dSizeX)) e.dSizeX = 3.0;
    if (!IsFiniteNumber(e.dSizeY)) e.dSizeY = 3.0;
    if (!IsFiniteNumber(e.dKankaku)) e.dKankaku = 0.0;
  }

  void Sunpo(TEntJwwSunpo& e) {
    auto c = At(size_.attr, false);
    SunpoFields(c, e);
    if (c.tailRead()) return;
    // Older files have no auxiliary parts; they take the dimension's attribute.
    e.bSxfMode = 0;
    e.Ho1 = TEntJwwLine{e.att};
    e.Ho2 = TEntJwwLine{e.att};
    TEntJwwTen p{};
    p.att = e.att;
    p.att.nPenStyle = 0;
    e.Te1 = e.Te2 = e.Kt1 = e.Kt2 = p;
  }

  void Solid(TEntJwwSolid& e) {
    auto c = At(size_.solid, true);
    SolidFields(c, e);
    if (!c.tailRead()) e.Color = 0;
  }

  void Block(TEntJwwBlock& e) {
    auto c = At(size_.block, true);
    BlockFields(c, e);
  }

  void Definition(TEntJwwBlockDef& b, uint32_t j) {
    try {
      DefinitionTag();
    } catch (const JwwIoError&) {
      throw DefinitionMissing{};
    }
    size_t n = size_.definition;
    size_t got = in_.Read(scratch_, n);
    if (got == 0) throw DefinitionMissing{};
    if (got < n) std::memset(scratch_ + got, 0, n - got);
    Cursor<Reader> c(*this, scratch_);
    DefinitionFields(c, b);
    if (b.dtime >= 0x80000000u) {
      in_.Skip(8);
      b.dtime = j;
    }
    b.strName = ReadCleanString(d_, in_);
    uint32_t m = ReadCount();
    ++counter_;
    ElementLists t = DefinitionLists(b);
    ReadList(m, t, b.N, nullptr);
    ShrinkMembers(b);
  }

  void DefinitionTag() {
    uint16_t tag = in_.U16();
    if (tag == 0xFFFF) {
      in_.U16();
      uint16_t len = in_.U16();
      if (len > in_.Remaining()) throw JwwIoError(kErrFileIo);
      in_.Skip(len);
      ++counter_;
    } else if (tag == 0x7FFF) {
      in_.U32();
    }
  }

  static void ShrinkMembers(TEntJwwBlockDef& b) {
    b.mLine.shrink_to_fit();
    b.mEnko.shrink_to_fit();
    b.mTen.shrink_to_fit();
    b.mMoji.shrink_to_fit();
    b.mSunpo.shrink_to_fit();
    b.mSolid.shrink_to_fit();
    b.mBlock.shrink_to_fit();
  }

  TJwwData& d_;
  JwwIn& in_;
  ElementSink* sink_;
  int32_t ver_;
  bool newForm_;
  const FixedParts& size_;
  uint32_t counter_ = 1;
  uint32_t slot_[8] = {};
  ReadSection section_ = ReadSection::kElementList;
  uint8_t scratch_[kScratch];
  TEntJwwLine line_;
  TEntJwwEnko enko_;
  TEntJwwTen ten_;
  TEntJwwMoji moji_;
  TEntJwwSunpo sunpo_;
  TEntJwwSolid solid_;
};

// Why a read stopped inside the lists or the image section.
ReadStop ListStop(ReadSection section, const JwwIn& in) {
  const int64_t at = static_cast<int64_t>(in.Position());
  return {in.Remaining() == 0 ? ReadStopKind::kEnds : ReadStopKind::kDamaged, section, at};
}

ReadStop HeaderStop(int32_t ver, const JwwIn& in) {
  if (in.Position() >= 12 && (ver < 220 || ver > 700)) return {ReadStopKind::kVersion, ReadSection::kHeader, 0, ver};
  if (in.Remaining() == 0) return {ReadStopKind::kEnds, ReadSection::kHeader, static_cast<int64_t>(in.Position())};
  return {ReadStopKind::kHeaderDamaged};
}

}  // namespace

bool TJwwData::ReadAll(JwwIn& in, ElementSink* sink) {
  DataInit();
  if (!in.IsOpen()) {
    ReadError = {ReadStopKind::kNotOpened};
    MakeBlockTree(*this);
    return false;
  }
  if (!ReadHeader(*this, in)) {
    ReadError = HeaderStop(Enthd.jwVer, in);
    return false;
  }
  bool ok = true;
  Reader r(*this, in, sink);
  try {
    r.ElementList();
    r.Definitions();
    if (Enthd.jwVer >= 700) {
      r.Enter(ReadSection::kImageSection);
      BindImageInit();
      ReadBindImages(in);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
    ReadError = {ReadStopKind::kOutOfMemory, r.Section(), static_cast<int64_t>(in.Position())};
  } catch (const std::exception&) {
    ok = false;
    ReadError = ListStop(r.Section(), in);
  }
  if (const platform::SourceChange c = in.SourceChanged(); c != platform::SourceChange::kNone) {
    ok = false;
    SourceChanged = true;
    ReadError = {c == platform::SourceChange::kShorter ? ReadStopKind::kCutShort : ReadStopKind::kChanged, r.Section()};
  }
  in.Close();
  // A conversion that passes the elements through walks the placements
  // itself, without the tree.
  if (!sink) MakeBlockTree(*this);
  return ok;
}

bool TJwwData::FileIn(const std::string& path) { return FileIn(path, nullptr); }

bool TJwwData::FileIn(const std::string& path, ElementSink* sink) {
  JwwIn in;
  in.OpenMapped(path);
  return ReadAll(in, sink);
}

bool TJwwData::FileInMemory(const void* data, size_t n) { return FileInMemory(data, n, nullptr); }

bool TJwwData::FileInMemory(const void* data, size_t n, ElementSink* sink) {
  JwwIn in;
  in.OpenMemory(data, n);
  return ReadAll(in, sink);
}

}  // namespace jww
