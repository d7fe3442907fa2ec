// The convert command as a user runs it: options, the settings it reads,
// reasons for failures, and Ctrl-C between files.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>

#include "cli_run.h"
#include "drawings.h"
#include "sample_drawing.h"
#include "test_util.h"

namespace fs = std::filesystem;
using testutil::Cli;
using testutil::CliRun;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A copy of the program in its own folder, with a settings file beside it.
std::string ProgramWithSettings(const testutil::TempDir& dir, const std::string& settings) {
  fs::create_directories(dir.file("bin"));
  std::string program = dir.file("bin/orvantis-cli") + testutil::kExe;
  fs::copy_file(ORVANTIS_CLI, program);
  testutil::WriteFile(dir.file("bin/orvantis.dat"), std::vector<uint8_t>(settings.begin(), settings.end()));
  return program;
}

std::string SettingsWithOption(int k) {
  std::string t = "50\r\n50\r\n480\r\n480\r\n";
  for (int i = 0; i < 5; ++i) t += (i == k ? "1\r\n" : "0\r\n");
  return t + "\r\n\r\n\r\n1\r\nWindows\r\n";
}

}  // namespace

TEST(ConvertCli, Usage) {
  struct Case {
    const char* args;
    int status;
    const char* says;
  };
  for (Case c : {Case{"convert --help", 0, "--same-folder"},
                 {"--version", 0, "orvantis-cli 1.10\n"},
                 {"convert --dest /tmp --same-folder x.jww", 2, "at most one destination"},
                 {"convert --frobnicate x.jww", 2, "unknown option --frobnicate"},
                 {"convert --same-folder", 2, "no files"},
                 {"convert --dest", 2, "--dest needs a folder"}}) {
    CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, c.says)) << c.args << "\n" << r.out;
  }
  CliRun help = Cli("convert --help");
  for (const char* opt : {"--dest", "--desktop", "--documents", "--progress", "--why", "Exit status"})
    EXPECT_TRUE(Has(help.out, opt)) << opt;
}

TEST(ConvertCli, DestinationFromTheSettingsFile) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("plan.jww"), testutil::PointsDrawing({{0, 0}}));
  // The window's "ask each time" cannot be asked here: --dest is needed.
  CliRun ask = Cli(dir.file("plan.jww"), ProgramWithSettings(dir, SettingsWithOption(4)) + " convert");
  EXPECT_EQ(ask.status, 2) << ask.out;
  EXPECT_TRUE(Has(ask.out, "--dest")) << ask.out;
  fs::remove_all(dir.file("bin"));
  CliRun same = Cli(dir.file("plan.jww"), ProgramWithSettings(dir, SettingsWithOption(2)) + " convert");
  EXPECT_EQ(same.status, 0) << same.out;
  EXPECT_TRUE(fs::exists(dir.file("plan~1.jww")));
  // The command line never rewrites the window's settings.
  auto kept = testutil::ReadFile(dir.file("bin/orvantis.dat"));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), SettingsWithOption(2));
}

