// Folders as sources: what a folder stands for, in which order, and where
// the outputs of its files go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drawings.h"
#include "fake_run.h"
#include "platform/file_system.h"
#include "shell/batch_run.h"
#include "shell/pickup.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using shell::NamedFiles;
using shell::ReasonCode;
using testutil::Native;

constexpr bool kWindows = testutil::kDelim == '\\';

fs::path U8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// A small drawing at path, its folders made as needed.
void Put(const std::string& path, const std::vector<uint8_t>& bytes = testutil::PointsDrawing({{0, 0}})) {
  fs::create_directories(U8(path).parent_path());
  std::ofstream f(U8(path), std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The files under a folder, relative and with "/", sorted.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(U8(folder)))
    if (e.is_regular_file()) {
      const std::u8string rel = fs::relative(e.path(), U8(folder)).generic_u8string();
      r.emplace_back(rel.begin(), rel.end());
    }
  std::sort(r.begin(), r.end());
  return r;
}

class Folders : public ::testing::Test {
 protected:
  std::string F(const std::string& rel) const { return dir.file(rel); }
  // The run's files, relative to the scratch folder, with "/".
  std::vector<std::string> Relative(const std::vector<shell::Source>& files) const {
    std::vector<std::string> r;
    for (const auto& s : files) {
      std::string p = s.path.substr(dir.path().size() + 1);
      for (char& c : p)
        if (c == '\\') c = '/';
      r.push_back(p);
    }
    return r;
  }
  testutil::TempDir dir;
};

// Files of a folder before its subfolders, each by name (case-blind on
// Windows, by bytes on POSIX); only ".jww" in any case; links to folders
// and this program's temporary outputs left alone.
TEST_F(Folders, ATreeInItsOrder) {
  for (const char* f : {"現場/B.jww", "現場/a.jww", "現場/z/c.Jww", "現場/平面図/d.jww", "現場/平面図/深い/e.JWW",
                        "現場/notes.txt", "現場/.orvantis-12-34.tmp", "現場/empty.jww.bak"})
    Put(F(f));
  fs::create_directories(U8(F("現場/空")));
  std::error_code ec;
  fs::create_directory_symlink(U8(F("現場/z")), U8(F("現場/link")), ec);
  const bool linked = !ec;

  shell::Pickup p;
  shell::PickupFolder(F("現場"), p);
  const std::vector<std::string> top = kWindows ? std::vector<std::string>{"現場/a.jww", "現場/B.jww"}
                                                : std::vector<std::string>{"現場/B.jww", "現場/a.jww"};
  std::vector<std::string> want = top;
  for (const char* f : {"現場/z/c.Jww", "現場/平面図/d.jww", "現場/平面図/深い/e.JWW"}) want.push_back(f);
  EXPECT_EQ(Relative(p.files), want) << (linked ? "with a link" : "no link could be made here");
  EXPECT_TRUE(p.skipped.empty());
  // Each file knows its folder given and its place below it.
  ASSERT_EQ(p.files.size(), 5u);
  EXPECT_EQ(p.files[0].root, platform::RealFolderPath(F("現場")));
  EXPECT_EQ(p.files[0].below, "");
  EXPECT_EQ(p.files[4].below, Native("平面図/深い/"));
  EXPECT_EQ(shell::PlaceOf(p.files[4]), Native("現場/平面図/深い/"));
  EXPECT_EQ(shell::PlaceOf({F("x.jww"), "", ""}), "");
}

// Named items: a drawing, a folder, and what is neither. The window takes
// only drawings and folders and says why it passes over the rest; the
// command line tries every file named.
TEST_F(Folders, NamedItems) {
  Put(F("plan.jww"));
  Put(F("tree/a.jww"));
  Put(F("notes.txt"));
  fs::create_directories(U8(F("nothing/inside")));
  Put(F("nothing/inside/readme.txt"));
  const std::vector<std::string> items = {F("notes.txt"), F("tree"), F("missing.jww"), F("plan.jww"), F("nothing")};

  const shell::Pickup window = shell::PickupItems(items, NamedFiles::kJwwOnly);
  EXPECT_EQ(Relative(window.files), (std::vector<std::string>{"tree/a.jww", "plan.jww"}));
  ASSERT_EQ(window.skipped.size(), 3u);
  const struct {
    std::string path;
    ReasonCode why;
  } skips[] = {{F("notes.txt"), ReasonCode::kSkippedNotJww},
               {F("missing.jww"), ReasonCode::kSkippedMissing},
               {F("nothing"), ReasonCode::kSkippedNoJww}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(window.skipped[i].path, skips[i].path);
    EXPECT_EQ(window.skipped[i].why.code, skips[i].why) << i;
  }
  EXPECT_EQ(jww::ToUtf8(shell::SkipLine(window.skipped[0])),
            F("notes.txt") + "\u3000…… スキップ（JWWファイルでもフォルダでもありません）");

  const shell::Pickup cli = shell::PickupItems(items, NamedFiles::kAsNamed);
  EXPECT_EQ(Relative(cli.files), (std::vector<std::string>{"notes.txt", "tree/a.jww", "missing.jww", "plan.jww"}));
  ASSERT_EQ(cli.skipped.size(), 1u);
  EXPECT_EQ(cli.skipped[0].why.code, ReasonCode::kSkippedNoJww);
}

