// The picture of a conversion: well-formed XML, one shape per element, kept
// and deleted told apart, counts equal to what the conversion wrote.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <numbers>
#include <regex>

#include "cli/cli_run.h"
#include "drawings.h"
#include "fixture_names.h"
#include "jww/document.h"
#include "preview/svg_preview.h"
#include "sample_drawing.h"
#include "shell/batch_run.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const std::string& path) {
  auto b = testutil::ReadFile(path);
  return std::string(b.begin(), b.end());
}

// A small well-formedness check: balanced tags, quoted attributes, known
// entities, no stray markup in text. Returns "" or what is wrong.
std::string XmlProblem(const std::string& x) {
  std::vector<std::string> open;
  size_t i = 0;
  auto entityOk = [&](size_t at) {
    static const std::regex kEntity("&(lt|gt|amp|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);");
    return std::regex_search(x.begin() + static_cast<long>(at),
                             x.begin() + static_cast<long>(std::min(x.size(), at + 12)), kEntity,
                             std::regex_constants::match_continuous);
  };
  while (i < x.size()) {
    if (x[i] == '&' && !entityOk(i)) return "bad entity at " + std::to_string(i);
    if (x[i] == '>') return "stray > at " + std::to_string(i);
    if (x[i] != '<') {
      ++i;
      continue;
    }
    if (x.compare(i, 5, "<?xml") == 0) {
      i = x.find("?>", i) + 2;
      continue;
    }
    size_t end = i + 1;
    char quote = 0;
    for (; end < x.size() && (quote || x[end] != '>'); ++end) {
      if (quote && x[end] == '<') return "< inside an attribute at " + std::to_string(end);
      if (quote && x[end] == '&' && !entityOk(end)) return "bad entity in an attribute at " + std::to_string(end);
      if (x[end] == '"' || x[end] == '\'') quote = quote == x[end] ? 0 : (quote ? quote : x[end]);
    }
    if (end >= x.size()) return "unclosed tag at " + std::to_string(i);
    std::string tag = x.substr(i + 1, end - i - 1);
    if (tag.starts_with("/")) {
      std::string name = tag.substr(1);
      if (open.empty() || open.back() != name) return "mismatched </" + name + ">";
      open.pop_back();
    } else if (!tag.ends_with("/")) {
      open.push_back(tag.substr(0, tag.find_first_of(" \n")));
    }
    i = end + 1;
  }
  return open.empty() ? "" : "unclosed <" + open.back() + ">";
}

// The top-level shapes inside <g class="elements">: "k" kept, "d" deleted
// (class "d").
std::map<std::string, int> ShapeClasses(const std::string& svg) {
  std::map<std::string, int> n;
  size_t start = svg.find("<g class=\"elements\">"),
         end = std::min(svg.find("<g class=\"legend\""), svg.find("<g class=\"beyond\""));
  std::string body = svg.substr(start, end - start);
  std::regex shape("\n<([a-z]+)( class=\"d[ \"])?");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), shape); it != std::sregex_iterator(); ++it)
    if ((*it)[1] != "g" || body.compare(static_cast<size_t>(it->position()) + 1, 3, "<g>") == 0 || (*it)[2].matched)
      n[(*it)[2].matched ? "d" : "k"]++;
  return n;
}

// The picture of a conversion of bytes, drawn with `legend`.
std::string PictureOf(const std::vector<uint8_t>& bytes,
                      preview::SvgPreview::Legend legend = preview::SvgPreview::Legend::kEnglish) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("in.jww"), bytes);
  jww::TJwwData doc;
  {
    preview::SvgPreview svg(dir.file("p.svg"), legend);
    shell::RunProc1(doc, dir.file("in.jww"), dir.file("out.jww"), nullptr, nullptr, "", {&svg, false});
    EXPECT_TRUE(svg.finished() && svg.ok());
  }
  return Text(dir.file("p.svg"));
}

// The viewBox's numbers: x, y, width, height.
std::array<double, 4> ViewBox(const std::string& svg) {
  std::smatch m;
  std::array<double, 4> v{};
  if (std::regex_search(svg, m, std::regex("viewBox=\"([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\"")))
    for (int k = 0; k < 4; ++k) v[static_cast<size_t>(k)] = std::stod(m[k + 1]);
  return v;
}