TEST(ConvertCli, DesktopAndDocumentsFolders) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names these folders through the shell, not through variables a test can set";
#else
  testutil::TempDir dir;
  fs::create_directories(dir.file("home/Desktop"));
  fs::create_directories(dir.file("home/papers"));
  fs::create_directories(dir.file("config"));
  testutil::WriteFile(dir.file("plan.jww"), testutil::PointsDrawing({{0, 0}}));
  std::string dirs = "XDG_DOCUMENTS_DIR=\"$HOME/papers\"\n";
  testutil::WriteFile(dir.file("config/user-dirs.dirs"), std::vector<uint8_t>(dirs.begin(), dirs.end()));
  std::string env = "HOME=" + dir.file("home") + " XDG_CONFIG_HOME=" + dir.file("config") + " ";
  EXPECT_EQ(Cli("--desktop " + dir.file("plan.jww"), env + ORVANTIS_CLI " convert").status, 0);
  EXPECT_EQ(Cli("--documents " + dir.file("plan.jww"), env + ORVANTIS_CLI " convert").status, 0);
  EXPECT_TRUE(fs::exists(dir.file("home/Desktop/plan.jww")));
  EXPECT_TRUE(fs::exists(dir.file("home/papers/plan.jww")));
  // A machine without a desktop folder: a clear message and nothing written.
  fs::remove_all(dir.file("home/Desktop"));
  CliRun none = Cli("--desktop " + dir.file("plan.jww"), env + ORVANTIS_CLI " convert");
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(Has(none.out, "デスクトップフォルダが見つかりません。")) << none.out;
  EXPECT_FALSE(Has(none.out, "変換")) << none.out;
  // A dry run writes nothing: it needs no destination, on a machine without
  // a desktop too, unless one is named.
  fs::create_directories(dir.file("pictures"));
  for (const char* jobs : {"1", "2"}) {
    CliRun dry = Cli(std::string("--dry-run -j ") + jobs + " " + dir.file("plan.jww") + " " + dir.file("plan.jww"),
                     env + ORVANTIS_CLI " convert");
    EXPECT_EQ(dry.status, 0) << dry.out;
    EXPECT_TRUE(Has(dry.out, "→ （保存先なし）\n　…… 変換完了")) << dry.out;
  }
  CliRun json = Cli("--dry-run --json --preview " + dir.file("pictures") + " " + dir.file("plan.jww"),
                    env + ORVANTIS_CLI " convert");
  EXPECT_EQ(json.status, 0) << json.out;
  EXPECT_TRUE(Has(json.out, "\"output\":null")) << json.out;
  EXPECT_TRUE(fs::exists(dir.file("pictures/plan.svg"))) << json.out;
  CliRun named = Cli("--dry-run --desktop " + dir.file("plan.jww"), env + ORVANTIS_CLI " convert");
  EXPECT_EQ(named.status, 1) << named.out;
  EXPECT_TRUE(Has(named.out, "デスクトップフォルダが見つかりません。")) << named.out;
#endif
}

TEST(ConvertCli, WhySaysWhy) {
  testutil::TempDir dir;
  auto good = testutil::PointsDrawing({{0, 0}, {1, 1}, {2, 2}});
  auto cut = good;
  cut.resize(cut.size() - 12);
  testutil::WriteFile(dir.file("cut.jww"), cut);
  testutil::WriteFile(dir.file("other.jww"), {'%', 'P', 'D', 'F', '-', '1', '.', '4'});
  testutil::WriteFile(dir.file("good.jww"), good);
  fs::create_directories(dir.file("out"));
  CliRun r = Cli("convert --why --dest " + dir.file("out") + " " + dir.file("cut.jww") + " " + dir.file("other.jww"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "※元のファイルが壊れていたため、読み込めた部分だけを保存しました")) << r.out;
  EXPECT_TRUE(Has(r.out, "    the source is damaged")) << r.out;
  EXPECT_TRUE(Has(r.out, "    not a JWW file")) << r.out;
#ifndef _WIN32
  // A folder even root cannot write into.
  if (access("/sys/kernel", F_OK) == 0) {
    CliRun ro = Cli("convert --why --dest /sys/kernel " + dir.file("good.jww"));
    EXPECT_EQ(ro.status, 1) << ro.out;
    EXPECT_TRUE(Has(ro.out, "変換失敗")) << ro.out;
    EXPECT_TRUE(Has(ro.out, "    destination not writable")) << ro.out;
  }
#endif
  // Without --why the log keeps its two words only.
  CliRun quiet = Cli("convert --dest " + dir.file("out") + " " + dir.file("other.jww"));
  EXPECT_FALSE(Has(quiet.out, "not a JWW file")) << quiet.out;
}

