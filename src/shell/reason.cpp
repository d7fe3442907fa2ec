/*
 * Puts a Reason into English or Japanese words. Text finds the code's row in kReasons, picks the
 * language's column and lets Filled replace each {key} with a number, a jww limit or the detail.
 * For {stop} it uses the ReadStop's own row in kStops, filled the same way with offset, section
 * and version. ReasonText, JapaneseReasonText and ReadStopText are thin entry points over these,
 * while FromRefusal and WriteFailure map explosion refusals and I/O errors to codes.
 */
#include "shell/reason.h"

#include <string_view>

#include "jww/document.h"
#include "jww/strings.h"

namespace shell {

namespace {

// One table row: a code and its words in each language, with {key} placeholders; japanese defaults
// to empty when a row gives only two values.
struct Words {
  ReasonCode code;
  const char* english;
  const char* japanese = "";  // UTF-8
};

// {number}, {limit}, {stop} and {detail} are filled in from the reason.
constexpr Words kReasons[] = {
    {ReasonCode::kNone, "", ""},
    {ReasonCode::kNotJwwExtension, "not a .jww file", "JWWファイルではありません（拡張子が .jww ではありません）"},
    {ReasonCode::kSourceMissing, "file not found", "ファイルが見つかりません"},
    {ReasonCode::kSourceIsFolder, "is a folder, not a file", "ファイルではなくフォルダです"},
    {ReasonCode::kSourceNotRegular, "not a regular file", "通常のファイルではありません"},
    {ReasonCode::kSourceDenied, "cannot be read (access denied)", "ファイルを読み込めません（アクセスが拒否されました）"},
    {ReasonCode::kSourceUnopenable, "cannot be opened", "ファイルを開けません"},
    {ReasonCode::kNoJwwMark, "not a JWW file (no \"JwwData.\" at its start)", "JWWファイルではありません（先頭に「JwwData.」がありません）"},
    {ReasonCode::kTooShort, "too short for a JWW file", "JWWファイルとしては短すぎます"},
    {ReasonCode::kVersionNotSupported, "JWW version {number} is not supported (220 to 700 are)", "JWWのバージョン {number} には対応していません（220～700に対応）"},
    {ReasonCode::kNotReadable, "not a JWW drawing this program reads", "このプログラムで読み込めるJWW図面ではありません"},
    {ReasonCode::kSourceChanged, "{stop}", "{stop}"},
    {ReasonCode::kTreeTooLarge, "the blocks nest into more than {limit} placements", "ブロックの入れ子による配置が {limit} を超えます"},
    {ReasonCode::kTooManyElements, "the blocks would explode into {number} elements, more than the {limit} allowed", "ブロックを分解すると {number} 要素になり、上限の {limit} を超えます"},
    {ReasonCode::kExplosionOutOfMemory, "block explosion failed: out of memory", "ブロック分解中にメモリが不足しました"},
    {ReasonCode::kExplosionFailed, "the block explosion failed", "ブロック分解に失敗しました"},
    {ReasonCode::kTrimFailed, "trimming failed: {detail}", "用紙枠による切り取りに失敗しました：{detail}"},
    {ReasonCode::kNameTaken, "the name was taken by another program meanwhile", "保存中に他のプログラムが同じ名前のファイルを作成しました"},
    {ReasonCode::kDiskFull, "disk full", "ディスクの空き容量が不足しています"},
    {ReasonCode::kFileTooLarge, "file too large for this destination", "保存先に保存できる大きさを超えています"},
    {ReasonCode::kNameTooLongHere, "the name is too long for this destination", "保存先に対してファイル名が長すぎます"},
    {ReasonCode::kDestinationDenied, "destination not writable (access denied)", "保存先に書き込めません（アクセスが拒否されました）"},
    {ReasonCode::kDestinationMissing, "destination folder not found", "保存先のフォルダが見つかりません"},
    {ReasonCode::kNotWritten, "the output could not be written", "ファイルを保存できませんでした"},
    {ReasonCode::kBranchesTaken, "every branch number of the output's name is taken", "ファイル名の枝番がすべて使われています"},
    {ReasonCode::kNoRoomForBranch, "the name is too long to take a branch number (~n)", "ファイル名が長すぎて枝番（~n）を付けられません"},
    {ReasonCode::kSalvaged, "the source is damaged ({stop}); only what was read is saved", "元のファイルが壊れています（{stop}）。読み込めた部分だけを保存しました"},
    {ReasonCode::kSkippedNotJww, "skipped: neither a JWW file nor a folder", "JWWファイルでもフォルダでもありません"},
    {ReasonCode::kSkippedMissing, "skipped: no such file or folder", "見つかりません"},
    {ReasonCode::kSkippedNoJww, "skipped: no JWW file in this folder or below it", "JWWファイルがありません"},
    {ReasonCode::kSkippedOutputFolder, "skipped: the destination folder, where earlier outputs lie",
     "保存先のフォルダです"},
};

// Same shape as Words, keyed by how the read stopped rather than by reason code.
struct StopWords {
  jww::ReadStopKind kind;
  const char* english;
  const char* japanese;
};

// {offset}, {section} and {version} are filled in from the stop.
constexpr StopWords kStops[] = {
    {jww::ReadStopKind::kNone, "its read stopped early", "読み込みが途中で終わりました"},
    {jww::ReadStopKind::kNotOpened, "cannot be opened as a regular file", "通常のファイルとして開けません"},
    {jww::ReadStopKind::kVersion, "version {version} is not read", "バージョン {version} は読み込めません"},
    {jww::ReadStopKind::kHeaderDamaged, "the header is damaged", "ヘッダーが壊れています"},
    {jww::ReadStopKind::kEnds, "the file ends at byte {offset} inside the {section}", "{section}の途中、{offset} バイト目でファイルが終わっています"},
    {jww::ReadStopKind::kDamaged, "damaged at byte offset {offset} inside the {section}", "{section}の {offset} バイト目が壊れています"},
    {jww::ReadStopKind::kOutOfMemory, "out of memory at byte offset {offset}", "{offset} バイト目でメモリが不足しました"},
    {jww::ReadStopKind::kCutShort, "the file was cut short by another program while it was read", "読み込み中に他のプログラムによってファイルが短くされました"},
    {jww::ReadStopKind::kChanged, "the file was changed by another program while it was read", "読み込み中に他のプログラムによってファイルが書き換えられました"},
};

enum class Language { kEnglish, kJapanese };

// Section names in the chosen language; a section value outside the four cases yields an empty
// name.
const char* SectionWords(jww::ReadSection s, Language l) {
  const bool ja = l == Language::kJapanese;
  switch (s) {
    case jww::ReadSection::kHeader: return ja ? "ヘッダー" : "header";
    case jww::ReadSection::kElementList: return ja ? "要素リスト" : "element list";
    case jww::ReadSection::kBlockDefinitions: return ja ? "ブロック定義" : "block definitions";
    case jww::ReadSection::kImageSection: return ja ? "画像" : "image section";
  }
  return "";
}

// 12345678 as "12,345,678".
std::string Grouped(int64_t v) {
  std::string digits = std::to_string(v), r;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left from it are a multiple of three: for
    // 12345678 (8 digits) that is index 2 (6 left) and index 5 (3 left), giving 12,345,678.
    if (i > 0 && (digits.size() - i) % 3 == 0) r += ',';
    r += digits[i];
  }
  return r;
}

// The words with every "{key}" replaced by fill(key).
template <class Fill>
std::string Filled(std::string_view words, Fill fill) {
  std::string r;
  // Copies text up to each '{', then whatever fill returns for the name between it and the next
  // '}'; "version {version} is not read" with 600 becomes "version 600 is not read".
  for (size_t i = 0; i < words.size();) {
    const size_t open = words.find('{', i);
    const size_t close = open == std::string_view::npos ? open : words.find('}', open);
    // With no further '{', or a '{' without its '}', the rest goes out unchanged, so unmatched
    // braces show as written.
    if (close == std::string_view::npos) {
      r += words.substr(i);
      break;
    }
    r += words.substr(i, open - i);
    r += fill(words.substr(open + 1, close - open - 1));
    i = close + 1;
  }
  return r;
}

}  // namespace

