/*
 * Checks how images bound into a drawing are written to and removed from a folder, and how text
 * references pick the images in use. Drawing builds a version-700 file: a header, an element list
 * of texts, an empty definition list, then the image section. Loading writes each image with
 * content into the folder set in BindImageFolder, and later calls remove them. MarkImagesInUse
 * matches the upper-cased references collected in PassedImageRefs against the image list and sets
 * exf on the matches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "jww/bind_image.h"
#include "image_folder.h"
#include "jww/document.h"
#include "jww/strings.h"
#include "fixture_names.h"
#include "test_util.h"

namespace {

// Each text becomes one text element at the origin with size 10, so a reference string such as
// "^@BM%temp%a.bmp,10,10" reaches the reader as drawing text.
Bytes Drawing(const std::vector<std::string>& texts, const std::vector<fixture::Image>& images) {
  Bytes b;
  fixture::HeaderOptions o;
  o.ver = 700;
  fixture::Header(b, o);
  Stream s(b, 700);
  s.Count(static_cast<uint32_t>(texts.size()));
  for (const auto& t : texts) s.Moji(Attr{}, 0, 0, 10, 0, t);
  // Zero definitions, so the image section comes straight after the element list.
  s.Count(0);
  fixture::Images(b, images);
  return b;
}

}  // namespace

// Three images: a 5000-byte gz entry, a 3-byte png and an empty one. All three are counted in
// BindImageN, but only the two with content appear on disk.
TEST(BindImage, ExtractsAndReleases) {
  testutil::TempDir tmp;
  TJwwData d;
  d.BindImageFolder = testutil::ImageFolder(tmp.path() + "/");
  Bytes b =
      Drawing({"^@BM%temp%a.bmp,10,10"}, {{"a.bmp.gz", std::string(5000, 'z')}, {"b.png", "PNG"}, {"empty.bmp", ""}});
  ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  ASSERT_EQ(d.BindImageN, 3);
  EXPECT_EQ(d.BindImage[0].Fsize, 5000);
  EXPECT_EQ(fs::file_size(tmp.file("a.bmp.gz")), 5000u);
  EXPECT_EQ(testutil::ReadFile(tmp.file("b.png")), (std::vector<uint8_t>{'P', 'N', 'G'}));
  EXPECT_FALSE(fs::exists(tmp.file("empty.bmp")));
  testutil::WriteFile(tmp.file("a.bmp"), {1});  // a decompressed copy lying beside it
  testutil::WriteFile(tmp.file("other"), {1});  // named by no entry: kept
  // Between them, the two delete calls remove the gz file, the decompressed copy beside it and the
  // png. The file no entry names stays.
  d.BindImageDeleteGzFile();
  d.BindImageDeleteNonGzFile();
  d.DataFree();
  EXPECT_FALSE(fs::exists(tmp.file("a.bmp.gz")));
  EXPECT_FALSE(fs::exists(tmp.file("a.bmp")));
  EXPECT_FALSE(fs::exists(tmp.file("b.png")));
  EXPECT_TRUE(fs::exists(tmp.file("other")));
  // DataFree leaves the folder object in place, and its path reads back in native form.
  ASSERT_TRUE(d.BindImageFolder);
  EXPECT_EQ(d.BindImageFolder->Path(), testutil::Native(tmp.path() + "/"));
}

// The image folder is a subfolder of outer, and victim lies one level up. Names with "../",
// "..\\", a drive prefix or just ".." must leave victim's single byte unchanged, yet all five
// entries are still counted.
TEST(BindImage, UnsafeNamesNeverLeaveTheFolder) {
  testutil::TempDir outer;
  fs::create_directory(outer.file("tmp"));
  TJwwData d;
  d.BindImageFolder = testutil::ImageFolder(outer.file("tmp") + "/");
  testutil::WriteFile(outer.file("victim"), {7});
  Bytes b = Drawing(
      {}, {{"../victim", "EVIL"}, {"..\\victim", "EVIL"}, {"C:victim", "EVIL"}, {"..", "EVIL"}, {"ok.png", "OK"}});
  ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  EXPECT_EQ(d.BindImageN, 5);
  EXPECT_EQ(testutil::ReadFile(outer.file("victim")), (std::vector<uint8_t>{7}));
  EXPECT_TRUE(fs::exists(outer.file("tmp/ok.png")));
  d.BindImageDeleteGzFile();
  d.BindImageDeleteNonGzFile();
  EXPECT_TRUE(fs::exists(outer.file("victim")));
  // No entries at all: ok.png was removed and nothing else was ever made in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(outer.file("tmp")), fs::directory_iterator{}), 0);
}

// The name is whatever lies between "%temp%" and the first comma. For example,
// "^@BM%temp%abc.bmp,100,100" gives "abc.bmp". Without the "%temp%" prefix, without a comma, or
// with nothing before the comma, the name is empty.
TEST(BindImage, ReferenceNames) {
  struct Case {
    const char16_t* text;
    const char16_t* name;
  };
  for (Case c :
       {Case{u"^@BM%temp%abc.bmp,100,100", u"abc.bmp"}, Case{u"^@BM%temp%a,1,1", u"a"}, Case{u"^@BM%temp%", u""},
        Case{u"^@BM%temp%abc", u""}, Case{u"^@BMabc.bmp,1", u""}, Case{u"^@BM%temp%,1", u""}}) {
    EXPECT_EQ(ImageReferenceName(c.text), JString(c.name)) << ToUtf8(c.text);
  }
}

// The stream is written in the version-600 form, and the image bytes appended after the two empty
// lists must not be read as images. The load result itself is not checked.
TEST(BindImage, Version600HasNoImageSection) {
  Bytes b;
  fixture::Header(b, fixture::HeaderOptions{});
  Stream s(b, 600);
  s.Count(0);
  s.Count(0);
  fixture::Images(b, {{"x.png", "x"}});  // trailing bytes are not an image section
  TJwwData d;
  d.FileInMemory(b.b.data(), b.size());
  EXPECT_EQ(d.BindImageN, 0);
}

// A reference marks the first image in list order whose upper-cased name
// begins with it, however the names sort, and a reference met many times
// marks as one met once; the look-up is checked against the plain scan of
// the list on random names.
TEST(BindImage, FirstImageInListOrderWhoseNameBeginsWithTheReference) {
  const std::vector<std::string> names = {"b.png", "ab.png.gz", "AB.PNG", "a.png", "abc", "a", "zz.gz", "ab.png"};
  // With the names above, "ab.png" marks "ab.png.gz" at position 1, because that name comes before
  // "AB.PNG" and "ab.png" in the list. "a" also marks position 1 rather than "a.png", and "a."
  // marks position 3.
  const struct {
    const char* ref;
    int marked;  // position in names, -1: none
  } cases[] = {{"ab.png", 1}, {"AB", 1},    {"a", 1},  {"abc", 4},         {"a.", 3},
               {"b", 0},      {"zz.gz", 6}, {"q", -1}, {"ab.png.gz.x", -1}};
  for (const auto& c : cases) {
    TJwwData d;
    for (const auto& n : names) d.BindImage.push_back({jww::FromUtf8(n), 1, false});
    d.BindImageN = static_cast<int32_t>(names.size());
    // References are stored upper-cased, so "AB" and "ab.png" match names in either case.
    const jww::JString ref = jww::UpperName(jww::FromUtf8(c.ref));
    for (int k = 0; k < 3; ++k) d.PassedImageRefs.insert(ref);
    const auto images = jww::MarkImagesInUse(d);
    for (size_t k = 0; k < images.size(); ++k)
      EXPECT_EQ(images[k].exf, static_cast<int>(k) == c.marked) << c.ref << " " << names[k];
  }
  // A fixed seed makes the 200 random rounds the same on every run.
  std::mt19937 rng(7);
  auto randomName = [&] {
    std::string s;
    // Only the characters "aAbB." are used, so case folding and shared prefixes come up often.
    for (size_t n = 1 + rng() % 4; n > 0; --n) s += "aAbB."[rng() % 5];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    TJwwData d;
    std::vector<std::string> list;
    // A list may be empty and holds at most 29 names.
    for (size_t n = rng() % 30; n > 0; --n) list.push_back(randomName());
    for (const auto& n : list) d.BindImage.push_back({jww::FromUtf8(n), 1, false});
    d.BindImageN = static_cast<int32_t>(list.size());
    std::vector<bool> expected(list.size(), false);
    for (int r = 0; r < 5; ++r) {
      const jww::JString ref = jww::UpperName(jww::FromUtf8(randomName()));
      d.PassedImageRefs.insert(ref);
      for (size_t k = 0; k < list.size(); ++k)
        if (jww::UpperName(jww::FromUtf8(list[k])).starts_with(ref)) {
          // The loop stops at the first match in list order, as the rule requires; later names
          // with the same prefix stay unmarked.
          expected[k] = true;
          break;
        }
    }
    const auto images = jww::MarkImagesInUse(d);
    for (size_t k = 0; k < list.size(); ++k) EXPECT_EQ(images[k].exf, expected[k]) << round << " " << list[k];
  }
}