// Several files at once give what one after the other gives: names, bytes,
// log and exit status, for a list with repeated names (one of them already
// taken in the destination), a damaged drawing, a file of another format,
// a text file and drawings with images.
TEST(ConvertCli, ParallelRunGivesWhatTheSequentialRunGives) {
  testutil::TempDir dir;
  const auto sample = fixture::SampleDrawing(700, false, true).b;
  auto cut = sample;
  cut.resize(cut.size() / 2);
  std::vector<std::string> list;
  auto add = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(dir.file(name)).parent_path());
    testutil::WriteFile(dir.file(name), bytes);
    list.push_back(dir.file(name));
  };
  add("a/plan.jww", sample);
  add("b/plan.jww", testutil::PointsDrawing({{0, 0}, {9000, 0}}));
  add("a/cut.jww", cut);
  add("a/other.jww", {'%', 'P', 'D', 'F', '-', '1', '.', '4'});
  add("a/notes.txt", {'h', 'i'});
  add("c/plan.jww", fixture::SampleDrawing(600, true).b);
  add("c/taken.jww", testutil::ManyPointsDrawing(30000));
  add("b/taken.jww", sample);
  list.push_back(dir.file("a/plan.jww"));
  std::string files;
  for (const std::string& f : list) files += " " + f;

  for (const std::string mode : {"", "--keep-blocks "}) {
    SCOPED_TRACE(mode);
    std::map<std::string, std::vector<uint8_t>> outputs[2];
    std::string logs[2];
    int status[2];
    const char* jobs[2] = {"1", "4"};
    for (int k = 0; k < 2; ++k) {
      const std::string out = dir.file(std::string("out") + jobs[k] + (mode.empty() ? "" : "k"));
      fs::create_directories(out);
      testutil::WriteFile(out + testutil::kDelim + "taken.jww", {'x'});
      CliRun r = Cli(std::string("convert ") + mode + "-j " + jobs[k] + " --dest " + out + files);
      status[k] = r.status;
      logs[k] = r.out;
      for (size_t p; (p = logs[k].find(out)) != std::string::npos;) logs[k].replace(p, out.size(), "OUT");
      for (const auto& e : fs::directory_iterator(out))
        outputs[k][e.path().filename().string()] = testutil::ReadFile(e.path().string());
    }
    EXPECT_EQ(status[0], 1);
    EXPECT_EQ(status[1], status[0]);
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_TRUE(outputs[1] == outputs[0]);
    for (const char* name :
         {"plan.jww", "plan~1.jww", "plan~2.jww", "plan~3.jww", "cut.jww", "taken~1.jww", "taken~2.jww"})
      EXPECT_TRUE(outputs[1].count(name)) << name << "\n" << logs[1];
    EXPECT_EQ(outputs[1].size(), 8u) << logs[1];  // and taken.jww as it was
    EXPECT_TRUE(Has(logs[1], "OUT" + std::string(1, testutil::kDelim) + "other.jww\n　…… 変換失敗")) << logs[1];
  }
}

// --keep-blocks: the example's insertions that stay are counted as kept
// blocks, the one wholly outside as deleted, and nothing is placed.
TEST(ConvertCli, KeepBlocksCountsInsertions) {
  testutil::TempDir dir;
  const std::string src = dir.file("plan.jww");
  testutil::WriteFile(src, fixture::SampleDrawing(600).b);
  CliRun r = Cli("convert --keep-blocks --dry-run --json " + src);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(
      Has(r.out, "\"exploded\":{\"line\":0,\"arc\":0,\"point\":0,\"text\":0,\"dimension\":0,\"solid\":0,\"block\":0}"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "\"block\":3}")) << r.out;  // kept
  EXPECT_TRUE(Has(r.out, "\"block\":1}")) << r.out;  // deleted
  CliRun plain = Cli("convert --dry-run --json " + src);
  EXPECT_TRUE(Has(plain.out, "\"kept\":{") && !Has(plain.out, "\"block\":3}")) << plain.out;
  EXPECT_TRUE(Has(Cli("convert --help").out, "--keep-blocks"));
}

