// Outputs appear whole under their names or not at all; links, planted
// folders and the debris of killed runs are handled.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "drawings.h"
#include "image_folder.h"
#include "failing_file_system.h"
#include "fake_run.h"
#include "jww/document.h"
#include "jww_builder.h"
#include "platform/file_system.h"
#include "platform/move_faults.h"
#include "shell/batch_run.h"
#include "shell/debris.h"
#include "shell/output_file.h"
#include "platform/private_folder.h"
#include "shell/temp_folder.h"
#include "test_util.h"

namespace fs = std::filesystem;
using testutil::PointsDrawing;

namespace {

// Returns a folder's entry names sorted, so tests can compare a folder's whole contents whatever
// order the directory iterator yields them in.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(folder)) r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

TEST(OutputFile, TempNamesAreHiddenAndRecognised) {
  std::string t = shell::TempOutputName(testutil::Native("/x/plan.jww"));
  EXPECT_TRUE(t.starts_with(testutil::Native("/x/.orvantis-"))) << t;
  // substr(3) drops the three-character folder part, so IsTempOutputName is given the bare file
  // name.
  EXPECT_TRUE(shell::IsTempOutputName(t.substr(3)));
  for (const char* name : {".orvantis-12-34.tmp"}) EXPECT_TRUE(shell::IsTempOutputName(name));
  // The accepted form, as these cases show, is a leading dot with the prefix, two digit runs
  // joined by a hyphen, and ".tmp". Each rejected name lacks one of these: no digits, one run, a
  // letter, no leading dot, or another extension.
  for (const char* name :
       {"plan.jww", ".orvantis-.tmp", ".orvantis-12.tmp", ".orvantis-a-1.tmp", "orvantis-1-2.tmp", ".orvantis-1-2.jww"})
    EXPECT_FALSE(shell::IsTempOutputName(name)) << name;
}

TEST(OutputFile, ATakenNameGoesToTheNextFreeNumber) {
  testutil::TempDir dir;
  std::string wanted = dir.file("plan.jww");
  for (const char* taken : {"plan.jww", "plan~1.jww"}) testutil::WriteFile(dir.file(taken), {7});
  // The temporary output sits in the same folder as the wanted name, so placing it only moves it
  // within that folder.
  std::string tmp = shell::TempOutputName(wanted);
  testutil::WriteFile(tmp, {1, 2, 3});
  platform::IoErr err;
  // The run chose plan.jww before two other programs took it and plan~1.
  EXPECT_EQ(shell::PlaceOutput(tmp, wanted, wanted, &err), dir.file("plan~2.jww"));
  // The temporary bytes now live under the next free branch number, and the file that already held
  // plan.jww keeps its own byte.
  EXPECT_EQ(testutil::ReadFile(dir.file("plan~2.jww")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(testutil::ReadFile(dir.file("plan.jww")), (std::vector<uint8_t>{7}));
  // The temporary name no longer exists after placing; only the three named files remain.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"plan.jww", "plan~1.jww", "plan~2.jww"}));
}

TEST(OutputFile, AFailedWriteLeavesNothing) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("src.jww"), testutil::ManyPointsDrawing(20000));
  jww::TJwwData doc;
  shell::FileOutcome o;
  {
    // The failing disk is active only inside this block. The 20000-point source makes an output
    // large enough that its write fails there.
    testutil::FailingFileSystem disk(100000);
    EXPECT_EQ(shell::RunProc1(doc, dir.file("src.jww"), dir.file("out.jww"), nullptr, &o),
              jww::JString(shell::kFailed));
  }
  EXPECT_EQ(shell::ReasonText(o.why), "disk full");
  // After the failed write the folder holds only the source: neither out.jww nor any temporary
  // name is left.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"src.jww"});
}

#ifndef _WIN32

// On file systems that can neither rename without replacing nor link (FAT
// and exFAT through FUSE answer EINVAL and EPERM), outputs still get their
// names, and still never replace anything.
TEST(OutputFile, WithoutNoReplaceRenameOrLinkNothingIsReplaced) {
  struct Faults {
    // Errors are injected into the moves for the life of this object. The destructor resets both
    // to zero so later tests see ordinary moves.
    Faults() { platform::InjectMoveFaults(EINVAL, EPERM); }
    ~Faults() { platform::InjectMoveFaults(0, 0); }
  } faults;
  testutil::TempDir dir;
  const std::string wanted = dir.file("plan.jww");
  platform::IoErr err;
  for (int k = 0; k < 3; ++k) {
    const std::string tmp = shell::TempOutputName(wanted);
    // Each round writes its own byte k, so the check below can tell that the first output was
    // never overwritten by a later one.
    testutil::WriteFile(tmp, {static_cast<uint8_t>(k)});
    EXPECT_EQ(shell::PlaceOutput(tmp, wanted, wanted, &err),
              k == 0 ? wanted : dir.file("plan~" + std::to_string(k) + ".jww"));
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"plan.jww", "plan~1.jww", "plan~2.jww"}));
  EXPECT_EQ(testutil::ReadFile(wanted), std::vector<uint8_t>{0});
  // A run into such a folder: two sources of one name.
  fs::create_directories(dir.file("a"));
  fs::create_directories(dir.file("out"));
  testutil::WriteFile(dir.file("a/plan.jww"), PointsDrawing({{0, 0}}));
  testutil::FakeRun h;
  h.choice = shell::DestinationChoice::kFixedFolder;
  h.fixedFolder = dir.file("out");
  jww::TJwwData doc;
  // The same source is listed twice, and the second output must still take plan~1.jww while the
  // injected errors are active.
  EXPECT_EQ(h.Run(doc, {dir.file("a/plan.jww"), dir.file("a/plan.jww")}).converted, 2);
  EXPECT_EQ(Names(dir.file("out")), (std::vector<std::string>{"plan.jww", "plan~1.jww"}));
}