namespace {

// Scans every row of kStops; a kind with no row leaves the words empty and the result "".
std::string StopText(const jww::ReadStop& s, Language l) {
  const char* words = "";
  for (const StopWords& w : kStops)
    if (w.kind == s.kind) words = l == Language::kJapanese ? w.japanese : w.english;
  return Filled(words, [&](std::string_view key) -> std::string {
    // Offsets and versions are plain decimal; the section comes from SectionWords in the same
    // language.
    if (key == "offset") return std::to_string(s.offset);
    if (key == "section") return SectionWords(s.section, l);
    if (key == "version") return std::to_string(s.version);
    return "";
  });
}

// Looks up the code as StopText does; kNone's row is empty in both languages, so an empty reason
// gives "".
std::string Text(const Reason& r, Language l) {
  const char* words = "";
  for (const Words& w : kReasons)
    if (w.code == r.code) words = l == Language::kJapanese ? w.japanese : w.english;
  return Filled(words, [&](std::string_view key) -> std::string {
    // Only the element count gets separators (1234567 as 1,234,567); a version such as 600 stays
    // plain.
    if (key == "number") return r.code == ReasonCode::kTooManyElements ? Grouped(r.number) : std::to_string(r.number);
    // kTreeTooLarge shows the block-tree node limit and any other code the exploded-element limit;
    // only those two rows hold {limit}.
    if (key == "limit")
      return Grouped(r.code == ReasonCode::kTreeTooLarge ? static_cast<int64_t>(jww::kMaxBlockTreeNodes)
                                                         : jww::kMaxExplodedElements);
    // The stop text is built in the same language, so a Japanese salvaged line nests the Japanese
    // stop words.
    if (key == "stop") return StopText(r.stop, l);
    if (key == "detail") return r.detail;
    return "";
  });
}

}  // namespace