namespace {

// One run's log and the files of a folder after it.
struct RunResult {
  int status = 0;
  std::string log;
  std::map<std::string, std::vector<uint8_t>> files;
  bool operator==(const RunResult&) const = default;
};

RunResult RunAndList(const std::string& args, const std::string& folder) {
  RunResult r;
  CliRun run = Cli(args);
  r.status = run.status;
  r.log = run.out;
  for (const auto& e : fs::directory_iterator(folder))
    r.files[e.path().filename().string()] = testutil::ReadFile(e.path().string());
  return r;
}

}  // namespace

// A source that is the output of an earlier file in the list is read only
// once that file is named, as one file after the other finds it.
TEST(ConvertCli, ParallelRunReadsAnEarlierFilesOutputAfterIt) {
  RunResult results[2];
  const char* jobs[2] = {"1", "2"};
  for (int k = 0; k < 2; ++k) {
    testutil::TempDir dir;
    testutil::WriteFile(dir.file("a.jww"), testutil::PointsDrawing({{0, 0}, {9000, 0}}));
    results[k] = RunAndList(std::string("convert --why -j ") + jobs[k] + " --same-folder " + dir.file("a.jww") + " " +
                                dir.file("a~1.jww") + " " + dir.file("a~1~1.jww"),
                            dir.path());
    for (size_t p; (p = results[k].log.find(dir.path())) != std::string::npos;)
      results[k].log.replace(p, dir.path().size(), "DIR");
  }
  EXPECT_EQ(results[0].status, 0) << results[0].log;
  EXPECT_TRUE(results[0].files.count("a~1~1~1.jww")) << results[0].log;
  EXPECT_TRUE(results[1] == results[0]) << results[1].log << "\nagainst\n" << results[0].log;
}

#ifndef _WIN32
// A destination with room for one output and sources mid, mid, small: the
// files running ahead must not take the room one after the other gives to
// the first.
TEST(ConvertCli, ParallelRunLeavesTheRoomToTheFileInTurn) {
  const auto mid = testutil::ManyPointsDrawing(60000);
  RunResult results[2];
  const char* jobs[2] = {"1", "2"};
  for (int k = 0; k < 2; ++k) {
    testutil::TempDir dir;
    fs::create_directories(dir.file("out"));
    const size_t room = mid.size() * 3 / 2;
    if (std::system(
            ("mount -t tmpfs -o size=" + std::to_string(room) + " orvantis-test " + dir.file("out") + " 2>/dev/null")
                .c_str()) != 0)
      GTEST_SKIP() << "needs a small file system of its own (mount -t tmpfs)";
    struct Unmount {
      std::string at;
      ~Unmount() { (void)std::system(("umount " + at).c_str()); }
    } unmount{dir.file("out")};
    testutil::WriteFile(dir.file("mid1.jww"), mid);
    testutil::WriteFile(dir.file("mid2.jww"), mid);
    testutil::WriteFile(dir.file("small.jww"), testutil::PointsDrawing({{0, 0}}));
    results[k] = RunAndList(std::string("convert --why -j ") + jobs[k] + " --dest " + dir.file("out") + " " +
                                dir.file("mid1.jww") + " " + dir.file("mid2.jww") + " " + dir.file("small.jww"),
                            dir.file("out"));
    for (size_t p; (p = results[k].log.find(dir.path())) != std::string::npos;)
      results[k].log.replace(p, dir.path().size(), "DIR");
  }
  EXPECT_EQ(results[0].status, 1) << results[0].log;
  EXPECT_TRUE(results[0].files.count("mid1.jww")) << results[0].log;
  EXPECT_TRUE(Has(results[0].log, "disk full")) << results[0].log;
  EXPECT_TRUE(results[1] == results[0]) << results[1].log << "\nagainst\n" << results[0].log;
}
#endif

