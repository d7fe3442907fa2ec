// Image-reference texts through a block transform: the size fields follow
// the scale, the angle field follows the turn, and the text itself is laid
// horizontally from its start point.
#include "geom/moji_element.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "geom/moji_geometry.h"
#include "geom/sunpo_text.h"
#include "jww/strings.h"

namespace geom {

using jww::JString;

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<JString> SplitFields(const JString& s) {
  std::vector<JString> parts;
  size_t from = 0;
  for (;;) {
    const size_t comma = s.find(u',', from);
    parts.push_back(s.substr(from, comma == JString::npos ? JString::npos : comma - from));
    if (comma == JString::npos) return parts;
    from = comma + 1;
  }
}

ImageRef ParseFields(const JString& str) {
  ImageRef ref;
  const size_t comma = str.find(u',');
  ref.name = str.substr(4, comma - 4);
  const std::vector<JString> f = SplitFields(str.substr(comma + 1));
  if (f.size() == 1) {
    ref.w = StrToFloatZero(f[0]);
    return ref;
  }
  ref.w = StrToFloatZero(f[0]);
  if (std::fabs(ref.w) <= 1e-14) ref.w = 100;
  ref.q = StrToFloatZero(f[1]) / ref.w;
  if (f.size() >= 3) ref.f3 = StrToFloatZero(f[2]);
  if (f.size() >= 4) ref.f4 = StrToFloatZero(f[3]);
  if (f.size() >= 5) ref.f5 = StrToFloatZero(f[4]);
  ref.form = f.size() >= 6 ? 2 : 1;
  if (f.size() >= 6) ref.f6 = StrToFloatZero(f[5]);
  return ref;
}

double AtLeastTenThousandth(double v) { return v < 0.0001 ? 0.0001 : v; }

// The fields after the head of the new reference for the mapped placement
// `out` of the text whose old base line ran s -> e.
JString RebuildFields(ImageRef ref, const MojiPlace& out, const DPoint& s, const DPoint& e, const Transform& t) {
  const DPoint o = t.Map(0, 0);
  const DPoint wEnd = t.Map(ref.w, 0);
  const double w = AtLeastTenThousandth(RoundDigits(PointDistance(o.x, o.y, wEnd.x, wEnd.y), 4, 2));
  const double h = AtLeastTenThousandth(RoundDigits(w * ref.q, 4, 2));
  JString r = FormatGeneral(w);
  if (ref.form == 0) return r;
  const double turn =
      (VectorAngle(out.e.x - out.s.x, out.e.y - out.s.y) - VectorAngle(e.x - s.x, e.y - s.y)) * 180 / kPi;
  const double delta = RoundDigits(turn, 2, 2);
  if (std::fabs(delta) > 1e-12) ref.form = 2;
  r += u"," + FormatGeneral(h);
  if (ref.form == 1) return r;
  double f6 = ref.f6 + delta;
  if (f6 < 0) f6 = f6 + 360;
  if (f6 > 360) f6 = f6 - 360;
  return r + u"," + FormatGeneral(ref.f3) + u"," + FormatGeneral(ref.f4) + u"," + FormatGeneral(ref.f5) + u"," +
         FormatGeneral(f6);
}

// The width of head + fields, as MojiWidth gives it for the whole text. The
// walk over the head is kept for the size and spacing of the last call: it
// stops before the head's last step, whose gap depends on what follows.
double RebuiltWidth(ImageRefParts& p, const JString& fields, double size, double spacing) {
  if (std::bit_cast<uint64_t>(p.size) != std::bit_cast<uint64_t>(size) ||
      std::bit_cast<uint64_t>(p.spacing) != std::bit_cast<uint64_t>(spacing)) {
    p.size = size;
    p.spacing = spacing;
    p.width = 0;
    p.at = 0;
    while (p.at < p.head.size()) {
      const size_t step = IsFullWidthLead(static_cast<uint8_t>(p.head[p.at])) ? 2 : 1;
      if (p.at + step >= p.head.size()) break;
      p.width = AddWidths(p.width, p.head.data() + p.at, step, size, spacing, true);
      p.at += step;
    }
  }
  const std::string rest = p.head.substr(p.at) + jww::EncodeAnsiBytes(fields);
  return AddWidths(p.width, rest.data(), rest.size(), size, spacing, false);
}

}  // namespace

ImageRefParts ParseImageRefParts(const JString& str) {
  ImageRefParts p;
  p.ref = ParseFields(str);
  p.head = jww::EncodeAnsiBytes(u"^@BM" + p.ref.name + u",");
  return p;
}

ImageRefParts* ImageRefCache::Of(const jww::TEntJwwMoji& e) {
  auto [it, added] = parts_.try_emplace(&e);
  if (added && IsImageMoji(e.str)) it->second = std::make_unique<ImageRefParts>(ParseImageRefParts(e.str));
  return it->second.get();
}

void TransformMojiElement(jww::TEntJwwMoji& m, const Transform& t, ImageRefParts* parts) {
  const MojiPlace in = MojiPlaceOf(m);
  MojiPlace out = TransformMoji(in.kind, in.s, in.e, in.along, in.across, in.spacing, t);
  ImageRefParts parsed;
  if (!parts && IsImageMoji(m.str)) {
    parsed = ParseImageRefParts(m.str);
    parts = &parsed;
  }
  if (parts) {
    const JString fields = RebuildFields(parts->ref, out, in.s, in.e, t);
    m.str.assign(u"^@BM");
    m.str.append(parts->ref.name);
    m.str.push_back(u',');
    m.str.append(fields);
    out.e = {out.s.x + RebuiltWidth(*parts, fields, out.along, out.spacing), out.s.y + 0};
    m.degKakudo = 0;
  } else {
    m.degKakudo = VectorAngle(out.e.x - out.s.x, out.e.y - out.s.y) * 180 / kPi;
  }
  StoreMojiPlace(m, out);
}

}  // namespace geom