TEST(OutputFile, ADanglingLinkMakesANameTaken) {
  testutil::TempDir dir;
  fs::create_directories(dir.file("out"));
  testutil::WriteFile(dir.file("plan.jww"), PointsDrawing({{0, 0}}));
  // The link points into a folder that does not exist, so out/plan.jww resolves to nothing, yet
  // the name must still count as taken.
  fs::create_symlink(dir.file("nowhere/target.jww"), dir.file("out/plan.jww"));
  testutil::FakeRun h;
  h.choice = shell::DestinationChoice::kFixedFolder;
  h.fixedFolder = dir.file("out");
  jww::TJwwData doc;
  EXPECT_EQ(h.Run(doc, {dir.file("plan.jww")}).converted, 1);
  EXPECT_EQ(h.Log()[1], "→ " + dir.file("out/plan~1.jww"));
  EXPECT_TRUE(fs::is_symlink(dir.file("out/plan.jww")));
  // The run neither wrote through the dangling link nor created the folder of its target.
  EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

TEST(OutputFile, ImagesNeverFollowAPlantedLink) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("victim"), {'m', 'i', 'n', 'e'});
  fs::create_directories(dir.file("run"));
  // The name the drawing's image will be extracted under already exists as a link to a file
  // outside the image folder.
  fs::create_symlink(dir.file("victim"), dir.file("run/in.png.gz"));
  auto b = testutil::TextsAndImagesDrawing({{"^@BM%temp%in.png,10,10", 0}}, {{"in.png.gz", "ATTACKER"}});
  jww::TJwwData d;
  d.BindImageFolder = testutil::ImageFolder(dir.file("run/"));
  ASSERT_TRUE(d.FileInMemory(b.data(), b.size()));
  // Loading extracts the image without touching the link's target. The link is replaced by a
  // regular file holding the eight embedded bytes.
  EXPECT_EQ(testutil::ReadFile(dir.file("victim")), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_FALSE(fs::is_symlink(dir.file("run/in.png.gz")));
  EXPECT_EQ(testutil::ReadFile(dir.file("run/in.png.gz")).size(), 8u);
}