TEST(ConvertCli, CtrlCStopsAfterTheFileInProgress) {
#ifdef _WIN32
  GTEST_SKIP() << "a console control event needs a console shared with the program; the run's stop rule is "
                  "tested through the listener (RunProc.EscapeStopsBeforeTheNextFile, "
                  "RunProc.SeveralAtOnceAStopLetsTheFilesInProgressFinish)";
#else
  // One file at a time, and two at once: a worker may be a few files ahead
  // of the log, so that run gets more files.
  const auto big = testutil::ManyPointsDrawing(400000);
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    const size_t files = jobs == 1 ? 6 : 10;
    testutil::TempDir dir;
    std::string args = " -j " + std::to_string(jobs);
    for (size_t i = 0; i < files; ++i) {
      std::string f = dir.file("big" + std::to_string(i) + ".jww");
      testutil::WriteFile(f, big);
      args += " " + f;
    }
    fs::create_directories(dir.file("out"));
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execl("/bin/sh", "sh", "-c",
            (std::string("exec ") + ORVANTIS_CLI + " convert --dest " + dir.file("out") + args).c_str(), nullptr);
      _exit(127);
    }
    close(out[1]);
    std::string log;
    char buf[4096];
    bool sent = false;
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
      log.append(buf, static_cast<size_t>(n));
      if (!sent && Has(log, "→ ")) {
        kill(pid, SIGINT);  // twice: the second means the same as the first
        kill(pid, SIGINT);
        sent = true;
      }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << log;
    EXPECT_TRUE(Has(log, "[ESC]を押しましたので中断します。")) << log;
    // Every output is whole: these drawings lie inside their paper and come
    // back as they were.
    size_t outputs = 0;
    for (const auto& e : fs::directory_iterator(dir.file("out"))) {
      ++outputs;
      EXPECT_TRUE(testutil::ReadFile(e.path().string()) == big) << e.path();
    }
    EXPECT_GE(outputs, 1u);
    EXPECT_LT(outputs, files) << log;
  }
#endif
}

#ifndef _WIN32

namespace {

bool AnyTempOutput(const std::string& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with(".orvantis-")) return true;
  return false;
}

}  // namespace

// Under a file-size limit the output that exceeds it fails on its own, its
// temporary file goes, and the run goes on.
TEST(ConvertCli, AFileSizeLimitFailsOnlyTheFileBeyondIt) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("big.jww"), testutil::ManyPointsDrawing(100000));
  testutil::WriteFile(dir.file("small.jww"), testutil::PointsDrawing({{0, 0}}));
  fs::create_directories(dir.file("out"));
  for (const char* jobs : {"1", "2"}) {
    CliRun r = Cli(std::string("convert -j ") + jobs + " --why --dest " + dir.file("out") + " " + dir.file("big.jww") +
                       " " + dir.file("small.jww"),
                   std::string("ulimit -f 400; exec ") + ORVANTIS_CLI);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r.out, "    file too large for this destination")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("out/big.jww")));
    EXPECT_FALSE(AnyTempOutput(dir.file("out")));
  }
  EXPECT_TRUE(fs::exists(dir.file("out/small.jww")));
  EXPECT_TRUE(fs::exists(dir.file("out/small~1.jww")));
}

// On POSIX only "/" delimits: a backslash is part of the name it stands in.
TEST(ConvertCli, BackslashesBelongToTheName) {
  testutil::TempDir dir;
  fs::create_directories(dir.file("out"));
  // Written by hand: the test folder's helper would take the backslash for
  // a delimiter.
  const std::string x = dir.path() + "/x\\plan.jww", y = dir.path() + "/y\\.jww";
  for (const std::string& name : {x, y}) testutil::WriteFile(name, testutil::PointsDrawing({{0, 0}}));
  CliRun r = Cli("convert --dest " + dir.file("out") + " '" + x + "' '" + y + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(dir.path() + "/out/x\\plan.jww")) << r.out;
  EXPECT_TRUE(fs::exists(dir.path() + "/out/y\\.jww")) << r.out;
  EXPECT_FALSE(fs::exists(dir.file("out/plan.jww")));
  EXPECT_FALSE(fs::exists(dir.file("out/.jww")));
}

