#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "jww/document.h"
#include "image_folder.h"
#include "jww/strings.h"
#include "fixture_names.h"
#include "shell/batch_run.h"
#include "shell/output_naming.h"
#include "drawings.h"
#include "failing_file_system.h"
#include "fake_run.h"
#include "test_util.h"

TEST(OutputNaming, BranchNumbers) {
  testutil::TempDir dir;
  auto p = [&](const char* n) { return dir.file(n); };
  EXPECT_EQ(shell::MakeUniqueFileName(p("plan.JWW")), p("plan.JWW"));
  testutil::WriteFile(p("plan.JWW"), {1});
  EXPECT_EQ(shell::MakeUniqueFileName(p("plan.JWW")), p("plan~1.jww"));
  testutil::WriteFile(p("plan~1.jww"), {1});
  EXPECT_EQ(shell::MakeUniqueFileName(p("plan.JWW")), p("plan~2.jww"));
  EXPECT_EQ(shell::MakeUniqueFileName(p("plan~1.jww")), p("plan~1~1.jww"));
  testutil::WriteFile(p("a.b.jww"), {1});
  EXPECT_EQ(shell::MakeUniqueFileName(p("a.b.jww")), p("a.b~1.jww"));
}

// The run's names: the folder read once, names given by the run noted, and
// a name another program took after the folder was read found on the disk.
TEST(OutputNaming, ARunsNamesFollowTheSameRule) {
  testutil::TempDir dir;
  auto p = [&](const char* n) { return dir.file(n); };
  testutil::WriteFile(p("plan.jww"), {1});
  shell::OutputNames names;
  EXPECT_EQ(names.Unique(p("plan.jww")), p("plan~1.jww"));
  EXPECT_EQ(names.Unique(p("plan.jww")), p("plan~1.jww"));  // nothing written under it yet
  names.Take(p("plan~1.jww"));
  testutil::WriteFile(p("plan~2.jww"), {1});  // another program, after the folder was read
  EXPECT_EQ(names.Unique(p("plan.jww")), p("plan~3.jww"));
  EXPECT_EQ(names.Unique(p("free.jww")), p("free.jww"));
  EXPECT_EQ(names.Unique(p("plan~1.jww")), p("plan~1~1.jww"));
  // The same answers as the name-by-name search of the disk.
  testutil::WriteFile(p("plan~1.jww"), {1});
  testutil::WriteFile(p("plan~3.jww"), {1});
  EXPECT_EQ(names.Unique(p("plan.jww")), shell::MakeUniqueFileName(p("plan.jww")));
}

// Branch numbers run from 1 to 99999; with every one taken there is no name.
TEST(OutputNaming, BranchNumbersEndAt99999) {
  struct EveryNameTaken : testutil::FailingFileSystem {
    EveryNameTaken() : FailingFileSystem(SIZE_MAX) {}
    bool EntryExists(const std::string& p) override {
      last = p;
      return true;
    }
    std::string last;
  } disk;
  const std::string wanted = testutil::Native("/d/plan.jww");
  EXPECT_EQ(shell::MakeUniqueFileName(wanted), "");
  EXPECT_EQ(disk.last, testutil::Native("/d/plan~99999.jww"));
  shell::OutputNames names;
  EXPECT_EQ(names.Unique(wanted), "");
  EXPECT_EQ(disk.last, testutil::Native("/d/plan~99999.jww"));
}