TEST(OutputFile, APlantedTemporaryFolderIsRefused) {
  // Changing a folder's owner to another user id needs root; any other user skips the test.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to stand in for another user";
  testutil::TempDir dir;
  // Another user made the cache folder's TEMP first.
  fs::create_directories(dir.file("cache/orvantis/TEMP"));
  chmod(dir.file("cache/orvantis").c_str(), 0700);
  // TEMP now belongs to another user while its parent is private to this one.
  ASSERT_EQ(chown(dir.file("cache/orvantis/TEMP").c_str(), 65534, 65534), 0);
  setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
  // A regular file is given as the executable's folder, so no temporary folder can be made under
  // it and MakeTempFolder has to look elsewhere.
  testutil::WriteFile(dir.file("blocked"), {1});  // the executable's folder cannot take one
  auto temp = shell::MakeTempFolder(dir.file("blocked"));
  unsetenv("XDG_CACHE_HOME");
  ASSERT_TRUE(temp);
  // The planted TEMP is not used. The folder returned instead is owned by the effective user and
  // has mode 0700.
  EXPECT_FALSE(temp->Path().starts_with(dir.file("cache"))) << temp->Path();
  struct stat st;
  ASSERT_EQ(stat(temp->Path().c_str(), &st), 0) << temp->Path();
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::remove_all(temp->Path());
}

TEST(OutputFile, DebrisOfKilledRunsIsCleared) {
  testutil::TempDir dir;
  // A process that has ended, and its run folders (named the old way and
  // the new way) with images.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  std::string deadRun = dir.file("TEMP/run-" + std::to_string(dead));
  std::string deadRun2 = deadRun + "-k3j5";
  // A folder named with this live process's id must survive the cleanup, as must the unrelated
  // notes.txt.
  std::string liveRun = dir.file("TEMP/run-" + std::to_string(getpid()) + "-abc");
  fs::create_directories(deadRun);
  fs::create_directories(deadRun2 + "/job0");
  fs::create_directories(liveRun);
  testutil::WriteFile(deadRun + "/a.png", {1});
  testutil::WriteFile(deadRun2 + "/job0/b.png", {1});
  testutil::WriteFile(dir.file("TEMP/notes.txt"), {1});
  chmod(dir.file("TEMP").c_str(), 0700);
  auto temp = platform::OpenPrivateFolder(dir.file("TEMP"), false);
  ASSERT_TRUE(temp);
  // Both dead-process folders are removed with their contents: the plain run-<pid> one and the
  // run-<pid>-<suffix> one with a nested job folder.
  shell::RemoveDeadRunFolders(*temp);
  EXPECT_EQ(Names(dir.file("TEMP")),
            (std::vector<std::string>{"notes.txt", "run-" + std::to_string(getpid()) + "-abc"}));

  // Temporary outputs: only those older than a day go.
  fs::create_directories(dir.file("out"));
  for (const char* n : {".orvantis-1-1.tmp", ".orvantis-2-2.tmp", ".other.tmp", "plan.jww"})
    testutil::WriteFile(dir.file(std::string("out/") + n), {1});
  // utimes takes access and modification times. Both are set two days back, beyond the one-day
  // limit.
  timeval old[2] = {{time(nullptr) - 2 * 86400, 0}, {time(nullptr) - 2 * 86400, 0}};
  for (const char* n : {".orvantis-1-1.tmp", ".other.tmp", "plan.jww"})
    utimes(dir.file(std::string("out/") + n).c_str(), old);
  // Only old files matching the temporary-output pattern go. .other.tmp and plan.jww are old but
  // do not match, while .orvantis-2-2.tmp matches but is recent.
  shell::RemoveStaleTempOutputs(dir.file("out"));
  EXPECT_EQ(Names(dir.file("out")), (std::vector<std::string>{".orvantis-2-2.tmp", ".other.tmp", "plan.jww"}));
}

#endif
