// The reasons' table: every code has its words in both languages, with
// every value filled in.
#include <gtest/gtest.h>

#include "jww/strings.h"
#include "shell/reason.h"

namespace {

using shell::Reason;
using shell::ReasonCode;

// Every integer from kNotJwwExtension to kSkippedOutputFolder is cast to a code and given the same
// damaged-file stop, a number and a detail, so each text has a value for each placeholder; a '{'
// still present in either text means a placeholder was left unfilled.
TEST(Reasons, EveryCodeHasWordsInBothLanguages) {
  jww::ReadStop stop;
  stop.kind = jww::ReadStopKind::kDamaged;
  stop.section = jww::ReadSection::kBlockDefinitions;
  stop.offset = 4242;
  for (int c = static_cast<int>(ReasonCode::kNotJwwExtension); c <= static_cast<int>(ReasonCode::kSkippedOutputFolder);
       ++c) {
    Reason r(static_cast<ReasonCode>(c), stop);
    r.number = 12345678;
    r.detail = "bad_alloc";
    const std::string en = shell::ReasonText(r), ja = jww::ToUtf8(shell::JapaneseReasonText(r));
    EXPECT_FALSE(en.empty()) << c;
    EXPECT_FALSE(ja.empty()) << c;
    EXPECT_EQ(en.find('{'), std::string::npos) << en;
    EXPECT_EQ(ja.find('{'), std::string::npos) << ja;
    // Japanese words, not the English ones again.
    EXPECT_NE(ja, en) << c;
  }
  // The cases check only the start of each Japanese text: 123456789 is grouped with commas but the
  // offset 4242 is not, a stop's section and offset show up in kSourceChanged's words, and the
  // kTooManyElements case stops before the limit so its value is not pinned.
  const struct {
    Reason reason;
    const char* japanese;
  } cases[] = {
      {Reason(ReasonCode::kVersionNotSupported, 210), "JWWのバージョン 210 には対応していません（220～700に対応）"},
      {Reason(ReasonCode::kSourceChanged, stop), "ブロック定義の 4242 バイト目が壊れています"},
      {Reason(ReasonCode::kTooManyElements, 123456789), "ブロックを分解すると 123,456,789 要素になり、上限の "},
      {Reason(ReasonCode::kDiskFull), "ディスクの空き容量が不足しています"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(jww::ToUtf8(shell::JapaneseReasonText(c.reason)).starts_with(c.japanese))
        << jww::ToUtf8(shell::JapaneseReasonText(c.reason));
}

}  // namespace
