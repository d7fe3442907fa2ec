/*
 * Tests the archive string codec in both encodings. Strings are written through a TJwwData whose
 * output option picks ANSI or UTF-16, and read back through the same reader the drawing loader
 * uses. The tests check the exact bytes of the length prefixes and the UTF-16 marker, and how
 * strings too long for their form are cut. They also check code page 932 encoding and decoding,
 * including look-alike characters and bytes that map to no character, and that truncated input
 * throws JwwIoError.
 */
#include <gtest/gtest.h>

#include "jww/document.h"
#include "jww/stream.h"
#include "jww/strings.h"

using namespace jww;

namespace {

// Returns the bytes of one archive string, with no header around it. Option 32 selects the UTF-16
// form and 0 the ANSI form, as the marker bytes expected in KnownForms show.
std::vector<uint8_t> Written(const JString& s, bool utf16) {
  TJwwData d;
  d.SetFileOutOption(utf16 ? 32 : 0);
  JwwOut out;
  out.OpenMemory();
  WriteArchiveString(d, out, s);
  return out.Memory();
}

// Reads one string from bytes and lets the reader detect the form itself. When utf16 is given, it
// receives d.MojiEncode after the read, so it reports the form that string was stored in. Setting
// clean reads through ReadCleanString instead of ReadArchiveString.
JString ReadBack(const std::vector<uint8_t>& bytes, bool* utf16 = nullptr, bool clean = false) {
  TJwwData d;
  JwwIn in;
  in.OpenMemory(bytes.data(), bytes.size());
  JString s = clean ? ReadCleanString(d, in) : ReadArchiveString(d, in);
  if (utf16) *utf16 = d.MojiEncode;
  return s;
}

}  // namespace

TEST(ArchiveString, KnownForms) {
  EXPECT_EQ(Written(u"abc", false), (std::vector<uint8_t>{3, 'a', 'b', 'c'}));
  // The UTF-16 form starts with 0xFF and then 0xFFFE stored little-endian. The length that follows
  // counts UTF-16 units, so 3 units take 6 body bytes.
  EXPECT_EQ(Written(u"abc", true), (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 3, 'a', 0, 'b', 0, 'c', 0}));
  EXPECT_EQ(Written(u"", false), (std::vector<uint8_t>{0}));
  EXPECT_EQ(Written(u"", true), (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0}));
}

// A length below 255 takes one byte. Any larger length is written as the escape 0xFF followed by a
// 16-bit length.
TEST(ArchiveString, LengthPrefixesAtTheBoundaries) {
  struct Case {
    size_t n;
    std::vector<uint8_t> ansiHead;
    std::vector<uint8_t> utfHead;
  };
  // For 254 the length 0xFE still fits the one-byte form. For 255 it needs the escape, then 0x00FF
  // stored little-endian. For 300 the escape is followed by 0x012C, which is stored as 0x2C, 0x01.
  const Case cases[] = {
      {254, {0xFE}, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFF, 0x00}, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0x2C, 0x01}, {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}},
  };
  for (const Case& c : cases) {
    JString s(c.n, u'x');
    for (bool utf16 : {false, true}) {
      auto bytes = Written(s, utf16);
      const auto& head = utf16 ? c.utfHead : c.ansiHead;
      ASSERT_GE(bytes.size(), head.size());
      EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin())) << c.n << " utf16=" << utf16;
      // Each 'x' takes one body byte in ANSI and two in UTF-16. For example, n = 300 in UTF-16
      // gives 6 head bytes plus 600 body bytes.
      EXPECT_EQ(bytes.size(), head.size() + (utf16 ? 2 : 1) * c.n);
      bool wide = false;
      // The reader must also detect the form: wide has to come back equal to the form that was
      // written.
      EXPECT_EQ(ReadBack(bytes, &wide), s);
      EXPECT_EQ(wide, utf16);
    }
  }
}

TEST(ArchiveString, ShiftJisBothWays) {
  JString s = u"図面\u3000ｱ~\\";  // kanji, ideographic space, half-width kana, ASCII
  auto bytes = Written(s, false);
  // The length prefix 9 counts bytes, not characters. Two kanji and the ideographic space take two
  // bytes each and the other three characters one each, so 6 characters make 9 bytes.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 0x90, 0x7D, 0x96, 0xCA, 0x81, 0x40, 0xB1, '~', '\\'}));
  EXPECT_EQ(ReadBack(bytes), s);
  EXPECT_EQ(EncodeAnsiBytes(s).size(), 9u);
}

TEST(ArchiveString, ReadingStopsAtNulAndMarksUtf16) {
  bool wide = true;
  // The prefix says 3 bytes, but the text ends at the first NUL. The ANSI form leaves the UTF-16
  // flag cleared, even though wide started out true.
  EXPECT_EQ(ReadBack({3, 'A', 0, 'B'}, &wide), u"A");
  EXPECT_FALSE(wide);
  EXPECT_EQ(ReadBack({0}, &wide), u"");
  EXPECT_FALSE(wide);
  // An empty string in the UTF-16 form still sets the flag, so the flag comes from the marker and
  // not from the content.
  EXPECT_EQ(ReadBack({0xFF, 0xFE, 0xFF, 0}, &wide), u"");
  EXPECT_TRUE(wide);
  // A NUL unit also ends a UTF-16 string, so only "A" is returned out of the two units.
  EXPECT_EQ(ReadBack({0xFF, 0xFE, 0xFF, 2, 'A', 0, 0, 0}), u"A");
}