TEST(OutputNaming, PathHelpers) {
  EXPECT_EQ(shell::LowerExt("/x.y/PLAN.JwW"), ".jww");
  EXPECT_EQ(shell::LowerExt("/x.y/plan"), "");
  const std::string delim(1, testutil::kDelim);
  EXPECT_EQ(shell::AddPathDelim("/a/"), "/a/");
  EXPECT_EQ(shell::AddPathDelim("/a"), "/a" + delim);
  EXPECT_EQ(shell::AddPathDelim(""), delim);
  // Windows takes both delimiters; on POSIX a backslash belongs to the name.
  const bool win = testutil::kDelim == '\\';
  EXPECT_EQ(shell::AddPathDelim("C:\\a\\"), win ? "C:\\a\\" : "C:\\a\\/");
  const struct {
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {{"/d/x\\plan.jww", "plan.jww", ".jww"}, {"/d/y\\.jww", ".jww", ".jww"}, {"/d/a\\b", "b", ""}};
  for (const auto& c : cases) {
    const std::string name = win ? c.name : shell::FileNamePart(c.path);
    EXPECT_EQ(shell::FileNamePart(c.path), win ? c.name : std::string(c.path).substr(3)) << c.path;
    EXPECT_EQ(shell::FolderPart(c.path),
              win ? std::string(c.path).substr(0, std::string(c.path).size() - name.size()) : "/d/")
        << c.path;
    EXPECT_EQ(shell::LowerExt(c.path), c.ext) << c.path;
  }
}

using testutil::PointsDrawing;

TEST(RunProc1, InsideOnlyDrawingComesBackIdentical) {
  testutil::TempDir dir;
  for (int ver : {420, 600, 700}) {
    auto bytes = PointsDrawing({{0, 0}, {100, -100}, {-209, 148}}, ver);
    std::string src = dir.file("in" + std::to_string(ver) + ".jww");
    std::string dst = dir.file("out" + std::to_string(ver) + ".jww");
    testutil::WriteFile(src, bytes);
    TJwwData doc;
    doc.BindImageFolder = testutil::ImageFolder(dir.path() + "/");
    EXPECT_EQ(shell::RunProc1(doc, src, dst, nullptr), JString(shell::kConverted));
    EXPECT_EQ(testutil::ReadFile(dst), bytes) << ver;
  }
}

TEST(RunProc1, OutsideElementsAreGoneTheRestKeepsItsOrder) {
  testutil::TempDir dir;
  std::string src = dir.file("in.jww"), dst = dir.file("out.jww");
  testutil::WriteFile(src, PointsDrawing({{1, 1}, {500, 0}, {2, 2}, {0, -500}, {3, 3}}));
  TJwwData doc;
  ASSERT_EQ(shell::RunProc1(doc, src, dst, nullptr), JString(shell::kConverted));
  EXPECT_EQ(doc.EntTenN, 0);  // emptied after the file
  TJwwData r;
  ASSERT_TRUE(r.FileIn(dst));
  ASSERT_EQ(r.EntTenN, 3);
  EXPECT_EQ(r.EntTen[0].start_x, 1.0);
  EXPECT_EQ(r.EntTen[1].start_x, 2.0);
  EXPECT_EQ(r.EntTen[2].start_x, 3.0);
}

TEST(RunProc1, FailuresWriteNothing) {
  testutil::TempDir dir;
  TJwwData doc;
  testutil::WriteFile(dir.file("junk.jww"), {1, 2, 3});
  EXPECT_EQ(shell::RunProc1(doc, dir.file("junk.jww"), dir.file("o1.jww"), nullptr), JString(shell::kFailed));
  EXPECT_FALSE(fs::exists(dir.file("o1.jww")));
  testutil::WriteFile(dir.file("good.txt"), PointsDrawing({{0, 0}}));
  EXPECT_EQ(shell::RunProc1(doc, dir.file("good.txt"), dir.file("o2.jww"), nullptr), JString(shell::kFailed));
  EXPECT_FALSE(fs::exists(dir.file("o2.jww")));
  // A destination that appeared meanwhile is neither replaced nor deleted:
  // the output takes the next free branch number.
  testutil::WriteFile(dir.file("good.jww"), PointsDrawing({{0, 0}}));
  testutil::WriteFile(dir.file("taken.jww"), {9});
  shell::FileOutcome o;
  EXPECT_EQ(shell::RunProc1(doc, dir.file("good.jww"), dir.file("taken.jww"), nullptr, &o), JString(shell::kConverted));
  EXPECT_EQ(testutil::ReadFile(dir.file("taken.jww")), (std::vector<uint8_t>{9}));
  EXPECT_EQ(o.written, dir.file("taken~1.jww"));
  EXPECT_EQ(testutil::ReadFile(dir.file("taken~1.jww")), PointsDrawing({{0, 0}}));
  // Nothing but the sources and outputs: no temporary file is left.
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) n += e.path().filename().string()[0] == '.';
  EXPECT_EQ(n, 0u);
}

namespace {

// Folders of one scripted run: sources in a/ and b/, destinations elsewhere.
struct RunFolders {
  testutil::TempDir dir;
  RunFolders() {
    for (const char* f : {"a", "b", "out", "desk", "docs", "picked"}) fs::create_directories(dir.file(f));
    testutil::WriteFile(dir.file("a/plan.jww"), PointsDrawing({{0, 0}}));
    testutil::WriteFile(dir.file("b/plan.jww"), PointsDrawing({{1, 1}}));
  }
  std::string f(const std::string& name) const { return dir.file(name); }
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(f(folder))) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
};

using Strings = std::vector<std::string>;

}  // namespace

