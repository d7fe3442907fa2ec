// The fixed fields of every element record and of a block definition, in
// file order. These descriptions drive the reader, the writer and the test
// fixtures alike, so a record's layout is written down once.
//
// A visitor supplies:
//   v.Attr(a)         the attribute record (AttrFields gives its fields);
//   v(field, role)    each other field in turn, with its role for the few
//                     fields the writer rules treat apart.
// The functions take const or non-const records, for writing or reading.
#pragma once

#include <cstdint>

#include "jww/records.h"

namespace jww {

enum class FieldRole {
  kPlain,
  kTextSize,     // written within the text-size limits
  kBlockNumber,  // written as the definition's new number
};

// The attribute record; the pen width is stored from version 3.51 on.
template <class V, class A>
void AttrFields(V& v, A& a, bool penWidth) {
  v(a.lGroup, FieldRole::kPlain);
  v(a.nPenStyle, FieldRole::kPlain);
  v(a.nPenColor, FieldRole::kPlain);
  if (penWidth) v(a.nPenWidth, FieldRole::kPlain);
  v(a.nLayer, FieldRole::kPlain);
  v(a.nGLayer, FieldRole::kPlain);
  v(a.sFlg, FieldRole::kPlain);
}

template <class V, class E>
void LineFields(V& v, E& e) {
  v.Attr(e.att);
  v(e.start_x, FieldRole::kPlain);
  v(e.start_y, FieldRole::kPlain);
  v(e.end_x, FieldRole::kPlain);
  v(e.end_y, FieldRole::kPlain);
}

template <class V, class E>
void EnkoFields(V& v, E& e) {
  v.Attr(e.att);
  v(e.start_x, FieldRole::kPlain);
  v(e.start_y, FieldRole::kPlain);
  v(e.dHankei, FieldRole::kPlain);
  v(e.radKaishiKaku, FieldRole::kPlain);
  v(e.radEnkoKaku, FieldRole::kPlain);
  v(e.radKatamukiKaku, FieldRole::kPlain);
  v(e.dHenpeiRitsu, FieldRole::kPlain);
  v(e.bZenEnFlg, FieldRole::kPlain);
}

// A point; one of pen style 100 goes on with TenCodeFields.
template <class V, class E>
void TenFields(V& v, E& e) {
  v.Attr(e.att);
  v(e.start_x, FieldRole::kPlain);
  v(e.start_y, FieldRole::kPlain);
  v(e.bKariten, FieldRole::kPlain);
}

template <class V, class E>
void TenCodeFields(V& v, E& e) {
  v(e.nCode, FieldRole::kPlain);
  v(e.radKaitenKaku, FieldRole::kPlain);
  v(e.dBairitsu, FieldRole::kPlain);
}

// A text; its font name and its string follow as archive strings.
template <class V, class E>
void MojiFields(V& v, E& e) {
  v.Attr(e.att);
  v(e.start_x, FieldRole::kPlain);
  v(e.start_y, FieldRole::kPlain);
  v(e.end_x, FieldRole::kPlain);
  v(e.end_y, FieldRole::kPlain);
  v(e.nMojiShu, FieldRole::kPlain);
  v(e.dSizeX, FieldRole::kTextSize);
  v(e.dSizeY, FieldRole::kTextSize);
  v(e.dKankaku, FieldRole::kPlain);
  v(e.degKakudo, FieldRole::kPlain);
}

// A solid; one of pen colour 10 goes on with SolidColorFields.
template <class V, class E>
void SolidFields(V& v, E& e) {
  v.Attr(e.att);
  v(e.start_x, FieldRole::kPlain);
  v(e.start_y, FieldRole::kPlain);
  v(e.end_x, FieldRole::kPlain);
  v(e.end_y, FieldRole::kPlain);
  v(e.DPoint2_x, FieldRole::kPlain);
  v(e.DPoint2_y, FieldRole::kPlain);
  v(e.DPoint3_x, FieldRole::kPlain);
  v(e.DPoint3_y, FieldRole::kPlain);
}

template <class V, class E>
void SolidColorFields(V& v, E& e) {
  v(e.Color, FieldRole::kPlain);
}

template <class V, class E>
void BlockFields(V& v, E& e) {
  v.Attr(e.att);
  v(e.DPKijunTen_x, FieldRole::kPlain);
  v(e.DPKijunTen_y, FieldRole::kPlain);
  v(e.dBairitsuX, FieldRole::kPlain);
  v(e.dBairitsuY, FieldRole::kPlain);
  v(e.radKaitenKaku, FieldRole::kPlain);
  v(e.nNumber, FieldRole::kBlockNumber);
}

// A block definition's fixed part; its name and member list follow. A time
// of 0x80000000 or more is followed by 8 more bytes.
template <class V, class E>
void DefinitionFields(V& v, E& e) {
  v.Attr(e.att);
  v(e.nNumber, FieldRole::kBlockNumber);
  v(e.bRefferd, FieldRole::kPlain);
  v(e.dtime, FieldRole::kPlain);
}

// How many bytes a description covers in a file with or without pen widths.
class FieldBytes {
 public:
  explicit FieldBytes(bool penWidth) : penWidth_(penWidth) {}
  template <class A>
  void Attr(A& a) {
    AttrFields(*this, a, penWidth_);
  }
  template <class T>
  void operator()(const T&, FieldRole) {
    n_ += sizeof(T);
  }
  size_t bytes() const { return n_; }

 private:
  bool penWidth_;
  size_t n_ = 0;
};

template <class E, class F>
size_t FixedBytes(bool penWidth, F fields) {
  FieldBytes c(penWidth);
  const E e{};
  fields(c, e);
  return c.bytes();
}

}  // namespace jww