// Points on A3 paper at the given places.
std::vector<uint8_t> Points(const std::vector<std::pair<double, double>>& at) {
  Bytes b = fixture::HeaderBytes(600);
  Stream s(b, 600);
  s.Count(static_cast<uint32_t>(at.size()));
  for (auto [x, y] : at) s.Ten(Attr{}, x, y);
  s.Count(0);
  return b.b;
}

}  // namespace

// Every element is in the picture, kept and deleted, as far as the paper
// frame stays a quarter of its width; those beyond are markers at its edge
// that point their way and count them.
TEST(SvgPreview, HoldsEveryElementAndMarksThoseBeyond) {
  // A3: the picture reaches 840 either side of the centre and 594 up and down.
  const std::string near = PictureOf(Points({{0, 0}, {700, 0}, {-300, -500}}));
  const auto v = ViewBox(near);
  EXPECT_LE(v[0], -300) << near;
  EXPECT_GE(v[0] + v[2], 700) << near;
  EXPECT_GE(v[1] + v[3], 500) << near;  // y points down on the page
  EXPECT_EQ(near.find("class=\"beyond\""), std::string::npos);
  EXPECT_EQ(XmlProblem(near), "");

  const std::string far = PictureOf(Points({{0, 0}, {700, 0}, {5000, 0}, {6000, 10}, {7000, -20}, {-5000, -5000}}));
  const auto w = ViewBox(far);
  EXPECT_GE(w[0] + w[2], 700) << far;
  EXPECT_LE(w[2], 4 * 420 + 2 * 0.15 * 420 + 1e-6) << far;  // the frame at least a quarter of its width
  EXPECT_EQ(XmlProblem(far), "");
  const size_t beyond = far.find("<g class=\"beyond\"");
  ASSERT_NE(beyond, std::string::npos) << far;
  const std::string markers = far.substr(beyond, far.find("</g>", beyond) - beyond);
  EXPECT_NE(markers.find(">3</text>"), std::string::npos) << markers;  // three to the right
  EXPECT_NE(markers.find(">1</text>"), std::string::npos) << markers;  // one down and to the left
  EXPECT_EQ(ShapeClasses(far)["d"], 5);
}

// Extended pens take the drawing's own colours, and lines their line types
// as dashes as long as on the CAD program's screen.
TEST(SvgPreview, TheDrawingsOwnColoursAndLineTypes) {
  Bytes b = fixture::HeaderBytes(600);
  Stream s(b, 600);
  s.Count(2);
  Attr red;
  red.color = 103;
  red.style = 2;
  s.Line(red, -100, 0, 100, 0);
  s.Line(Attr{}, -100, 10, 100, 10);
  s.Count(0);
  jww::TJwwData d;
  ASSERT_TRUE(d.FileInMemory(b.b.data(), b.size()));
  d.EntColS[3].aPenColor = 0x0000FF;                     // stored as 0x00BBGGRR: red
  d.EntLtp1[0] = jww::TEntJwwLineTypeNo{0x0F, 8, 2, 2};  // 4 dots on, 4 off, 2 pixels a dot
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(d.FileOutMemory(bytes, 600));
  const std::string x = PictureOf(bytes);
  EXPECT_NE(x.find("<path class=\"p103 s2\" d=\"M-100.00,0.00L100.00,0.00\"/>"), std::string::npos) << x;
  EXPECT_NE(x.find(".p103{stroke:#ff0000}"), std::string::npos) << x;
  const double px = ViewBox(x)[2] / 1200;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(x, m, std::regex("\\.s2\\{stroke-dasharray:([0-9.]+) ([0-9.]+)\\}"))) << x;
  EXPECT_NEAR(std::stod(m[1]), 8 * px, 0.01);
  EXPECT_NEAR(std::stod(m[2]), 8 * px, 0.01);
  EXPECT_EQ(x.find(".s3{"), std::string::npos);  // only the line types in use
}