// A name with no room left for "~n" beside its source says so.
TEST(ConvertCli, ANameTooLongForABranchNumberSaysSo) {
  testutil::TempDir dir;
  for (size_t length : {254u, 255u}) {
    const std::string src = dir.file(std::string(length - 4, 'a') + ".jww");
    testutil::WriteFile(src, testutil::PointsDrawing({{0, 0}}));
    CliRun r = Cli("convert --why --same-folder " + src);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r.out, "    the name is too long to take a branch number")) << r.out;
    EXPECT_FALSE(AnyTempOutput(dir.path()));
  }
}

// A real FAT file system through FUSE, as a USB stick or an SD card: every
// output gets its name, a taken name its branch number, nothing is replaced.
TEST(ConvertCli, OntoAFatFileSystemThroughFuse) {
  if (std::system("command -v fusefat >/dev/null 2>&1 && command -v mkfs.vfat >/dev/null 2>&1") != 0 ||
      access("/dev/fuse", R_OK | W_OK) != 0)
    GTEST_SKIP() << "needs fusefat, mkfs.vfat and /dev/fuse";
  testutil::TempDir dir;
  fs::create_directories(dir.file("mnt"));
  const std::string image = dir.file("fat.img"), mnt = dir.file("mnt");
  if (std::system(("mkfs.vfat -C " + image + " 8192 >/dev/null 2>&1 && fusefat -o rw+ " + image + " " + mnt +
                   " >/dev/null 2>&1")
                      .c_str()) != 0)
    GTEST_SKIP() << "this machine cannot mount a FUSE file system";
  struct Unmount {
    std::string at;
    ~Unmount() { (void)std::system(("fusermount -u " + at + " 2>/dev/null || umount " + at + " 2>/dev/null").c_str()); }
  } unmount{mnt};
  testutil::WriteFile(dir.file("plan.jww"), testutil::PointsDrawing({{0, 0}, {1, 1}}));
  testutil::WriteFile(mnt + "/plan.jww", {'m', 'i', 'n', 'e'});
  for (const char* jobs : {"1", "2"}) {
    CliRun r = Cli(std::string("convert --why -j ") + jobs + " --dest " + mnt + " " + dir.file("plan.jww") + " " +
                   dir.file("plan.jww"));
    EXPECT_EQ(r.status, 0) << r.out;
  }
  EXPECT_EQ(testutil::ReadFile(mnt + "/plan.jww"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(testutil::ReadFile(mnt + "/plan~" + std::to_string(k) + ".jww") ==
                testutil::ReadFile(dir.file("plan.jww")))
        << k;
  EXPECT_FALSE(AnyTempOutput(mnt));
}

// A picture that cannot be written is said, in the log, in --json and in
// the exit status; the conversion itself stands.
TEST(ConvertCli, APictureThatCannotBeWrittenIsSaid) {
  if (access("/sys/kernel", F_OK) != 0) GTEST_SKIP() << "needs a folder that even root cannot write into";
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("plan.jww"), testutil::PointsDrawing({{0, 0}}));
  fs::create_directories(dir.file("out"));
  CliRun text = Cli("convert --preview /sys/kernel --dest " + dir.file("out") + " " + dir.file("plan.jww"));
  EXPECT_EQ(text.status, 1) << text.out;
  EXPECT_TRUE(Has(text.out, "plan.jww: the picture could not be written")) << text.out;
  EXPECT_TRUE(Has(text.out, "変換完了")) << text.out;
  CliRun json = Cli("convert --json --preview /sys/kernel --dest " + dir.file("out") + " " + dir.file("plan.jww"));
  EXPECT_EQ(json.status, 1) << json.out;
  EXPECT_TRUE(Has(json.out, "\"preview_error\":\"the picture could not be written")) << json.out;
  EXPECT_FALSE(Has(json.out, "\"preview\":")) << json.out;
}

#endif