TEST(RunProc, DestinationChoice) {
  struct Case {
    const char* name;
    std::function<void(testutil::FakeRun&, const RunFolders&)> setUp;
    const char* folder;   // where plan.jww must land; nullptr: the run must not start
    const char* message;  // start of the message shown, if any
  };
  using Choice = shell::DestinationChoice;
  auto only = [](Choice k) { return [k](testutil::FakeRun& h, const RunFolders&) { h.choice = k; }; };
  const Case cases[] = {
      {"desktop", only(Choice::kDesktop), "desk", nullptr},
      {"documents", only(Choice::kDocuments), "docs", nullptr},
      {"fixed folder",
       [&](testutil::FakeRun& h, const RunFolders& r) {
         only(Choice::kFixedFolder)(h, r);
         h.fixedFolder = r.f("out");  // no trailing delimiter: one is added
       },
       "out", nullptr},
      {"fixed folder missing",
       [&](testutil::FakeRun& h, const RunFolders& r) {
         only(Choice::kFixedFolder)(h, r);
         h.fixedFolder = r.f("nowhere");
       },
       nullptr, "指定したフォルダが見つかりません。\r\n"},
      {"fixed folder left blank is no folder, not the root",
       [&](testutil::FakeRun& h, const RunFolders& r) {
         only(Choice::kFixedFolder)(h, r);
         h.fixedFolder.clear();
       },
       nullptr, "指定したフォルダが見つかりません。\r\n"},
      {"ask each time",
       [&](testutil::FakeRun& h, const RunFolders& r) {
         only(Choice::kAskFolder)(h, r);
         h.askChooses = r.f("picked/");
       },
       "picked", nullptr},
      {"folder dialog cancelled",
       [&](testutil::FakeRun& h, const RunFolders& r) {
         only(Choice::kAskFolder)(h, r);
         h.askAccepts = false;
       },
       nullptr, nullptr},
      {"no desktop folder",
       [&](testutil::FakeRun& h, const RunFolders& r) {
         only(Choice::kDesktop)(h, r);
         h.desktop = "";
       },
       nullptr, "デスクトップフォルダが見つかりません。"},
      {"no documents folder",
       [&](testutil::FakeRun& h, const RunFolders& r) {
         only(Choice::kDocuments)(h, r);
         h.documents = "";
       },
       nullptr, "マイドキュメントフォルダが見つかりません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolders r;
    testutil::FakeRun h;
    h.desktop = r.f("desk");
    h.documents = r.f("docs");
    c.setUp(h, r);
    TJwwData doc;
    shell::RunSummary sum = h.Run(doc, {r.f("a/plan.jww")});
    Strings messages = h.Only("message:");
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].starts_with(c.message)) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty());
    }
    if (!c.folder) {
      // A run that cannot settle its destination changes nothing at all.
      EXPECT_FALSE(sum.started);
      for (const auto& e : h.events) EXPECT_TRUE(e.starts_with("message:") || e == "browse") << e;
      for (const char* f : {"out", "desk", "docs", "picked"}) EXPECT_TRUE(r.FilesIn(f).empty()) << f;
      EXPECT_EQ(r.FilesIn("a"), Strings{"plan.jww"});
      continue;
    }
    EXPECT_TRUE(sum.started);
    EXPECT_EQ(sum.converted, 1);
    EXPECT_EQ(r.FilesIn(c.folder), Strings{"plan.jww"});
    EXPECT_EQ(h.Log()[1], "→ " + jww::ToUtf8(FromUtf8(shell::AddPathDelim(r.f(c.folder)))) + "plan.jww");
  }
}

// The settings' five options name the destination as the first of the
// first four that is checked; none of them asks.
TEST(RunProc, TheSettingsChoice) {
  using Choice = shell::DestinationChoice;
  const struct {
    std::array<bool, 5> checked;
    Choice choice;
  } cases[] = {
      {{true, false, false, false, false}, Choice::kDesktop},
      {{false, true, false, false, false}, Choice::kDocuments},
      {{false, false, true, false, false}, Choice::kSameFolder},
      {{false, false, false, true, false}, Choice::kFixedFolder},
      {{false, false, false, false, true}, Choice::kAskFolder},
      {{false, false, false, false, false}, Choice::kAskFolder},
      {{false, true, false, true, true}, Choice::kDocuments},
  };
  for (const auto& c : cases) {
    shell::DatSettings s;
    s.Fl = c.checked;
    EXPECT_EQ(shell::ChoiceOf(s), c.choice);
  }
}

