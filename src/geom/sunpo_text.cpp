// Value texts of dimensions carried through a block transform.
#include "geom/sunpo_text.h"

#include <cmath>
#include <numbers>

#include "geom/moji_geometry.h"

namespace geom {

using jww::JString;

namespace {

// Doubles as kPi so the angle at the end of TransformSunpoMojiElement comes out in degrees.
constexpr double kPi = std::numbers::pi;

// Rounding mode from bits 0x0100 (truncate) and 0x0200 (round up); both or
// neither round half up.
int32_t RoundingMode(uint16_t F) {
  const bool down = (F & 0x0100) != 0;
  const bool up = (F & 0x0200) != 0;
  if (down && !up) return 0;
  if (up && !down) return 1;
  return 2;
}

// Zeros go only while the text still holds a '.', and the loop stops at the first other character,
// so "1,250.500" becomes "1,250.5" while "1,200" keeps its zeros.
JString StripTrailingZeros(JString s) {
  while (s.find(u'.') != JString::npos && !s.empty() && s.back() == u'0') s.pop_back();
  return s;
}

// Bit 0x0040 picks the grouped form, and 0x0080 then keeps its trailing zeros; 0x0080 alone gives
// the fixed form with d decimals; neither gives the general form.
JString NumberText(uint16_t F, int32_t d, double v) {
  if ((F & 0x0040) != 0) {
    const JString g = FormatGrouped(d, v);
    return (F & 0x0080) != 0 ? g : StripTrailingZeros(g);
  }
  if ((F & 0x0080) != 0) return FormatFixed(d, v);
  return FormatGeneral(v);
}

JString Mark(uint16_t G) {
  // Bit 0x0100 is tested first, so it wins when both mark bits are set.
  if ((G & 0x0100) != 0) return u"R";
  if ((G & 0x0200) != 0) return u"\u03C6";
  return u"";
}

}  // namespace

JString MakeSunpoText(uint16_t F, uint16_t G, const DPoint& p, const DPoint& q, const Transform& t, double scale) {
  // The negated test also turns a NaN scale into 1.
  if (!(scale > 0)) scale = 1;
  const DPoint tp = t.Map(p);
  const DPoint tq = t.Map(q);
  double v = PointDistance(tp.x, tp.y, tq.x, tq.y) * scale;
  if ((F & 0x0010) != 0) v = v / 1000;
  // The decimals come from the top four bits modulo 10: 0x3000 gives 3, 0xF000 gives 15 % 10 = 5.
  const int32_t d = (F >> 12) % 10;
  v = RoundDigits(v, d, RoundingMode(F));
  JString text = NumberText(F, d, v);
  // A prefix mark (0x0400) wins over a suffix mark (0x0800).
  if ((F & 0x0400) != 0) {
    text = Mark(G) + text;
  } else if ((F & 0x0800) != 0) {
    text = text + Mark(G);
  }
  // Widened before the unit is appended, so the "mm" or full-width "m" suffix is added as written.
  if ((F & 0x0008) != 0) text = ToFullWidth(text);
  if ((F & 0x0020) != 0) text += (F & 0x0010) != 0 ? u"\uFF4D" : u"mm";
  return text;
}

void TransformSunpoMojiElement(jww::TEntJwwMoji& m, const Transform& t, const DPoint& p, const DPoint& q,
                               double scale) {
  const uint16_t F = m.att.nPenWidth;
  const MojiPlace in = MojiPlaceOf(m);
  MojiPlace out;
  // Whatever bit 0x2 holds: the CAD program shows every dimension with the
  // value its placed line measures.
  if (!t.IsIdentity() && !m.str.starts_with(u"^@BM")) {
    m.str = MakeSunpoText(F, m.att.sFlg, p, q, t, scale);
    out = TransformSunpoMoji(in.kind, m.str, in.s, in.e, in.along, in.across, in.spacing, t);
  } else {
    out = TransformMoji(in.kind, in.s, in.e, in.along, in.across, in.spacing, t);
  }
  StoreMojiPlace(m, out);
  // The angle is taken from the placed start and end points, in degrees.
  m.degKakudo = VectorAngle(out.e.x - out.s.x, out.e.y - out.s.y) * 180 / kPi;
}

}  // namespace geom