// The legend in Japanese, as the window and a Japanese locale show it.
TEST(SvgPreview, JapaneseLegend) {
  const std::string x = PictureOf(Points({{0, 0}, {900, 0}}), preview::SvgPreview::Legend::kJapanese);
  for (const char* word : {">読込: 点 2／ブロック分解で配置: なし<", ">残した要素: 点 1 (1)<",
                           ">削除した要素: 点 1 (1)<", ">画像: 残した 0、落とした 0<"})
    EXPECT_NE(x.find(word), std::string::npos) << word << "\n" << x;
#ifndef _WIN32
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("in.jww"), Points({{0, 0}}));
  for (const char* lang : {"ja_JP.UTF-8", "C.UTF-8"}) {
    fs::remove_all(dir.file("pics"));
    fs::create_directories(dir.file("pics"));
    testutil::CliRun r =
        testutil::Cli(std::string("LC_ALL= LANG=") + lang + " " + ORVANTIS_CLI + " convert --dry-run --preview " +
                          dir.file("pics") + " " + dir.file("in.jww"),
                      "env");
    ASSERT_EQ(r.status, 0) << r.out;
    const bool japanese = Text(dir.file("pics/in.svg")).find(">読込: ") != std::string::npos;
    EXPECT_EQ(japanese, std::string(lang).starts_with("ja")) << lang;
  }
#endif
}

TEST(SvgPreview, TheExampleDrawing) {
  testutil::TempDir dir;
  jww::TJwwData doc;
  preview::SvgPreview svg(dir.file("sample.svg"));
  shell::ConvOptions opt{&svg, true};
  shell::FileOutcome o;
  ASSERT_EQ(shell::RunProc1(doc, ORVANTIS_SOURCE_DIR "/examples/sample.jww", dir.file("out.jww"), nullptr, &o, "", opt),
            jww::JString(shell::kConverted));
  ASSERT_TRUE(svg.finished() && svg.ok());
  const std::string x = Text(dir.file("sample.svg"));
  EXPECT_EQ(XmlProblem(x), "");
  EXPECT_EQ(std::regex_search(x, std::regex("class=\"frame\"")), true);
  EXPECT_EQ(x.find("class=\"frame\""), x.rfind("class=\"frame\""));  // one frame
  // A3 paper: the frame's corner at (-210, 148.5) becomes (-210, -148.5).
  EXPECT_NE(x.find("<rect class=\"frame\" x=\"-210.00\" y=\"-148.50\" width=\"420.00\" height=\"297.00\""),
            std::string::npos);
  const preview::TrimSummary& s = svg.summary();
  auto shapes = ShapeClasses(x);
  EXPECT_EQ(shapes["k"], s.kept.Total());
  EXPECT_EQ(shapes["d"], s.deleted.Total());
  EXPECT_EQ(s.kept.Total() + s.deleted.Total(), s.read.Total() - s.read.n[6] + s.exploded.Total());
  // The kept counts are what the written drawing holds.
  jww::TJwwData out;
  ASSERT_TRUE(out.FileIn(dir.file("out.jww")));
  EXPECT_EQ(s.kept.n, (std::array<int64_t, 7>{out.EntLineN, out.EntEnkoN, out.EntTenN, out.EntMojiN, out.EntSunpoN,
                                              out.EntSolidN, out.EntBlockN}));
  EXPECT_NE(x.find("kept: " + s.kept.Text()), std::string::npos);
  EXPECT_NE(x.find("deleted: " + s.deleted.Text()), std::string::npos);
}

// With the blocks kept, the picture shows what each insertion would place,
// kept with a kept insertion and deleted with a deleted one, and counts the
// insertions, not their elements.
TEST(SvgPreview, KeptBlocksShowWhatTheirInsertionsPlace) {
  testutil::TempDir dir;
  std::map<std::string, int> shapes[2];
  preview::TrimSummary summary[2];
  for (int keep : {0, 1}) {
    jww::TJwwData doc;
    preview::SvgPreview svg(dir.file("p" + std::to_string(keep) + ".svg"));
    trim::ConversionOptions o;
    o.explode = keep == 0;
    const std::string out = dir.file("out" + std::to_string(keep) + ".jww");
    ASSERT_EQ(
        shell::RunProc1(doc, ORVANTIS_SOURCE_DIR "/examples/sample.jww", out, nullptr, nullptr, "", {o, &svg, false}),
        jww::JString(shell::kConverted));
    ASSERT_TRUE(svg.finished() && svg.ok());
    shapes[keep] = ShapeClasses(Text(svg.path()));
    summary[keep] = svg.summary();
  }
  EXPECT_EQ(shapes[1]["k"] + shapes[1]["d"], shapes[0]["k"] + shapes[0]["d"]);  // the same elements drawn
  EXPECT_LE(shapes[1]["d"], shapes[0]["d"]);
  const preview::TrimSummary& s = summary[1];
  EXPECT_EQ(s.exploded.Total(), 0);
  EXPECT_EQ(s.kept.n[6], 3);
  EXPECT_EQ(s.deleted.n[6], 1);
  EXPECT_EQ(s.kept.Total() - s.kept.n[6] + s.deleted.Total() - s.deleted.n[6], s.read.Total() - s.read.n[6]);
}