TEST(ArchiveString, CleanReadDropsControlCharacters) {
  // The clean read drops the tab. The plain read on the next line keeps CR and LF, so only
  // ReadCleanString filters control characters.
  EXPECT_EQ(ReadBack({3, 'A', '\t', 'B'}, nullptr, true), u"AB");
  EXPECT_EQ(ReadBack({4, 'A', '\r', '\n', 'B'}), u"A\r\nB");
}

TEST(ArchiveString, TruncatedStringFails) {
  TJwwData d;
  // Each input ends before the string does. The first has a length of 5 with 1 byte, the second
  // has nothing at all, the third is a marker cut after two bytes, and the fourth is a UTF-16
  // length of 3 with one byte.
  for (std::vector<uint8_t> bytes :
       {std::vector<uint8_t>{5, 'a'}, std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF, 0xFE},
        std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 3, 'a'}}) {
    JwwIn in;
    in.OpenMemory(bytes.data(), bytes.size());
    EXPECT_THROW(ReadArchiveString(d, in), JwwIoError);
  }
}

TEST(ArchiveString, InvalidShiftJisDoesNotStopDecoding) {
  // Only two things are checked: the character before the bad sequence and the one after it
  // survive. What the bad bytes themselves decode to is left open.
  const uint8_t bad[] = {'a', 0x81, 0x20, 'b', 0xFF};
  JString s = DecodeAnsiBytes(bad, sizeof bad);
  EXPECT_EQ(s.front(), u'a');
  EXPECT_NE(s.find(u'b'), JString::npos);
}

TEST(ArchiveString, FiniteNumbers) {
  EXPECT_TRUE(IsFiniteNumber(1.5));
  EXPECT_FALSE(IsFiniteNumber(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IsFiniteNumber(-std::numeric_limits<double>::infinity()));
}

// Only lengths the form cannot store are cut: more than 65535 units, and an
// ANSI length of exactly 65534 bytes, which would read as the UTF-16 marker.
TEST(ArchiveString, TextsTooLongForTheirFormAreCutNotCorrupted) {
  struct Case {
    JString text;
    bool utf16;
    size_t units;
  };
  // U+56F3 takes two ANSI bytes, so it is used to place a double-byte character at a chosen byte
  // offset.
  const JString tail = u"\u56F3";  // two bytes
  const Case cases[] = {
      {JString(70000, u'x'), true, 65535},
      {JString(65535, u'x'), true, 65535},
      {JString(65535, u'x'), false, 65535},         // stored whole: 0xFFFF is a length
      {JString(65533, u'x') + tail, false, 65534},  // 65535 bytes ending double-byte: whole
      {JString(65534, u'x'), false, 65533},
      {JString(65532, u'x') + tail, false, 65532},  // 65534 bytes: cut on a character boundary
      {JString(70000, u'x'), false, 65535},
      {JString(65534, u'x') + tail, false, 65533},  // 65536 bytes: 65535 would split a character
      {JString(40000, u'\u56F3'), false, 32766},    // 80000 bytes: 65534 fit no length, 65535 split one
  };
  // Each case is written in its own form and read back with the form detected from the bytes.
  for (const Case& c : cases) {
    auto bytes = Written(c.text, c.utf16);
    JString back = ReadBack(bytes);
    EXPECT_EQ(back.size(), c.units) << c.text.size();
    // The cut text must equal a prefix of the input, so no character may be split or replaced at
    // the cut.
    EXPECT_TRUE(back == c.text.substr(0, c.units)) << c.text.size();
  }
}

TEST(ArchiveString, BytesWithoutACharacterSurviveTheRoundTrip) {
  // These bytes have no code page character. Decoding maps them to the code points expected below,
  // and encoding must turn those code points back into the same bytes.
  const uint8_t bytes[] = {'a', 0x80, 0xA0, 0xFD, 0xFE, 0xFF, 0xF0, 0x40, 'z'};  // F040: user-defined
  JString s = DecodeAnsiBytes(bytes, sizeof bytes);
  EXPECT_EQ(s, (JString{u'a', u'\u0080', u'\uF8F0', u'\uF8F1', u'\uF8F2', u'\uF8F3', u'\uE000', u'z'}));
  EXPECT_EQ(EncodeAnsiBytes(s), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Characters the code page lacks go out as the look-alikes its default
// mapping gives them, the same on every system; the rest as "?".
TEST(ArchiveString, LookAlikesAsTheCodePageWritesThem) {
  // Each case pairs one character with the exact bytes the encoder must produce for it.
  const struct {
    char16_t c;
    std::string bytes;
  } cases[] = {{u'\u00A2', "\x81\x91"}, {u'\u00A3', "\x81\x92"}, {u'\u00AC', "\x81\xCA"}, {u'\u2016', "\x81\x61"},
               {u'\u2212', "\x81\x7C"}, {u'\u301C', "\x81\x60"}, {u'\u00E9', "e"},        {u'\u00C5', "A"},
               {u'\u00A5', "\x5C"},     {u'\u3094', "\x83\x94"}, {u'\u2014', "?"},        {u'\u203E', "?"},
               {u'\u0100', "?"}};
  // Each character is encoded alone and then between a double-byte character and "x". The second
  // check shows that the substitute does not disturb its neighbours.
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeAnsiBytes(JString(1, c.c)), c.bytes) << std::hex << static_cast<int>(c.c);
    EXPECT_EQ(EncodeAnsiBytes(JString(u"\u56F3") + c.c + u"x"), "\x90\x7D" + c.bytes + "x")
        << std::hex << static_cast<int>(c.c);
  }
}
