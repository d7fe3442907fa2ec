#include "shell/reason.h"

#include <string_view>

#include "jww/document.h"

namespace shell {

namespace {

struct Words {
  ReasonCode code;
  const char* english;
  const char16_t* japanese = u"";
};

// {number}, {limit}, {stop} and {detail} are filled in from the reason.
constexpr Words kReasons[] = {
    {ReasonCode::kNone, ""},
    {ReasonCode::kNotJwwExtension, "not a .jww file"},
    {ReasonCode::kSourceMissing, "file not found"},
    {ReasonCode::kSourceIsFolder, "is a folder, not a file"},
    {ReasonCode::kSourceNotRegular, "not a regular file"},
    {ReasonCode::kSourceDenied, "cannot be read (access denied)"},
    {ReasonCode::kSourceUnopenable, "cannot be opened"},
    {ReasonCode::kNoJwwMark, "not a JWW file (no \"JwwData.\" at its start)"},
    {ReasonCode::kTooShort, "too short for a JWW file"},
    {ReasonCode::kVersionNotSupported, "JWW version {number} is not supported (220 to 700 are)"},
    {ReasonCode::kNotReadable, "not a JWW drawing this program reads"},
    {ReasonCode::kSourceChanged, "{stop}"},
    {ReasonCode::kTreeTooLarge, "the blocks nest into more than {limit} placements"},
    {ReasonCode::kTooManyElements, "the blocks would explode into {number} elements, more than the {limit} allowed"},
    {ReasonCode::kExplosionOutOfMemory, "block explosion failed: out of memory"},
    {ReasonCode::kExplosionFailed, "the block explosion failed"},
    {ReasonCode::kTrimFailed, "trimming failed: {detail}"},
    {ReasonCode::kNameTaken, "the name was taken by another program meanwhile"},
    {ReasonCode::kDiskFull, "disk full"},
    {ReasonCode::kFileTooLarge, "file too large for this destination"},
    {ReasonCode::kNameTooLongHere, "the name is too long for this destination"},
    {ReasonCode::kDestinationDenied, "destination not writable (access denied)"},
    {ReasonCode::kDestinationMissing, "destination folder not found"},
    {ReasonCode::kNotWritten, "the output could not be written"},
    {ReasonCode::kBranchesTaken, "every branch number of the output's name is taken"},
    {ReasonCode::kNoRoomForBranch, "the name is too long to take a branch number (~n)"},
    {ReasonCode::kSalvaged, "the source is damaged ({stop}); only what was read is saved"},
    {ReasonCode::kSkippedNotJww, "skipped: neither a JWW file nor a folder", u"JWWファイルでもフォルダでもありません"},
    {ReasonCode::kSkippedMissing, "skipped: no such file or folder", u"見つかりません"},
    {ReasonCode::kSkippedNoJww, "skipped: no JWW file in this folder or below it", u"JWWファイルがありません"},
    {ReasonCode::kSkippedOutputFolder, "skipped: the destination folder, where earlier outputs lie",
     u"保存先のフォルダです"},
};

struct StopWords {
  jww::ReadStopKind kind;
  const char* english;
};

// {offset}, {section} and {version} are filled in from the stop.
constexpr StopWords kStops[] = {
    {jww::ReadStopKind::kNone, "its read stopped early"},
    {jww::ReadStopKind::kNotOpened, "cannot be opened as a regular file"},
    {jww::ReadStopKind::kVersion, "version {version} is not read"},
    {jww::ReadStopKind::kHeaderDamaged, "the header is damaged"},
    {jww::ReadStopKind::kEnds, "the file ends at byte {offset} inside the {section}"},
    {jww::ReadStopKind::kDamaged, "damaged at byte offset {offset} inside the {section}"},
    {jww::ReadStopKind::kOutOfMemory, "out of memory at byte offset {offset}"},
    {jww::ReadStopKind::kCutShort, "the file was cut short by another program while it was read"},
    {jww::ReadStopKind::kChanged, "the file was changed by another program while it was read"},
};

const char* SectionWords(jww::ReadSection s) {
  switch (s) {
    case jww::ReadSection::kHeader: return "header";
    case jww::ReadSection::kElementList: return "element list";
    case jww::ReadSection::kBlockDefinitions: return "block definitions";
    case jww::ReadSection::kImageSection: return "image section";
  }
  return "";
}

// 12345678 as "12,345,678".
std::string Grouped(int64_t v) {
  std::string digits = std::to_string(v), r;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) r += ',';
    r += digits[i];
  }
  return r;
}

// The words with every "{key}" replaced by fill(key).
template <class Fill>
std::string Filled(std::string_view words, Fill fill) {
  std::string r;
  for (size_t i = 0; i < words.size();) {
    const size_t open = words.find('{', i);
    const size_t close = open == std::string_view::npos ? open : words.find('}', open);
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

std::string ReadStopText(const jww::ReadStop& s) {
  const char* words = "";
  for (const StopWords& w : kStops)
    if (w.kind == s.kind) words = w.english;
  return Filled(words, [&](std::string_view key) -> std::string {
    if (key == "offset") return std::to_string(s.offset);
    if (key == "section") return SectionWords(s.section);
    if (key == "version") return std::to_string(s.version);
    return "";
  });
}

std::string ReasonText(const Reason& r) {
  const char* words = "";
  for (const Words& w : kReasons)
    if (w.code == r.code) words = w.english;
  return Filled(words, [&](std::string_view key) -> std::string {
    if (key == "number") return r.code == ReasonCode::kTooManyElements ? Grouped(r.number) : std::to_string(r.number);
    if (key == "limit")
      return Grouped(r.code == ReasonCode::kTreeTooLarge ? static_cast<int64_t>(jww::kMaxBlockTreeNodes)
                                                         : jww::kMaxExplodedElements);
    if (key == "stop") return ReadStopText(r.stop);
    if (key == "detail") return r.detail;
    return "";
  });
}

std::u16string JapaneseReasonText(const Reason& r) {
  for (const Words& w : kReasons)
    if (w.code == r.code) return w.japanese;
  return u"";
}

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