// Outputs keep the tree below the folder's own name; folders are made as
// needed, an existing one is used as it is and its taken names get "~n";
// the same names from two trees do not meet; -j 2 does what -j 1 does.
TEST_F(Folders, OutputsKeepTheTree) {
  for (const char* f : {"one/現場/x/p.jww", "one/現場/q.jww", "two/現場/x/p.jww", "A/x/p.jww", "B/x/p.jww"})
    Put(F(f));
  Put(F("out1/現場/q.jww"), {'t', 'a', 'k', 'e', 'n'});  // an earlier file, never replaced
  Put(F("out2/現場/q.jww"), {'t', 'a', 'k', 'e', 'n'});
  std::vector<std::string> logs[2];
  for (int jobs : {1, 2}) {
    const std::string out = F("out" + std::to_string(jobs));
    testutil::FakeRun run;
    run.choice = shell::DestinationChoice::kFixedFolder;
    run.fixedFolder = out;
    jww::TJwwData doc;
    shell::RunOptions options;
    options.jobs = jobs;
    const shell::Pickup p =
        shell::PickupItems({F("one/現場"), F("two/現場"), F("A"), F("B")}, NamedFiles::kJwwOnly);
    const shell::RunSummary sum = shell::RunProc(doc, p, run, run, options);
    EXPECT_EQ(sum.converted, 5) << jobs;
    EXPECT_EQ(Tree(out), (std::vector<std::string>{"A/x/p.jww", "B/x/p.jww", "現場/q.jww", "現場/q~1.jww",
                                                   "現場/x/p.jww", "現場/x/p~1.jww"}))
        << jobs;
    EXPECT_EQ(fs::file_size(U8(Native(out + "/現場/q.jww"))), 5u);
    for (std::string line : run.Log()) {
      if (const size_t at = line.find(out); at != std::string::npos) line.replace(at, out.size(), "OUT");
      logs[jobs - 1].push_back(line);
    }
  }
  EXPECT_EQ(logs[0], logs[1]);
  ASSERT_EQ(logs[0].size(), 15u);
  EXPECT_EQ(logs[0][0], F("one/現場/q.jww"));
  EXPECT_EQ(logs[0][1], "→ " + Native("OUT/現場/q~1.jww"));
}

// Beside each source, as for files: the tree is the sources' own.
TEST_F(Folders, SameFolderWritesBesideEachSource) {
  Put(F("現場/平面図/p.jww"));
  testutil::FakeRun run;
  run.choice = shell::DestinationChoice::kSameFolder;
  jww::TJwwData doc;
  shell::RunProc(doc, shell::PickupItems({F("現場")}, NamedFiles::kJwwOnly), run, run);
  EXPECT_EQ(Tree(F("現場")), (std::vector<std::string>{"平面図/p.jww", "平面図/p~1.jww"}));
}

// A destination inside the folder given, or the folder itself: its part of
// the tree (earlier outputs) is left out with one line.
TEST_F(Folders, TheDestinationsPartOfTheTreeIsLeftOut) {
  Put(F("現場/a.jww"));
  Put(F("現場/out/現場/a.jww"));  // an earlier run's output
  Put(F("現場/out/b.jww"));       // a file converted on its own earlier
  Put(F("現場/outside/c.jww"));   // a name that only begins like the destination's
  const struct {
    const char* dest;
    std::vector<std::string> converted;
    std::string skipped;
  } cases[] = {
      {"現場/out", {"現場/a.jww", "現場/outside/c.jww"}, "現場/out"},
      {"現場/out/現場", {"現場/a.jww", "現場/out/b.jww", "現場/outside/c.jww"}, "現場/out/現場"},
      {"現場", {}, "現場"},
  };
  for (const auto& c : cases) {
    testutil::FakeRun run;
    run.choice = shell::DestinationChoice::kFixedFolder;
    run.fixedFolder = F(c.dest);
    shell::RunOptions options;
    options.conversion.write = false;
    jww::TJwwData doc;
    const shell::RunSummary sum =
        shell::RunProc(doc, shell::PickupItems({F("現場")}, NamedFiles::kJwwOnly), run, run, options);
    std::vector<std::string> converted;
    for (const auto& f : run.files) converted.push_back(f.source);
    std::vector<std::string> want;
    for (const auto& f : c.converted) want.push_back(F(f));
    EXPECT_EQ(converted, want) << c.dest;
    EXPECT_EQ(sum.skipped, 1) << c.dest;
    ASSERT_FALSE(run.Log().empty());
    EXPECT_EQ(run.Log()[0], F(c.skipped) + "\u3000…… スキップ（保存先のフォルダです）") << c.dest;
  }
}

// Nothing to convert: the lines of what was passed over are the log, and
// no destination is asked for or saved.
TEST_F(Folders, OnlyItemsPassedOverStartNoRun) {
  Put(F("notes.txt"));
  fs::create_directories(U8(F("empty")));
  testutil::FakeRun run;
  run.choice = shell::DestinationChoice::kAskFolder;
  jww::TJwwData doc;
  const shell::RunSummary sum =
      shell::RunProc(doc, shell::PickupItems({F("notes.txt"), F("empty")}, NamedFiles::kJwwOnly), run, run);
  EXPECT_FALSE(sum.started);
  EXPECT_EQ(sum.skipped, 2);
  EXPECT_EQ(run.events, (std::vector<std::string>{
                            "clear", "log:" + F("notes.txt") + "\u3000…… スキップ（JWWファイルでもフォルダでもありません）",
                            "log:" + F("empty") + "\u3000…… スキップ（JWWファイルがありません）", "status:", "page"}));
  // And nothing at all: nothing happens.
  testutil::FakeRun quiet;
  shell::RunProc(doc, shell::Pickup{}, quiet, quiet);
  EXPECT_TRUE(quiet.events.empty());
}

}  // namespace