std::string ReadStopText(const jww::ReadStop& s) { return StopText(s, Language::kEnglish); }

std::string ReasonText(const Reason& r) { return Text(r, Language::kEnglish); }

// The tables are UTF-8, so the Japanese text is assembled as UTF-8 and converted to UTF-16 once at
// the end.
std::u16string JapaneseReasonText(const Reason& r) { return jww::FromUtf8(Text(r, Language::kJapanese)); }

// Only the too-many-elements refusal carries a number, the element count that fills {number};
// kNone and any kind not listed end as kExplosionFailed.
Reason FromRefusal(const geom::ExplosionRefusal& r) {
  using Kind = geom::ExplosionRefusal::Kind;
  switch (r.kind) {
    case Kind::kTreeTooLarge: return {ReasonCode::kTreeTooLarge};
    case Kind::kTooManyElements: return {ReasonCode::kTooManyElements, r.elements};
    case Kind::kOutOfMemory: return {ReasonCode::kExplosionOutOfMemory};
    case Kind::kNone: break;
  }
  return {ReasonCode::kExplosionFailed};
}

// Each I/O error the table has words for gets its own code; any other error falls back to
// kNotWritten.
Reason WriteFailure(platform::IoErr err) {
  switch (err) {
    case platform::IoErr::kExists: return {ReasonCode::kNameTaken};
    case platform::IoErr::kNoSpace: return {ReasonCode::kDiskFull};
    case platform::IoErr::kTooLarge: return {ReasonCode::kFileTooLarge};
    case platform::IoErr::kNameTooLong: return {ReasonCode::kNameTooLongHere};
    case platform::IoErr::kDenied: return {ReasonCode::kDestinationDenied};
    case platform::IoErr::kNotFound: return {ReasonCode::kDestinationMissing};
    default: return {ReasonCode::kNotWritten};
  }
}

}  // namespace shell
