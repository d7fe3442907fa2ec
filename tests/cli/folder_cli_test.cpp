// Folders and wildcards on the command line: a folder stands for the
// drawings under it, their outputs keep the tree, and on Windows the
// program expands "*" and "?" itself (a POSIX shell already has).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/wildcards.h"
#include "cli_run.h"
#include "drawings.h"
#include "jww/strings.h"
#include "platform/name_order.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testutil::Cli;
using testutil::Native;

constexpr bool kWindows = testutil::kDelim == '\\';

fs::path U8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void Put(const std::string& path) {
  fs::create_directories(U8(path).parent_path());
  const auto bytes = testutil::PointsDrawing({{0, 0}});
  std::ofstream f(U8(path), std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Wildcards, Matching) {
  const struct {
    const char16_t* name;
    const char16_t* pattern;
    bool matches;
  } cases[] = {
      {u"plan.jww", u"*.jww", true},  {u"plan.jww", u"*", true},        {u"plan.jww", u"p?an.*", true},
      {u"plan.jww", u"*.jw", false},  {u"plan.jww", u"?", false},       {u"", u"*", true},
      {u"a.b.jww", u"*.*.jww", true}, {u"aaab", u"*a*b", true},         {u"aaac", u"*a*b", false},
      {u"図面1.jww", u"図面?.jww", true}, {u"図面12.jww", u"図面?.jww", false}, {u"x", u"**x**", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cli::MatchesWildcard(c.name, c.pattern), c.matches) << jww::ToUtf8(c.name) << " " << jww::ToUtf8(c.pattern);
}

// The matches in name order; a pattern that matches nothing, or a wildcard
// in a folder's name, is an error naming it.
TEST(Wildcards, Expansion) {
  testutil::TempDir dir;
  for (const char* f : {"図面b.JWW", "図面A.jww", "other.txt"}) Put(dir.file(f));
  std::vector<std::string> args = {dir.file("図面*.jww"), "plain", dir.file("*.txt")};
  std::string error;
  ASSERT_TRUE(cli::ExpandWildcards(args, &error)) << error;
  // Case-blind on Windows: "図面*.jww" also takes "図面b.JWW".
  std::vector<std::string> want = {dir.file("図面A.jww")};
  if (kWindows) want.push_back(dir.file("図面b.JWW"));
  want.push_back("plain");
  want.push_back(dir.file("other.txt"));
  EXPECT_EQ(args, want);
  for (const std::string& bad : {dir.file("zz*.jww"), dir.file("d*/a.jww")}) {
    std::vector<std::string> one = {bad};
    EXPECT_FALSE(cli::ExpandWildcards(one, &error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

// A Japanese tree through the program: outputs under DEST/現場/..., a
// folder without drawings skipped with its line (and why, with --why),
// --json naming each output with its folders.
TEST(FolderCli, ATreeConverted) {
  testutil::TempDir dir;
  for (const char* f : {"現場/平面図/1階.jww", "現場/立面図/北.JWW", "現場/notes.txt"}) Put(dir.file(f));
  fs::create_directories(U8(dir.file("空")));
  fs::create_directories(U8(dir.file("out")));
  const auto r = Cli("convert --why --dest " + dir.file("out") + " " + dir.file("現場") + " " + dir.file("空"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(U8(dir.file("out/現場/平面図/1階.jww")))) << r.out;
  EXPECT_TRUE(fs::exists(U8(dir.file("out/現場/立面図/北.JWW")))) << r.out;
  EXPECT_EQ(Count(r.out, "変換完了"), 2u) << r.out;
  EXPECT_EQ(Count(r.out, dir.file("空") + "\u3000…… スキップ（JWWファイルがありません）"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "skipped: no JWW file in this folder or below it"), 1u) << r.out;

  const auto json = Cli("convert --dry-run --json --dest " + dir.file("out") + " " + dir.file("現場"));
  EXPECT_EQ(json.status, 0) << json.out;
  std::string out1 = dir.file("out/現場/平面図/1階~1.jww");
  std::string escaped;
  for (char ch : out1) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  EXPECT_EQ(Count(json.out, "\"output\":\"" + escaped + "\""), 1u) << json.out;
  // Only a folder without drawings: nothing is converted.
  EXPECT_EQ(Cli("convert --dest " + dir.file("out") + " " + dir.file("空")).status, 1);
}

// Patterns through the program: the Windows command prompt leaves them to
// it, a POSIX shell expands them before; either way the same files.
TEST(FolderCli, WildcardsOnTheCommandLine) {
  testutil::TempDir dir;
  for (const char* f : {"図面A.jww", "図面B.jww", "現場/c.jww"}) Put(dir.file(f));
  const auto r = Cli("convert --dry-run " + dir.file("図面?.jww") + " " + dir.file("現*"));
  EXPECT_EQ(r.status, 0) << r.out;
  const size_t a = r.out.find(dir.file("図面A.jww")), b = r.out.find(dir.file("図面B.jww")),
               c = r.out.find(dir.file("現場/c.jww"));
  EXPECT_TRUE(a < b && b < c && c != std::string::npos) << r.out;
  if (kWindows) {
    const auto none = Cli("convert --dry-run " + dir.file("zz*.jww"));
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.out.find("no file matches " + dir.file("zz*.jww")), std::string::npos) << none.out;
  }
}

}  // namespace