// Only a dry run goes without a destination; a run that would write with
// none does not start.
TEST(RunProc, NoDestinationOnlyForADryRun) {
  for (bool write : {false, true}) {
    RunFolders r;
    testutil::FakeRun h;
    h.choice = shell::DestinationChoice::kNone;
    TJwwData doc;
    shell::RunOptions o;
    o.conversion.write = write;
    const shell::RunSummary sum = h.Run(doc, {r.f("a/plan.jww")}, o);
    EXPECT_EQ(sum.started, !write);
    if (write) {
      EXPECT_TRUE(h.events.empty());
      continue;
    }
    EXPECT_EQ(sum.converted, 1);
    EXPECT_EQ(h.Log(), (Strings{r.f("a/plan.jww"), "→ （保存先なし）", "\u3000…… 変換完了"}));
    EXPECT_EQ(r.FilesIn("a"), Strings{"plan.jww"});
  }
}

TEST(RunProc, LogStatusAndSettingsInTheirOrder) {
  RunFolders r;
  testutil::FakeRun h;
  h.choice = shell::DestinationChoice::kFixedFolder;
  h.fixedFolder = r.f("out/");
  TJwwData doc;
  shell::RunSummary sum = h.Run(doc, {r.f("a/plan.jww"), r.f("b/plan.jww")});
  EXPECT_EQ(sum.converted, 2);
  // Same names from two folders: the second gets the first branch number.
  EXPECT_EQ(r.FilesIn("out"), (Strings{"plan.jww", "plan~1.jww"}));
  std::string a = r.f("a/plan.jww"), b = r.f("b/plan.jww"), o1 = r.f("out/plan.jww"), o2 = r.f("out/plan~1.jww");
  // The arrow line follows the conversion: it names the file written.
  Strings expected = {"save", "clear", "log:" + a, "status:ファイル保存中です\u3000" + a + " → " + o1};
  Strings got(h.events.begin(), h.events.begin() + static_cast<long>(expected.size()));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(h.Log(), (Strings{a, "→ " + o1, "\u3000…… 変換完了", b, "→ " + o2, "\u3000…… 変換完了"}));
  // The status ends empty and the log page comes last.
  ASSERT_GE(h.events.size(), 2u);
  EXPECT_EQ(h.events[h.events.size() - 2], "status:");
  EXPECT_EQ(h.events.back(), "page");
  EXPECT_EQ(h.Only("save").size(), 1u);
}

TEST(RunProc, NamesNeverReplaceAFile) {
  RunFolders r;
  fs::create_directories(r.f("c"));  // names differing in case only are one file on Windows
  testutil::WriteFile(r.f("c/PLAN.JWW"), PointsDrawing({{0, 0}}));
  testutil::FakeRun h;
  h.choice = shell::DestinationChoice::kSameFolder;  // beside each source
  TJwwData doc;
  h.Run(doc, {r.f("a/plan.jww"), r.f("c/PLAN.JWW"), r.f("a/plan.jww")});
  EXPECT_EQ(r.FilesIn("a"), (Strings{"plan.jww", "plan~1.jww", "plan~2.jww"}));
  EXPECT_EQ(r.FilesIn("c"), (Strings{"PLAN.JWW", "PLAN~1.jww"}));
  EXPECT_EQ(testutil::ReadFile(r.f("a/plan.jww")), PointsDrawing({{0, 0}}));
}

TEST(RunProc, EscapeStopsBeforeTheNextFile) {
  for (int from : {0, 1}) {
    RunFolders r;
    testutil::FakeRun h;
    h.choice = shell::DestinationChoice::kFixedFolder;
    h.fixedFolder = r.f("out");
    h.stopFromPoll = from;
    TJwwData doc;
    shell::RunSummary sum = h.Run(doc, {r.f("a/plan.jww"), r.f("b/plan.jww")});
    EXPECT_TRUE(sum.stopped);
    EXPECT_EQ(sum.converted, from);
    EXPECT_EQ(r.FilesIn("out").size(), static_cast<size_t>(from));
    EXPECT_EQ(h.Log().back(), "[ESC]を押しましたので中断します。");
    EXPECT_EQ(h.Log().size(), static_cast<size_t>(3 * from + 1));
    EXPECT_EQ(h.events.front(), "save");  // the run had started
    EXPECT_EQ(h.events[h.events.size() - 2], "status:");
    EXPECT_EQ(h.events.back(), "page");
  }
}