TEST(SvgPreview, TextsAreEscapedAndYPointsDown) {
  testutil::TempDir dir;
  fixture::Bytes b;
  fixture::HeaderOptions ho;
  fixture::Header(b, ho);
  fixture::Stream s(b, 600);
  s.Count(3);
  s.Ten(fixture::Attr{}, 10, 20);
  s.Enko(fixture::Attr{}, 0, 0, 10, 0, std::numbers::pi / 2, 0, 1, 0);
  s.Moji(fixture::Attr{}, 0, 0, 30, 0, "a<b & \"c\">\x01");
  s.Count(0);
  testutil::WriteFile(dir.file("in.jww"), b.b);
  jww::TJwwData doc;
  preview::SvgPreview svg(dir.file("p.svg"));
  shell::RunProc1(doc, dir.file("in.jww"), dir.file("out.jww"), nullptr, nullptr, "", {&svg, true});
  const std::string x = Text(dir.file("p.svg"));
  EXPECT_EQ(XmlProblem(x), "");
  EXPECT_NE(x.find("cx=\"10.00\" cy=\"-20.00\""), std::string::npos) << x;
  // A quarter circle counterclockwise from +x: from (10, 0) up to (0, 10),
  // which SVG, whose positive sweep runs clockwise, draws with flag 0.
  EXPECT_NE(x.find("d=\"M10.00,0.00 A10.00 10.00 0.00 0 0 0.00,-10.00\""), std::string::npos) << x;
  EXPECT_NE(x.find(">a&lt;b &amp; &quot;c&quot;&gt;</text>"), std::string::npos) << x;
}

TEST(SvgPreview, NoPictureForAFileThatIsNoDrawing) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("junk.jww"), {1, 2, 3});
  {
    jww::TJwwData doc;
    preview::SvgPreview svg(dir.file("p.svg"));
    shell::RunProc1(doc, dir.file("junk.jww"), dir.file("out.jww"), nullptr, nullptr, "", {&svg, true});
  }
  EXPECT_FALSE(fs::exists(dir.file("p.svg")));
}

TEST(DryRun, WritesNothingAndCountsWhatAConversionWrites) {
  testutil::TempDir dir;
  fs::create_directories(dir.file("out"));
  fs::create_directories(dir.file("real"));
  testutil::WriteFile(dir.file("pic.jww"), fixture::SampleDrawing(700, false, true).b);
  testutil::CliRun dry =
      testutil::Cli("convert --dry-run --json --dest " + dir.file("out") + " " + dir.file("pic.jww"));
  ASSERT_EQ(dry.status, 0) << dry.out;
  EXPECT_TRUE(fs::is_empty(dir.file("out")));
  EXPECT_NE(dry.out.find("\"dry_run\":true"), std::string::npos) << dry.out;
  testutil::CliRun real = testutil::Cli("convert --json --dest " + dir.file("real") + " " + dir.file("pic.jww"));
  ASSERT_EQ(real.status, 0) << real.out;
  // The same counts, and those of the written file.
  auto counts = [](const std::string& j, const std::string& key) {
    size_t p = j.find("\"" + key + "\":");
    return p == std::string::npos ? std::string() : j.substr(p, j.find('}', p) - p + 1);
  };
  EXPECT_EQ(counts(dry.out, "kept"), counts(real.out, "kept"));
  EXPECT_EQ(counts(dry.out, "images"), counts(real.out, "images"));
  EXPECT_NE(counts(dry.out, "images"), "\"images\":{\"kept\":0,\"dropped\":0}") << dry.out;
  testutil::CliRun info = testutil::Cli("info --json " + dir.file("real/pic.jww"));
  std::string kept = counts(real.out, "kept");
  EXPECT_EQ(kept.substr(kept.find('{')), counts(info.out, "counts").substr(counts(info.out, "counts").find('{')));
  // No images of the dry run are left in the temporary folder.
  std::string temp = testutil::Native(fs::path(ORVANTIS_CLI).parent_path().string() + "/TEMP");
  if (fs::exists(temp)) {
    for (const auto& e : fs::recursive_directory_iterator(temp))
      EXPECT_FALSE(e.path().string().ends_with(".gz")) << e.path();
  }
}
