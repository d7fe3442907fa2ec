// Texts from drawings and file names on their way out of the program: never
// raw control characters on a terminal, always valid UTF-8 in --json, always
// well-formed XML in a picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "jww/document.h"
#include "jww/strings.h"
#include "jww_builder.h"
#include "preview/svg_preview.h"
#include "test_util.h"
#include "trim/paper_frame.h"

namespace fs = std::filesystem;
using testutil::Cli;

namespace {

// An escape sequence that would clear the screen, one that would write the
// clipboard, the bell, a C1 control, DEL and a lone surrogate.
const jww::JString kHostile =
    u"a\x1b[2Jb\x1b]52;c;SGk=\x07"
    u"c\u009b31md\x7f"
    u"e\xD800"
    u"f";

// A UTF-16 drawing whose memo is `memo`.
std::vector<uint8_t> DrawingWithMemo(const jww::JString& memo) {
  fixture::Bytes b;
  fixture::HeaderOptions o;
  o.utf16 = true;
  fixture::Header(b, o);
  fixture::Stream s(b, 600, true);
  s.Count(0);
  s.Count(0);
  jww::TJwwData d;
  EXPECT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  d.Enthd.strMemo = memo;
  d.SetFileOutOption(32);
  std::vector<uint8_t> out;
  EXPECT_TRUE(d.FileOutMemory(out, 600));
  return out;
}

// A path as one argument of the command line.
std::string Quoted(const std::string& path) {
#ifdef _WIN32
  return "\"" + path + "\"";
#else
  return "'" + path + "'";
#endif
}

// A byte that is no line end but moves, clears or rings a terminal.
std::string RawControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F || c1)
      return "byte " + std::to_string(c) + " at " + std::to_string(i);
  }
  return "";
}

}  // namespace

TEST(TextsOut, ControlCharactersNeverReachTheTerminal) {
  testutil::TempDir dir;
  std::vector<std::string> names = {dir.file("memo.jww")};
#ifndef _WIN32
  names.push_back(dir.file("name\x1b[31m\x9b.jww"));  // Windows allows no control in a name
#endif
  for (const std::string& name : names) testutil::WriteFile(name, DrawingWithMemo(kHostile));
  fs::create_directories(dir.file("out"));
  for (const std::string& args :
       {"info " + Quoted(names[0]), "info " + Quoted(names.back()),
        "convert --why --dest " + dir.file("out") + " " + Quoted(names.back()),
        "convert --progress --dest " + dir.file("nonexistent") + " " + Quoted(names.back())}) {
    testutil::CliRun r = Cli(args);
    EXPECT_EQ(RawControl(r.out), "") << args << "\n" << r.out;
    if (args == "info " + Quoted(names[0])) {
      EXPECT_NE(r.out.find("memo: a\\x1b[2Jb\\x1b]52;c;SGk=\\x07c\\x9b31md\\x7fe"), std::string::npos) << r.out;
    }
  }
}

TEST(TextsOut, JsonIsValidUtf8) {
  testutil::TempDir dir;
  std::vector<std::string> names = {dir.file("memo.jww")};
#ifndef _WIN32
  names.push_back(dir.file("\xff\xfe-latin1-\xe9.jww"));  // a name that is not UTF-8
#endif
  for (const std::string& name : names) testutil::WriteFile(name, DrawingWithMemo(kHostile));
  fs::create_directories(dir.file("out"));
  for (const std::string& name : names) {
    for (const std::string& args :
         {"info --json " + Quoted(name), "convert --json --dry-run --dest " + dir.file("out") + " " + Quoted(name)}) {
      testutil::CliRun r = Cli(args);
      EXPECT_TRUE(jww::IsUtf8(r.out)) << args << "\n" << r.out;
      // The memo's lone surrogate, or the name's bytes, as U+FFFD.
      if (args.starts_with("info") || !jww::IsUtf8(name)) {
        EXPECT_NE(r.out.find("\xEF\xBF\xBD"), std::string::npos) << args << "\n" << r.out;
      }
      EXPECT_EQ(RawControl(r.out), "") << args << "\n" << r.out;
    }
  }
}

// Every character XML 1.0 does not allow becomes U+FFFD in the picture.
TEST(TextsOut, ThePictureIsWellFormedXml) {
  testutil::TempDir dir;
  {
    preview::SvgPreview svg(dir.file("p.svg"));
    jww::TJwwData header;
    svg.Start(trim::PaperFrame(3), header);
    jww::TEntJwwMoji m{};
    m.end_x = 10;
    m.dSizeX = m.dSizeY = 2;
    for (const jww::JString& s : {jww::JString(u"lone \xD800 high"), jww::JString(u"lone \xDC00 low"),
                                  jww::JString(u"non \xFFFE \xFFFF chars"), jww::JString(u"pair \xD83D\xDE00 ok")}) {
      m.str = s;
      svg.Element(jww::ElementRef{&m}, false, false);
    }
    jww::TJwwData d;
    svg.Trimmed(d);
    svg.Released();
    ASSERT_TRUE(svg.ok());
  }
  auto b = testutil::ReadFile(dir.file("p.svg"));
  const std::string x(b.begin(), b.end());
  EXPECT_TRUE(jww::IsUtf8(x));
  EXPECT_NE(x.find("lone \xEF\xBF\xBD high"), std::string::npos) << x;
  EXPECT_NE(x.find("lone \xEF\xBF\xBD low"), std::string::npos) << x;
  EXPECT_NE(x.find("non \xEF\xBF\xBD \xEF\xBF\xBD chars"), std::string::npos) << x;
  EXPECT_NE(x.find("pair \xF0\x9F\x98\x80 ok"), std::string::npos) << x;
#ifndef _WIN32
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    testutil::CliRun lint = Cli("--noout '" + dir.file("p.svg") + "'", "xmllint");
    EXPECT_EQ(lint.status, 0) << lint.out;
  }
#endif
}