// Several at once: a stop lets the files already in progress finish, whole
// and named in list order, starts no other, and leaves no temporary output
// and no worker folder behind.
TEST(RunProc, SeveralAtOnceAStopLetsTheFilesInProgressFinish) {
  RunFolders r;
  fs::create_directories(r.f("images"));
  std::vector<std::string> list;
  const auto big = testutil::ManyPointsDrawing(50000);
  for (int i = 0; i < 8; ++i) {
    list.push_back(r.f("a/p" + std::to_string(i) + ".jww"));
    testutil::WriteFile(list.back(), big);
  }
  testutil::FakeRun h;
  h.choice = shell::DestinationChoice::kFixedFolder;
  h.fixedFolder = r.f("out");
  h.stopFromPoll = 1;  // seen when the second file's turn comes
  TJwwData doc;
  doc.BindImageFolder = testutil::ImageFolder(r.f("images"));
  shell::RunOptions two;
  two.jobs = 2;
  shell::RunSummary sum = h.Run(doc, list, two);
  EXPECT_TRUE(sum.stopped);
  EXPECT_GE(sum.converted, 1);
  EXPECT_LE(sum.converted, 5);  // the first file, and at most 2 x 2 ahead of its turn
  const Strings outputs = r.FilesIn("out");
  ASSERT_EQ(outputs.size(), static_cast<size_t>(sum.converted));
  for (int i = 0; i < sum.converted; ++i) {
    EXPECT_EQ(outputs[static_cast<size_t>(i)], "p" + std::to_string(i) + ".jww");
    EXPECT_TRUE(testutil::ReadFile(r.f("out/" + outputs[static_cast<size_t>(i)])) == big);
  }
  EXPECT_EQ(h.Log().size(), static_cast<size_t>(3 * sum.converted + 1));
  EXPECT_EQ(h.Log().back(), "[ESC]を押しましたので中断します。");
  EXPECT_EQ(h.events.back(), "page");
  EXPECT_TRUE(r.FilesIn("images").empty());
}

TEST(RunProc, EmptyListDoesNothing) {
  testutil::FakeRun h;
  TJwwData doc;
  EXPECT_FALSE(h.Run(doc, {}).started);
  EXPECT_TRUE(h.events.empty());
}

TEST(RunProc, FailedAndDamagedSourcesSayWhy) {
  RunFolders r;
  testutil::WriteFile(r.f("a/notes.jww"), {'h', 'e', 'l', 'l', 'o'});
  testutil::WriteFile(r.f("a/notes.txt"), PointsDrawing({{0, 0}}));
  auto cut = PointsDrawing({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  cut.resize(cut.size() - 20);  // passes the check, fails while being read
  testutil::WriteFile(r.f("a/cut.jww"), cut);
  testutil::FakeRun h;
  h.choice = shell::DestinationChoice::kFixedFolder;
  h.fixedFolder = r.f("out");
  TJwwData doc;
  shell::RunSummary sum = h.Run(doc, {r.f("a/notes.jww"), r.f("a/notes.txt"), r.f("a/cut.jww"), r.f("a/missing.jww")});
  EXPECT_EQ(sum.failed, 3);
  EXPECT_EQ(sum.converted, 1);
  EXPECT_EQ(sum.salvaged, 1);
  // Nothing is left behind for a failed file; the damaged one is saved.
  EXPECT_EQ(r.FilesIn("out"), Strings{"cut.jww"});
  // Each failure's reason in Japanese on the line after its result word.
  EXPECT_EQ(h.Log(), (Strings{r.f("a/notes.jww"), "→ " + r.f("out/notes.jww"), "\u3000…… 変換失敗",
                              "\u3000※JWWファイルではありません（先頭に「JwwData.」がありません）",
                              r.f("a/notes.txt"), "→ " + r.f("out/notes.txt"), "\u3000…… 変換失敗",
                              "\u3000※JWWファイルではありません（拡張子が .jww ではありません）",
                              r.f("a/cut.jww"), "→ " + r.f("out/cut.jww"), "\u3000…… 変換完了",
                              "\u3000※元のファイルが壊れていたため、読み込めた部分だけを保存しました",
                              r.f("a/missing.jww"), "→ " + r.f("out/missing.jww"), "\u3000…… 変換失敗",
                              "\u3000※ファイルが見つかりません"}));
  Strings why = h.Only("why:");
  ASSERT_EQ(why.size(), 4u);
  EXPECT_NE(why[0].find("not a JWW file"), std::string::npos) << why[0];
  EXPECT_NE(why[1].find("not a .jww file"), std::string::npos) << why[1];
  EXPECT_NE(why[2].find("damaged"), std::string::npos) << why[2];
  EXPECT_NE(why[3].find("not found"), std::string::npos) << why[3];
}
