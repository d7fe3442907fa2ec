// Progress reaches the listener while the work happens, at the counts the
// status texts use, and the texts made from it are the status bar's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fake_run.h"
#include "jww/strings.h"
#include "jww_builder.h"
#include "shell/output_naming.h"
#include "shell/run_listener.h"
#include "test_util.h"

namespace {

using shell::RunStage;

// 2,550 points and one insertion of a block of 250 lines: 2,551 rows read,
// 250 copies placed, 2,801 rows tested.
std::vector<uint8_t> PointsAndABlock() {
  fixture::Bytes b;
  fixture::Header(b, fixture::HeaderOptions{});
  fixture::Stream s(b, 600);
  s.Count(2551);
  for (int i = 0; i < 2550; ++i) s.Ten(fixture::Attr{}, i % 50, i / 50);
  s.Block(fixture::Attr{}, 0, 0, 1, 1, 0, 1);
  s.Count(1);
  s.Def(fixture::Attr{}, 1, "lines", 250);
  for (int i = 0; i < 250; ++i) s.Line(fixture::Attr{}, 0, i, 10, i);
  return b.b;
}

// Counts the elements the conversion has handled, read and placed.
class Counter : public shell::FileWatch {
 public:
  explicit Counter(int64_t& seen) : seen_(seen) {}
  void Element(const jww::ElementRef&, bool, bool) override { ++seen_; }
  void Finished(const shell::FileReport&) override {}

 private:
  int64_t& seen_;
};

// Notes, with each report, how many elements had been handled when it came.
class Recorder : public testutil::FakeRun {
 public:
  struct Seen {
    shell::RunProgress p;
    int64_t elements;
  };
  std::vector<Seen> seen;

  std::unique_ptr<shell::FileWatch> Watch(const shell::Source&) override {
    return std::make_unique<Counter>(elements_);
  }
  void Progress(const shell::RunProgress& p) override {
    FakeRun::Progress(p);
    seen.push_back({p, elements_});
  }

 private:
  int64_t elements_ = 0;
};

}  // namespace

TEST(RunProgress, ReportsArriveWhileTheElementsAreRead) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.file("a.jww"), PointsAndABlock());
  Recorder h;
  h.choice = shell::DestinationChoice::kFixedFolder;
  h.fixedFolder = dir.path();
  jww::TJwwData doc;
  ASSERT_EQ(h.Run(doc, {dir.file("a.jww")}).converted, 1);

  ASSERT_FALSE(h.seen.empty());
  EXPECT_EQ(h.seen.front().p.stage, RunStage::kFileBegun);
  EXPECT_EQ(h.seen.front().p.destination, shell::AddPathDelim(dir.path()) + "a~1.jww");
  int reading = 0, exploding = 0, testing = 0;
  for (const auto& s : h.seen) {
    EXPECT_EQ(s.p.file, 0u);
    EXPECT_EQ(s.p.files, 1u);
    EXPECT_EQ(s.p.source, dir.file("a.jww"));
    switch (s.p.stage) {
      case RunStage::kFileBegun: EXPECT_EQ(s.elements, 0); break;
      case RunStage::kReading:
        // Row `done` is about to be read: every element before it has been
        // handled, none after (the insertion is the last row and no element).
        EXPECT_EQ(s.p.total, 2551);
        EXPECT_EQ(s.elements, std::min<int64_t>(s.p.done, 2550)) << s.p.done;
        EXPECT_TRUE(s.p.done % 100 == 0 || s.p.done == 2551) << s.p.done;
        ++reading;
        break;
      case RunStage::kExploding:
        EXPECT_EQ(s.p.total, 250);
        EXPECT_EQ(s.elements, 2550 + s.p.done) << s.p.done;
        ++exploding;
        break;
      case RunStage::kTesting:
        // Every row is tested once the explosion has made the last one.
        EXPECT_EQ(s.p.total, 2801);
        EXPECT_EQ(s.elements, 2800);
        ++testing;
        break;
    }
  }
  EXPECT_EQ(reading, 27);   // rows 0, 100, ..., 2500, and the end
  EXPECT_EQ(exploding, 4);  // copies 0, 100, 200, and the end
  EXPECT_EQ(testing, 29);   // rows 0, 100, ..., 2800
  // The status texts, in the status bar's order.
  const auto texts = h.Only("status:");
  ASSERT_EQ(texts.size(), 1u + 1u + 29u + 1u);
  EXPECT_TRUE(texts[0].starts_with("ファイル保存中です\u3000"));
  EXPECT_EQ(texts[1], "ブロック分解中です");
  EXPECT_EQ(texts[2], "ファイル変換中です（1／2801）");
  EXPECT_EQ(texts[30], "ファイル変換中です（2801／2801）");
  EXPECT_EQ(texts[31], "");
}
