// Header items, some present only from a certain version on.
#include "jww/header.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "jww/document.h"
#include "jww/stream.h"
#include "jww/strings.h"
#include "jww/write_rules.h"

namespace jww {

namespace {

constexpr char kMagic[] = "JwwData.";

void SizeTables(TJwwData& d) {
  d.EntLgrp.assign(16, {});
  d.EntLay.assign(256, {});
  d.EntCol.assign(10, {});
  d.EntLtp1.assign(8, {});
  d.EntLtp2.assign(5, {});
  d.EntLtp3.assign(4, {});
  d.EntMoj.assign(10, {});
  d.EntColS.assign(257, {});
  d.EntLtpS.assign(33, {});
}

void DeriveSenHaba(TEntJwwHeader& h) {
  int32_t v = h.nMaxDrawWid;
  if (v >= -100) {
    h.bSenHaba100 = false;
    h.nMaxDrawWidBak = v;
  } else if (v >= -500 && v <= -401) {
    h.bSenHaba100 = true;
    h.nMaxDrawWidBak = 400 + v;  // 400 − |v|
  } else if (v >= -300 && v <= -201) {
    h.bSenHaba100 = true;
    h.nMaxDrawWidBak = -v - 200;  // |v| − 200
  } else {
    h.bSenHaba100 = true;
    h.nMaxDrawWidBak = -100;
  }
}

void RepairSize(double& v, double replacement) {
  if (!IsFiniteNumber(v)) v = replacement;
}

// Text sizes that are not numbers take the defaults.
void RepairSizes(TJwwData& d) {
  for (auto& m : d.EntMoj) {
    RepairSize(m.adMojiX, 3.0);
    RepairSize(m.adMojiY, 3.0);
    RepairSize(m.adMojiD, 0.0);
  }
  TEntJwwHeader& h = d.Enthd;
  RepairSize(h.dMojiSizeX, 3.0);
  RepairSize(h.dMojiSizeY, 3.0);
  RepairSize(h.dMojiKankaku, 0.0);
}

bool IsMagic(const uint8_t* p) { return DecodeAnsiBytes(p, 8) == Ascii(kMagic); }

int32_t ColourOrZero(int32_t c) { return (c < 0 || c > 0xFFFFFF) ? 0 : c; }
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
JString NumberedName(const char* prefix, int row) { return Ascii(prefix) + Ascii(std::to_string(row).c_str()); }
JString NameOr(const JString& stored, const char* prefix, int row) {
  JString c = CleanText(stored);
  return StripBlanks(c).empty() ? NumberedName(prefix, row) : c;
}

// Rows 17 to 32 with a segment count the CAD program cannot draw get a plain
// two-segment pattern instead.
bool IsFixedLineType(const TEntJwwLineTypeExNo& t, int row) {
  if (row < 17) return false;
  int s = t.anUDLTypeSegment;
  return !(s == 2 || s == 4 || s == 6 || s == 8);
}

template <class V, class D>
void PenTables(V& v, D& d) {
  for (auto& c : d.EntCol) {
    v.Written(c.aPenColor, ColourOrZero(c.aPenColor));
    v.Written(c.anPenWidth, Clamp(c.anPenWidth, 1, 16));
  }
  for (size_t i = 0; i < d.EntCol.size(); ++i) {
    auto& c = d.EntCol[i];
    v.Written(c.aPrtPenColor, i == 0 ? int32_t{0xFFFFFF} : ColourOrZero(c.aPrtPenColor));
    v.Written(c.anPrtPenWidth, Clamp(c.anPrtPenWidth, 1, 500));
    v.Written(c.adPrtTenHankei, Clamp(c.adPrtTenHankei, 0.1, 10.0));
  }
  for (auto& t : d.EntLtp1) {
    v(t.alLType);
    v(t.anTokushuSenUintDot);
    v(t.anTokushuSenPich);
    v(t.anPrtTokushuSenPich);
  }
  for (auto& t : d.EntLtp2) {
    v(t.alLType);
    v(t.anRandSenWide);
    v(t.anTokushuSenPich);
    v(t.anPrtRandSenWide);
    v(t.anPrtTokushuSenPich);
  }
  for (auto& t : d.EntLtp3) {
    v(t.alLType);
    v(t.anTokushuSenUintDot);
    v(t.anTokushuSenPich);
    v(t.anPrtTokushuSenPich);
  }
}

// Colour rows up to 16 keep their print colour; extended rows print in their
// own colour and keep their print width and dot radius as read.
template <class V, class D>
void SxfTables(V& v, D& d) {
  for (auto& c : d.EntColS) {
    v(c.aPenColor);
    v(c.anPenWidth);
  }
  for (int i = 0; i < static_cast<int>(d.EntColS.size()); ++i) {
    auto& c = d.EntColS[i];
    v.Text(c.astrUDColorName, true, [&] { return NameOr(c.astrUDColorName, "Color_", i); });
    v.Written(c.aPrtPenColor, i <= 16 ? c.aPrtPenColor : c.aPenColor);
    v(c.anPrtPenWidth);
    v(c.adPrtTenHankei);
  }
  for (int i = 0; i < static_cast<int>(d.EntLtpS.size()); ++i) {
    auto& t = d.EntLtpS[i];
    const bool fixed = IsFixedLineType(t, i);
    v.Written(t.alLType, fixed ? int32_t(0xC3C3C3C3u) : (t.alLType == 0 ? int32_t{-1} : t.alLType));
    v.Written(t.anTokushuSenUintDot, fixed ? int32_t{8} : t.anTokushuSenUintDot);
    v.Written(t.anTokushuSenPich, fixed ? int32_t{1} : t.anTokushuSenPich);
    v.Written(t.anPrtTokushuSenPich, fixed ? int32_t{8} : t.anPrtTokushuSenPich);
  }
  for (int i = 0; i < static_cast<int>(d.EntLtpS.size()); ++i) {
    auto& t = d.EntLtpS[i];
    const bool fixed = IsFixedLineType(t, i);
    v.Text(t.astrUDLTypeName, true,
           [&] { return fixed ? NumberedName("LType_", i) : NameOr(t.astrUDLTypeName, "LType_", i); });
    v.Written(t.anUDLTypeSegment, fixed ? int32_t{2} : t.anUDLTypeSegment);
    for (int k = 1; k <= 10; ++k) v.Written(t.aadUDLTypePitch[k], fixed ? (k <= 2 ? 1.0 : 0.0) : t.aadUDLTypePitch[k]);
  }
}

// The header items after magic and version, in file order, for a file of
// version ver. One description serves reading and writing, through the
// visitor calls the record descriptions use (jww/records.h):
//   v(field)              a value read into the field and written as it is;
//   v.Written(field, written)  read into the field, written as `written` (the
//                         writer's rules for what the version and the CAD
//                         program accept);
//   v.Text(field, clean, written)  an archive string, read cleaned of control
//                         characters when `clean`, written as written();
//   v.Gap(byte, n)        n bytes skipped on reading, written as `byte`;
//   v.PrintDpi(h, ver)    the print resolution and its flag, one stored value.
// D is TJwwData for reading, const TJwwData for writing.
template <class V, class D>
void HeaderItems(V& v, D& d, int32_t ver) {
  auto& h = d.Enthd;
  v.Text(h.strMemo, false, [&] { return h.strMemo; });
  v(h.nZumen);
  v(h.nWriteGLay);
  for (int g = 0; g < 16; ++g) {
    auto& lg = d.EntLgrp[g];
    v(lg.anGLay);
    v(lg.anWriteLay);
    v(lg.adScale);
    v(lg.anGLayProtect);
    for (int l = 0; l < 16; ++l) {
      auto& ly = d.EntLay[g * 16 + l];
      v(ly.aanLay);
      v(ly.aanLayProtect);
    }
  }
  v.Gap(0x20, 56);
  v(h.lnSunpou1);
  v(h.lnSunpou2);
  v(h.lnSunpou3);
  v(h.lnSunpou4);
  v(h.lnSunpou5);
  v.Gap(0x00, 4);
  v.Written(h.nMaxDrawWid, (ver <= 420 && h.nMaxDrawWid < -101) ? int32_t{-101} : h.nMaxDrawWid);
  v(h.DPPrtGenten_x);
  v(h.DPPrtGenten_y);
  v(h.dPrtBairitsu);
  v(h.nPrtSet);
  v(h.nMemoriMode);
  v(h.dMemoriHyoujiMin);
  v(h.dMemoriX);
  v(h.dMemoriY);
  v(h.DpMemoriKjTen_x);
  v(h.DpMemoriKjTen_y);
  for (auto& ly : d.EntLay) v.Text(ly.aStrLayName, true, [&] { return CleanText(ly.aStrLayName); });
  for (auto& lg : d.EntLgrp) v.Text(lg.aStrGLayName, true, [&] { return CleanText(lg.aStrGLayName); });
  v(h.dKageLevel);
  v(h.dKageIdo);
  v(h.nKage9_15JiFlg);
  v(h.dKabeKageLevel);
  if (ver >= 300) {
    v(h.dTenkuuZuLevel);
    v(h.dTenkuuZuEnkoR);
  }
  v(h.nMMTani3D);
  v(h.dBairitsu);
  v(h.DPGenten_x);
  v(h.DPGenten_y);
  v(h.dHanniBairitsu);
  v(h.DPHanniGenten_x);
  v(h.DPHanniGenten_y);
  if (ver >= 231) {
    for (int i = 1; i <= 8; ++i) {
      v(h.dZoomJumpBairitsu[i]);
      v(h.DPZoomJumpGenten_x[i]);
      v(h.DPZoomJumpGenten_y[i]);
      v(h.nZoomJumpGLay[i]);
    }
    v(h.dDm11);
    v(h.dDm12);
    v(h.dDm13);
    v(h.lnDm1);
    v(h.dDm21);
    v(h.dDm22);
    v(h.dMojiBG);
    v(h.nMojiBG);
  } else {
    for (int i = 1; i <= 4; ++i) {
      v(h.dZoomJumpBairitsu[i]);
      v(h.DPZoomJumpGenten_x[i]);
      v(h.DPZoomJumpGenten_y[i]);
    }
  }
  for (auto& f : h.adFukusenSuuchi) v(f);
  v(h.dRyougawaFukusenTomeDe);
  PenTables(v, d);
  v(h.nDrawGamenTen);
  v(h.nDrawPrtTen);
  v(h.nBitMapFirstDraw);
  v(h.nGyakuDraw);
  v(h.nGyakuSearch);
  v(h.nColorPrint);
  v(h.nLayJunPrint);
  v(h.nColJunPrint);
  v(h.nPrtRenzoku);
  v(h.nPrtKyoutsuuGray);
  v.PrintDpi(h, ver);
  if (ver >= 223) {
    v(h.lnDrawTime);
    v(h.nEyeInit);
    v(h.dEye_H_Ichi_1);
    v(h.dEye_H_Ichi_2);
    v(h.dEye_H_Ichi_3);
    v(h.dEye_Z_Ichi_1);
    v(h.dEye_Y_Ichi_1);
    v(h.dEye_Z_Ichi_2);
    v(h.dEye_Y_Ichi_2);
    v(h.dEye_V_Ichi_3);
  }
  if (ver >= 225) {
    v(h.dSenNagasaSnpou);
    v(h.dBoxSunpouX);
    v(h.dBoxSunpouY);
    v(h.dEnHankeiSnpou);
  }
  if (ver >= 230) {
    v(h.nSolidNinniColor);
    v(h.SolidColor);
  }
  if (ver >= 420) SxfTables(v, d);
  for (auto& m : d.EntMoj) {
    v.Written(m.adMojiX, ClampTextSize(m.adMojiX));
    v.Written(m.adMojiY, ClampTextSize(m.adMojiY));
    v(m.adMojiD);
    v(m.anMojiCol);
  }
  v.Written(h.dMojiSizeX, ClampTextSize(h.dMojiSizeX));
  v.Written(h.dMojiSizeY, ClampTextSize(h.dMojiSizeY));
  v(h.dMojiKankaku);
  v(h.nMojiColor);
  v(h.nMojiShu);
  v(h.dMojiSeiriGyouKan);
  v(h.dMojiSeiriSuu);
  v(h.nMojiKijunZureOn);
  v(h.adMojiKijunZureX0);
  v(h.adMojiKijunZureX1);
  v(h.adMojiKijunZureX2);
  v(h.adMojiKijunZureY0);
  v(h.adMojiKijunZureY1);
  v(h.adMojiKijunZureY2);
}

// Header fields are read without a check of their own: a read past the end
// of the file leaves the field as it was, and the final field decides.
class HeaderReader {
 public:
  HeaderReader(TJwwData& d, JwwIn& in) : d_(d), in_(in) {}
  template <class T>
  void operator()(T& field, FieldRole = FieldRole::kPlain) {
    last_ = in_.Read(&field, sizeof field);
  }
  template <class T>
  void Written(T& field, const T&) {
    (*this)(field);
  }
  template <class F>
  void Text(JString& field, bool clean, const F&) {
    field = clean ? ReadCleanString(d_, in_) : ReadArchiveString(d_, in_);
  }
  void Gap(uint8_t, size_t n) { in_.Skip(n); }
  void PrintDpi(TEntJwwHeader& h, int32_t) {
    int32_t dpi = 0;
    (*this)(dpi);
    h.nPrtDpi = dpi / 10;  // C++ division truncates toward zero
    h.nPrtDispOnlyNonDraw = dpi % 10;
  }
  // Bytes the last field got.
  size_t last() const { return last_; }

