// The temporary folder and each run's folder inside it: private, fresh, and
// never a way for a planted link to reach the user's other files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "drawings.h"
#include "jww/document.h"
#include "shell/batch_run.h"
#include "shell/debris.h"
#include "shell/temp_folder.h"
#include "test_util.h"

namespace fs = std::filesystem;

TEST(TempFolder, BesideTheExecutableOrInTheUserCache) {
  testutil::TempDir dir;
  auto beside = shell::MakeTempFolder(dir.path());
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->Path(), dir.file("TEMP/"));
  EXPECT_TRUE(fs::is_directory(beside->Path()));

#ifndef _WIN32
  // A folder where nothing can be created (a file stands in its way) sends
  // the images to the user's cache folder instead.
  testutil::WriteFile(dir.file("blocked"), {1});
  setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
  auto fallback = shell::MakeTempFolder(dir.file("blocked"));
  unsetenv("XDG_CACHE_HOME");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->Path(), dir.file("cache") + "/orvantis/TEMP/");
#endif

  // Each run gets a fresh folder of its own, named after its process.
  auto run = shell::MakeRunFolder(*beside);
  auto second = shell::MakeRunFolder(*beside);
  ASSERT_TRUE(run && second);
  const std::string prefix = beside->Path() + "run-" + std::to_string(platform::CurrentProcessId()) + "-";
  EXPECT_TRUE(run->Path().starts_with(prefix)) << run->Path();
  EXPECT_NE(run->Path(), second->Path());
  EXPECT_TRUE(fs::is_directory(run->Path()));
  const std::string path = run->Path();
  run.reset();
  second.reset();
  for (const auto& e : fs::directory_iterator(beside->Path())) fs::remove(e.path());
  testutil::WriteFile(beside->Path() + "left.png", {1});
  const std::string temp = beside->Path();
  beside.reset();
  shell::RemoveTempFolderIfEmpty(temp);  // not empty: stays, with its file
  EXPECT_TRUE(fs::exists(temp + "left.png"));
}

// Runs that start and end at the same time beside one executable: each one
// that ends removes the empty temporary folder, which another may just have
// opened; every run still gets a folder of its own.
TEST(TempFolder, RunsAtTheSameTimeEachGetAFolder) {
  testutil::TempDir dir;
  std::atomic<int> without{0};
  std::vector<std::thread> runs;
  for (int t = 0; t < 4; ++t)
    runs.emplace_back([&] {
      for (int i = 0; i < 150; ++i) {
        shell::RunImageFolder images(dir.path());
        if (!images.folder()) ++without;
      }
    });
  for (auto& t : runs) t.join();
  EXPECT_EQ(without.load(), 0);
}

#ifndef _WIN32

namespace {

// An environment variable set for the length of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// A folder of the user's own, with files that must survive every run.
struct Victim {
  explicit Victim(const std::string& path) : path(path) {
    fs::create_directories(path);
    for (const char* n : {"letter.txt", "plan.jww", "in.png.gz"})
      testutil::WriteFile(path + "/" + n, {'m', 'i', 'n', 'e'});
  }
  void ExpectWhole() const {
    for (const char* n : {"letter.txt", "plan.jww", "in.png.gz"})
      EXPECT_EQ(testutil::ReadFile(path + "/" + n), (std::vector<uint8_t>{'m', 'i', 'n', 'e'})) << n;
    size_t count = 0;
    for (auto it = fs::directory_iterator(path); it != fs::directory_iterator(); ++it) ++count;
    EXPECT_EQ(count, 3u);
  }
  std::string path;
};

pid_t DeadPid() {
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  return dead;
}

// Converts a drawing with an embedded image through a run's image folder,
// as every front end does; true when the output holds the image.
bool ConvertWithImage(const testutil::TempDir& dir, const std::string& exeFolder) {
  testutil::WriteFile(dir.file("src.jww"),
                      testutil::TextsAndImagesDrawing({{"^@BM%temp%in.png,10,10", 0}}, {{"in.png.gz", "PICTURE"}}));
  shell::JString result;
  {
    shell::RunImageFolder images(exeFolder);
    jww::TJwwData doc;
    doc.BindImageFolder = images.folder();
    result = shell::RunProc1(doc, dir.file("src.jww"), dir.file("out.jww"), nullptr);
  }
  jww::TJwwData out;
  return result == shell::kConverted && out.FileIn(dir.file("out.jww")) && out.BindImageN == 1;
}

}  // namespace

