/*
 * Chooses one font face that can draw both Japanese and Latin text, once per process, and builds
 * the window's fonts in it at a given dots-per-inch. JapaneseFace tries, in order: common Windows
 * faces by name; free faces that must also pass the glyph check; any Shift-JIS face, preferring
 * one that passes; and finally the system's message font. WindowFonts::Make releases the previous
 * set, then creates three fonts in that face: 10-point, 9-point, and 10-point underlined.
 */
#include "app/window_fonts.h"

#include <vector>

namespace app {

namespace {

// The callback returns 0, so enumeration stops at the first match; found becomes true only when a
// family of that name exists.
bool HasFace(const std::wstring& face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        *reinterpret_cast<bool*>(p) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// Whether the face draws Latin letters and Japanese alike: some fallback
// faces carry only the ideographs.
bool CoversLatinAndJapanese(const std::wstring& face) {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const wchar_t sample[] = L"A(&)あア図　";
  WORD glyphs[8] = {};
  // GetGlyphIndicesW returns how many of the 7 sample characters it mapped, so a short count means
  // failure. With GGI_MARK_NONEXISTING_GLYPHS, any character the face lacks is marked 0xFFFF, and
  // the loop below checks for that.
  bool all = GetGlyphIndicesW(dc, sample, 7, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == 7;
  for (int i = 0; all && i < 7; ++i) all = glyphs[i] != 0xFFFF;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return all;
}

std::wstring AnyJapaneseFace() {
  LOGFONTW lf{};
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::vector<std::wstring> faces;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW* f, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        if (f->lfFaceName[0] != L'@') reinterpret_cast<std::vector<std::wstring>*>(p)->push_back(f->lfFaceName);
        return 1;  // the '@' faces are the vertical variants
      },
      reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, dc);
  for (const auto& f : faces)
    if (CoversLatinAndJapanese(f)) return f;
  // When no face passes the glyph check, the first face enumerated is used; the result is empty
  // only when there is no Shift-JIS face at all.
  return faces.empty() ? L"" : faces.front();
}

HFONT Make(const std::wstring& face, int points, int dpi, bool underline) {
  LOGFONTW lf{};
  // A negative height asks for the character height in pixels, so the point size scales with dpi:
  // 10 points at 96 dpi is MulDiv(10, 96, 72) = 13 pixels, and 20 at 144 dpi.
  lf.lfHeight = -MulDiv(points, dpi, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfUnderline = underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

}  // namespace

std::wstring JapaneseFace() {
  // The static is initialised on the first call only, so the font enumeration runs once per
  // process, even when Make is called again after a dpi change.
  static const std::wstring face = [] {
    for (const wchar_t* f : {L"ＭＳ ゴシック", L"MS Gothic", L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic"})
      if (HasFace(f)) return std::wstring(f);
    // Elsewhere (Wine on Linux or macOS) the usual free Japanese faces.
    for (const wchar_t* f : {L"IPAGothic", L"IPAPGothic", L"Noto Sans CJK JP", L"Noto Sans Mono CJK JP", L"TakaoGothic",
                             L"VL Gothic", L"Hiragino Sans"})
      if (HasFace(f) && CoversLatinAndJapanese(f)) return std::wstring(f);
    std::wstring any = AnyJapaneseFace();
    if (!any.empty()) return any;
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    return std::wstring(m.lfMessageFont.lfFaceName);
  }();
  return face;
}

void WindowFonts::Make(int dpi) {
  // Make can run again for a new dpi; releasing first deletes the old fonts instead of losing
  // their handles.
  Release();
  std::wstring face = JapaneseFace();
  normal_ = app::Make(face, 10, dpi, false);
  small_ = app::Make(face, 9, dpi, false);
  link_ = app::Make(face, 10, dpi, true);
}

void WindowFonts::Release() {
  // Each handle is set to null after deletion, so a second Release, or a Make after a Release,
  // deletes nothing twice.
  for (HFONT* f : {&normal_, &small_, &link_}) {
    if (*f) DeleteObject(*f);
    *f = nullptr;
  }
}

}  // namespace app