 private:
  TJwwData& d_;
  JwwIn& in_;
  size_t last_ = 0;
};

class HeaderWriter {
 public:
  HeaderWriter(const TJwwData& d, JwwOut& out) : d_(d), out_(out) {}
  template <class T>
  void operator()(const T& field, FieldRole = FieldRole::kPlain) {
    out_.Write(&field, sizeof field);
  }
  template <class T>
  void Written(const T&, const T& written) {
    out_.Write(&written, sizeof written);
  }
  template <class F>
  void Text(const JString&, bool, const F& written) {
    WriteArchiveString(d_, out_, written());
  }
  void Gap(uint8_t byte, size_t n) { out_.Fill(byte, n); }
  void PrintDpi(const TEntJwwHeader& h, int32_t ver) {
    if (ver >= 600) {
      uint32_t dpi = static_cast<uint32_t>(h.nPrtDpi <= 0 ? 1 : h.nPrtDpi);
      (*this)(static_cast<int32_t>(static_cast<uint32_t>(h.nPrtDispOnlyNonDraw) + 10u * dpi));
    } else {
      (*this)(h.nPrtDispOnlyNonDraw);
    }
  }

 private:
  const TJwwData& d_;
  JwwOut& out_;
};

}  // namespace

void WriteHeader(TJwwData& d, JwwOut& out, int32_t ver) {
  d.Enthd.jwID = Ascii(kMagic);
  out.Write(kMagic, 8);
  out.Write(&ver, sizeof ver);
  HeaderWriter w(d, out);
  HeaderItems(w, std::as_const(d), ver);
}

bool TJwwData::FileCheck(const std::string& path) {
  // Twelve bytes straight from the file: no buffer for the rest of it.
  std::unique_ptr<platform::File> f = platform::Fs().OpenRead(path, nullptr);
  if (!f) return false;
  uint8_t head[12];
  if (f->Read(head, 12) != 12) return false;
  if (!IsMagic(head)) return false;
  int32_t ver;
  std::memcpy(&ver, head + 8, 4);
  return ver >= 220 && ver <= 700;
}

bool ReadHeader(TJwwData& d, JwwIn& in) {
  try {
    SizeTables(d);
    uint8_t magic[8] = {};
    in.Read(magic, 8);
    if (!IsMagic(magic)) throw JwwIoError(kErrHeader);
    d.Enthd.jwID = Ascii(kMagic);
    int32_t ver = 0;
    in.Read(&ver, 4);
    d.Enthd.jwVer = ver;
    if (ver < 220 || ver > 700) throw JwwIoError(kErrVersion);
    HeaderReader r(d, in);
    HeaderItems(r, d, ver);
    if (r.last() == 0) throw JwwIoError(kErrFileIo);
    DeriveSenHaba(d.Enthd);
    RepairSizes(d);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace jww