// Another local user plants links named like the run folders of the pids the
// victim's runs will get, inside a TEMP folder left writable by others.
TEST(TempFolder, APlantedLinkNeverLeadsARunOutside) {
  testutil::TempDir dir;
  Victim victim(dir.file("Documents"));
  fs::create_directories(dir.file("exe/TEMP"));
  chmod(dir.file("exe/TEMP").c_str(), 0777);
  const pid_t me = getpid();
  for (const std::string& name : {"run-" + std::to_string(me), "run-" + std::to_string(me) + "-aaaaaaaa",
                                  "run-" + std::to_string(DeadPid()), std::string("in.png.gz")})
    fs::create_directory_symlink(victim.path, dir.file("exe/TEMP/" + name));
  ScopedEnv cache("XDG_CACHE_HOME", dir.file("cache"));
  EXPECT_TRUE(ConvertWithImage(dir, dir.file("exe")));
  // The folder open to others was not used at all: its links are still
  // there, and the images went through the user's private cache.
  auto temp = shell::MakeTempFolder(dir.file("exe"));
  ASSERT_TRUE(temp);
  EXPECT_EQ(temp->Path(), dir.file("cache") + "/orvantis/TEMP/");
  EXPECT_TRUE(fs::is_symlink(dir.file("exe/TEMP/run-" + std::to_string(me))));
  victim.ExpectWhole();
}

// Even in a private TEMP, links (planted by the user's own tools, or left
// from before) are removed as links, never followed.
TEST(TempFolder, LinksInAPrivateTemporaryFolderAreNeverFollowed) {
  testutil::TempDir dir;
  Victim victim(dir.file("Documents"));
  fs::create_directories(dir.file("exe/TEMP"));
  chmod(dir.file("exe/TEMP").c_str(), 0700);
  const std::string dead = "run-" + std::to_string(DeadPid());
  fs::create_directory_symlink(victim.path, dir.file("exe/TEMP/" + dead));
  fs::create_directories(dir.file("exe/TEMP/" + dead + "-x/job0"));
  fs::create_directory_symlink(victim.path, dir.file("exe/TEMP/" + dead + "-x/job1"));
  fs::create_symlink(victim.path + "/letter.txt", dir.file("exe/TEMP/" + dead + "-x/a.png"));
  fs::create_directory_symlink(victim.path, dir.file("exe/TEMP/run-" + std::to_string(getpid())));
  EXPECT_TRUE(ConvertWithImage(dir, dir.file("exe")));
  victim.ExpectWhole();
  // The dead run's real folder is gone with its links; the link in its
  // place is not a folder and stays as it is.
  EXPECT_FALSE(fs::exists(dir.file("exe/TEMP/" + dead + "-x")));
  EXPECT_TRUE(fs::is_symlink(dir.file("exe/TEMP/" + dead)));
}

// A run folder that cannot be made is never used: the images are then not
// extracted anywhere.
TEST(TempFolder, NoPrivateFolderMeansNoImageFolder) {
  testutil::TempDir dir;
  fs::create_directories(dir.file("exe/TEMP"));
  chmod(dir.file("exe/TEMP").c_str(), 0777);
  ScopedEnv cache("XDG_CACHE_HOME", "relative"), home("HOME", "relative");  // no usable cache folder
  ScopedEnv tmp("TMPDIR", dir.file("missing"));
  shell::RunImageFolder images(dir.file("exe"));
  EXPECT_FALSE(images.folder());
  EXPECT_EQ(images.path(), "");
}

#endif
