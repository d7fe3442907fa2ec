// The real window, driven in-process through the Win32 API as a user's
// clicks and drops would drive it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>

#include "app/form1.h"
#include "app/single_window.h"
#include "shell/run_listener.h"
#include "drawings.h"
#include "platform/wide_path.h"
#include "sample_drawing.h"
#include "test_util.h"

namespace fs = std::filesystem;
using app::TForm1;

namespace {

std::wstring Text(HWND w) {
  std::wstring t(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  t.resize(static_cast<size_t>(GetWindowTextW(w, t.data(), static_cast<int>(t.size()))));
  return t;
}

std::vector<std::wstring> LogLines(const TForm1& f) {
  HWND log = f.Control(app::kListBox1);
  std::vector<std::wstring> r;
  LRESULT n = SendMessageW(log, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    std::wstring line(static_cast<size_t>(SendMessageW(log, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
    line.resize(static_cast<size_t>(
        SendMessageW(log, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()))));
    r.push_back(line);
  }
  return r;
}

bool Checked(const TForm1& f, int id) { return SendMessageW(f.Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// A drop of these paths, as the shell hands it over.
HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::wstring list;
  for (const auto& p : paths) list += platform::WidePath(p) + L'\0';
  list += L'\0';
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* df = static_cast<DROPFILES*>(GlobalLock(h));
  df->pFiles = sizeof(DROPFILES);
  df->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(h);
  return static_cast<HDROP>(h);
}

std::string Settings(int option, const std::string& fixedFolder, const std::string& style = "Windows", int fidx = 1) {
  auto hex = [](const std::string& s) {
    std::string h;
    char buf[3];
    for (unsigned char c : s) {
      snprintf(buf, sizeof buf, "%02X", c);
      h += buf;
    }
    return h;
  };
  std::string t = "40\r\n30\r\n480\r\n480\r\n";
  for (int i = 0; i < 5; ++i) t += i == option ? "1\r\n" : "0\r\n";
  return t + hex(fixedFolder) + "\r\n\r\n\r\n" + std::to_string(fidx) + "\r\n" + style + "\r\n";
}

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(TForm1::RegisterWindowClass(GetModuleHandleW(nullptr)));
    fs::create_directories(dir.file("out"));
    fs::create_directories(dir.file("exe"));
    testutil::WriteFile(dir.file("a.jww"), testutil::PointsDrawing({{0, 0}}));
    testutil::WriteFile(dir.file("PLAN.JWW"), testutil::PointsDrawing({{1, 1}}));
    testutil::WriteFile(dir.file("notes.txt"), {'h', 'i'});
  }
  app::FormOptions Options(std::vector<std::string> args = {}) {
    return {dir.file("exe/"), dir.file("exe/orvantis.dat"), std::move(args)};
  }
  void WriteSettings(const std::string& s) {
    testutil::WriteFile(dir.file("exe/orvantis.dat"), std::vector<uint8_t>(s.begin(), s.end()));
  }
  std::vector<std::string> Outputs() {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir.file("out"))) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  testutil::TempDir dir;
};

}  // namespace

TEST_F(Form1Test, ControlTextsAndInitialStates) {
  TForm1 f(Options());
  ASSERT_TRUE(f.Handle());
  EXPECT_EQ(Text(f.Handle()), L"Orvantis Ver.1.10");
  LONG style = GetWindowLongW(f.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  struct Case {
    int id;
    const wchar_t* text;
  };
  for (Case c : {Case{app::kGroupBoxFold, L"保存先(&F)"},
                 {app::kRadioButtonFl1, L"デスクトップ"},
                 {app::kRadioButtonFl2, L"マイドキュメント"},
                 {app::kRadioButtonFl3, L"元ファイルのフォルダ"},
                 {app::kRadioButtonFl4, L"指定フォルダ"},
                 {app::kButtonFl1, L"参照"},
                 {app::kRadioButtonFl5, L"毎回指定"},
                 {app::kLabel2, L"エクスプローラ等からドラッグ＆ドロップするか、または、"},
                 {app::kLabel3, L"ここをクリックして変換するファイルを選択して下さい。"},
                 {app::kLabel7, L"画面スタイル："},
                 {app::kLabel8, L"※次回起動時に有効"},
                 {app::kCheckBoxKeepBlocks, L"ブロックを分解しない"},
                 {app::kEditFl1, L""}}) {
    EXPECT_EQ(Text(f.Control(c.id)), c.text) << c.id;
  }
  EXPECT_EQ(Text(f.Control(app::kMemo1)),
            L"用紙サイズによる用紙枠の長方形を想定し、\r\nその長方形内にあるデータ要素、及び、\r\n"
            L"その長方形と交差するデータ要素\u3000を残し、\r\nその長方形の外側にあるデータ要素を削除します。\r\n"
            L"※長方形と交差するデータ要素は、伸縮等を行わずそのままです\r\n\u3000\r\n"
            L"ブロック図形は全て解除されます。\r\nそのため、ブロック図形を多用していた場合、\r\n"
            L"データ量が多くなる（ファイルサイズが大きくなる）可能性\r\nがあります。\r\n\u3000\r\n"
            L"※ログの行をダブルクリック（または右クリック）すると、\r\n\u3000切り取りのプレビューを表示します。");
  EXPECT_TRUE(Checked(f, app::kRadioButtonFl1));
  for (int id : {app::kRadioButtonFl2, app::kRadioButtonFl3, app::kRadioButtonFl4, app::kRadioButtonFl5})
    EXPECT_FALSE(Checked(f, id));
  EXPECT_FALSE(IsWindowEnabled(f.Control(app::kEditFl1)));
  EXPECT_FALSE(IsWindowEnabled(f.Control(app::kButtonFl1)));
  EXPECT_EQ(Text(f.Control(app::kLabelPreFolder)), platform::WidePath(dir.file("exe/")));
  EXPECT_FALSE(IsWindowVisible(f.Control(app::kLabel1)));
  EXPECT_FALSE(IsWindowEnabled(f.Control(app::kLabel1)));
  HWND tabs = f.Control(app::kPageControl1);
  EXPECT_TRUE(GetWindowLongW(tabs, GWL_STYLE) & TCS_BOTTOM);
  EXPECT_EQ(TabCtrl_GetItemCount(tabs), 2);
  EXPECT_EQ(TabCtrl_GetCurSel(tabs), 0);
  wchar_t status[256] = {};
  EXPECT_TRUE(SendMessageW(f.Control(app::kStatusBar1), SB_ISSIMPLE, 0, 0));
  SendMessageW(f.Control(app::kStatusBar1), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
  EXPECT_STREQ(status, L"※保存先フォルダに同じ名前のファイルが存在する場合は名前に枝番が付きます");
  EXPECT_EQ(SendMessageW(f.Control(app::kComboBoxSc1), CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(f.gstyle(), L"Windows");
  RECT r;
  GetWindowRect(f.Handle(), &r);
  EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right - r.left, r.bottom - r.top}),
            std::vector<LONG>({50, 50, 480, 480}));
}

TEST_F(Form1Test, OptionClicksEnableTheFixedFolderOnly) {
  TForm1 f(Options());
  f.Show(SW_SHOWNOACTIVATE);
  for (int id = app::kRadioButtonFl1; id <= app::kRadioButtonFl5; ++id) {
    SendMessageW(f.Control(id), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(f, id)) << id;
    bool fixed = id == app::kRadioButtonFl4;
    EXPECT_EQ(IsWindowEnabled(f.Control(app::kEditFl1)) != 0, fixed) << id;
    EXPECT_EQ(IsWindowEnabled(f.Control(app::kButtonFl1)) != 0, fixed) << id;
  }
}

TEST_F(Form1Test, DropsConvertJwwFilesOnly) {
  WriteSettings(Settings(3, dir.file("out/")));
  TForm1 f(Options());
  f.Show(SW_SHOWNOACTIVATE);
  EXPECT_TRUE(IsWindowEnabled(f.Control(app::kEditFl1)));  // set by the settings file
  // Two drawings (one twice), one text file, an upper-case extension.
  SendMessageW(f.Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(
                   MakeDrop({dir.file("a.jww"), dir.file("notes.txt"), dir.file("a.jww"), dir.file("PLAN.JWW")})),
               0);
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"PLAN.JWW", "a.jww", "a~1.jww"}));
  std::vector<std::wstring> log = LogLines(f);
  ASSERT_EQ(log.size(), 10u);
  // The text file is passed over with a line of its own, first.
  EXPECT_EQ(log[0], platform::WidePath(dir.file("notes.txt")) + L"\u3000…… スキップ（JWWファイルでもフォルダでもありません）");
  EXPECT_EQ(log[2], L"→ " + platform::WidePath(dir.file("out/a.jww")));
  EXPECT_EQ(log[5], L"→ " + platform::WidePath(dir.file("out/a~1.jww")));
  EXPECT_EQ(log[9], L"\u3000…… 変換完了");
  EXPECT_EQ(TabCtrl_GetCurSel(f.Control(app::kPageControl1)), 1);  // the log page is shown
  // The destination folder itself and a text file: nothing is converted,
  // and the log says why.
  SendMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dir.file("out"), dir.file("notes.txt")})),
               0);
  log = LogLines(f);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], platform::WidePath(dir.file("out")) + L"\u3000…… スキップ（保存先のフォルダです）");
  EXPECT_EQ(Outputs().size(), 3u);
}

// A dropped folder stands for the drawings under it; their outputs keep its
// tree below the destination, and the progress bar counts the files.
TEST_F(Form1Test, DroppedFoldersKeepTheirTree) {
  WriteSettings(Settings(3, dir.file("out/")));
  fs::create_directories(dir.file("tree/sub"));
  fs::create_directories(dir.file("empty"));
  testutil::WriteFile(dir.file("tree/one.jww"), testutil::PointsDrawing({{0, 0}}));
  testutil::WriteFile(dir.file("tree/sub/TWO.Jww"), testutil::PointsDrawing({{0, 0}}));
  TForm1 f(Options());
  f.Show(SW_SHOWNOACTIVATE);
  EXPECT_FALSE(IsWindowVisible(f.ProgressBar()));
  SendMessageW(f.Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({dir.file("tree"), dir.file("empty"), dir.file("a.jww")})), 0);
  EXPECT_TRUE(fs::exists(dir.file("out/tree/one.jww")));
  EXPECT_TRUE(fs::exists(dir.file("out/tree/sub/TWO.Jww")));
  EXPECT_TRUE(fs::exists(dir.file("out/a.jww")));
  const std::vector<std::wstring> log = LogLines(f);
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[0], platform::WidePath(dir.file("empty")) + L"\u3000…… スキップ（JWWファイルがありません）");
  EXPECT_EQ(log[1], platform::WidePath(dir.file("tree/one.jww")));
  EXPECT_EQ(log[5], L"→ " + platform::WidePath(dir.file("out/tree/sub/TWO.Jww")));
  EXPECT_EQ(f.FList().size(), 3u);
  // Full at the end of the run, then put away.
  EXPECT_EQ(SendMessageW(f.ProgressBar(), PBM_GETPOS, 0, 0), 3);
  EXPECT_EQ(SendMessageW(f.ProgressBar(), PBM_GETRANGE, FALSE, 0), 3);
  EXPECT_FALSE(IsWindowVisible(f.ProgressBar()));
}

// At 96, 120, 144 and 192 dpi every control lies whole in the client area
// and on its group, none overlaps another, and the texts fit their
// controls; the size is kept in 96-dpi units.
TEST_F(Form1Test, EveryControlWholeAtEveryDpi) {
  using namespace app;
  struct Box {
    int id, on;  // on: the group, panel or tab control it lies on; 0 for none
    bool text;   // its text must fit
  };
  const Box boxes[] = {
      {kGroupBoxFold, 0, false},          {kRadioButtonFl1, kGroupBoxFold, true},
      {kRadioButtonFl2, kGroupBoxFold, true}, {kRadioButtonFl3, kGroupBoxFold, true},
      {kRadioButtonFl4, kGroupBoxFold, true}, {kEditFl1, kGroupBoxFold, false},
      {kButtonFl1, kGroupBoxFold, true},  {kRadioButtonFl5, kGroupBoxFold, true},
      {kLabelPreFolder, kGroupBoxFold, false}, {kPanel1, 0, false},
      {kLabel2, kPanel1, true},           {kLabel3, kPanel1, true},
      {kPageControl1, 0, false},          {kLabel7, kPageControl1, true},
      {kComboBoxSc1, kPageControl1, false}, {kLabel8, kPageControl1, true},
      {kCheckBoxKeepBlocks, kPageControl1, true}, {kMemo1, kPageControl1, false},
      {kStatusBar1, 0, false},
  };
  for (UINT dpi : {96u, 120u, 144u, 192u}) {
    app::FormOptions o = Options();
    o.dpi = dpi;
    TForm1 f(o);
    f.Show(SW_SHOWNOACTIVATE);
    RECT client;
    GetClientRect(f.Handle(), &client);
    auto rectOf = [&](int id) {
      RECT r;
      GetWindowRect(f.Control(id), &r);
      MapWindowPoints(nullptr, f.Handle(), reinterpret_cast<POINT*>(&r), 2);
      return r;
    };
    auto inside = [](const RECT& in, const RECT& r) {
      return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
    };
    for (const Box& b : boxes) {
      const RECT r = rectOf(b.id);
      EXPECT_TRUE(inside(client, r)) << dpi << " dpi, control " << b.id;
      if (b.on) {
        EXPECT_TRUE(inside(rectOf(b.on), r)) << dpi << " dpi, control " << b.id;
      }
      for (const Box& other : boxes) {
        if (other.id <= b.id || other.on != b.on) continue;
        const RECT o2 = rectOf(other.id);
        RECT both;
        EXPECT_FALSE(IntersectRect(&both, &r, &o2)) << dpi << " dpi, controls " << b.id << " and " << other.id;
      }
      if (!b.text) continue;
      HWND c = f.Control(b.id);
      HDC dc = GetDC(c);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
      const std::wstring text = Text(c);
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(c, dc);
      // A radio button's or check box's mark (13 at 96 dpi) and gap come
      // before its text.
      const LONG style = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
      const bool marked = b.id != kButtonFl1 && (style == BS_AUTORADIOBUTTON || style == BS_AUTOCHECKBOX);
      const int room = r.right - r.left - (marked ? MulDiv(16, static_cast<int>(dpi), 96) : 0);
      EXPECT_LE(size.cx, room) << dpi << " dpi, control " << b.id;
    }
    // The settings keep the size in 96-dpi units.
    RECT w;
    GetWindowRect(f.Handle(), &w);
    f.SaveSettings();
    const auto saved = testutil::ReadFile(dir.file("exe/orvantis.dat"));
    std::vector<std::string> lines;
    std::string line;
    for (char ch : saved) {
      if (ch == '\n') lines.push_back(line), line.clear();
      else if (ch != '\r') line += ch;
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], std::to_string(MulDiv(w.right - w.left, 96, static_cast<int>(dpi)))) << dpi;
    std::filesystem::remove(dir.file("exe/orvantis.dat"));
  }
}

// A user during a long run: as its first file begins, a tap of Escape and a
// click on the settings page's tab, or the window's close box.
class Impatient : public TForm1 {
 public:
  using TForm1::TForm1;
  bool closes = false;
  void Progress(const shell::RunProgress& p) override {
    if (p.stage == shell::RunStage::kFileBegun && p.file == 0) {
      if (closes) {
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
      } else {
        PostMessageW(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        HWND tabs = Control(app::kPageControl1);
        RECT r;
        TabCtrl_GetItemRect(tabs, 0, &r);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(tabs, WM_LBUTTONUP, 0, at);
      }
    }
    TForm1::Progress(p);
  }
};

void HandlePendingMessages() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// The run handles the window's messages as it goes: the Escape tap stops it
// before the next file, the click is dropped (not acted on after the run),
// and a close waits for the file in progress, then closes the window.
TEST_F(Form1Test, ARunKeepsTheWindowAnswering) {
  WriteSettings(Settings(3, dir.file("out/")));
  for (bool closes : {false, true}) {
    Impatient f(Options());
    f.closes = closes;
    f.Show(SW_SHOWNOACTIVATE);
    SendMessageW(f.Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({dir.file("a.jww"), dir.file("PLAN.JWW"), dir.file("a.jww")})), 0);
    if (!closes) {
      const std::vector<std::wstring> log = LogLines(f);
      ASSERT_EQ(log.size(), 4u);
      EXPECT_EQ(log[2], L"\u3000…… 変換完了");
      EXPECT_EQ(log[3], L"[ESC]を押しましたので中断します。");
      HandlePendingMessages();
      EXPECT_EQ(TabCtrl_GetCurSel(f.Control(app::kPageControl1)), 1);  // the click was not replayed
      EXPECT_FALSE(f.Closed());
    } else {
      EXPECT_FALSE(f.Closed());  // not before the run is over
      HandlePendingMessages();
      EXPECT_TRUE(f.Closed());
      EXPECT_TRUE(fs::exists(dir.file("exe/orvantis.dat")));  // closed as ever: settings written
    }
  }
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"a.jww", "a~1.jww"}));  // one file from each run
}

// A second start finds the first's mark and hands its files and folders to
// the open window, which converts them as a drop into the destination it
// shows (not the one saved).
TEST_F(Form1Test, ASecondStartHandsItsFilesToTheOpenWindow) {
  WriteSettings(Settings(3, dir.file("out/")));
  fs::create_directories(dir.file("shown"));
  fs::create_directories(dir.file("tree"));
  testutil::WriteFile(dir.file("tree/b.jww"), testutil::PointsDrawing({{0, 0}}));
  app::InstanceMark firstStart;
  EXPECT_TRUE(firstStart.first());
  EXPECT_FALSE(app::InstanceMark().first());
  {
    TForm1 f(Options());
    f.Show(SW_SHOWNOACTIVATE);
    SetWindowTextW(f.Control(app::kEditFl1), platform::WidePath(dir.file("shown/")).c_str());
    EXPECT_TRUE(app::HandToOpenWindow({dir.file("a.jww"), dir.file("tree")}));
    HandlePendingMessages();
    EXPECT_TRUE(fs::exists(dir.file("shown/a.jww")));
    EXPECT_TRUE(fs::exists(dir.file("shown/tree/b.jww")));
    EXPECT_TRUE(Outputs().empty());
    EXPECT_EQ(LogLines(f).size(), 6u);
  }
  // No window open: nothing takes them, and the start opens its own.
  EXPECT_FALSE(app::HandToOpenWindow({dir.file("a.jww")}));
}

// Alt+S and Alt+L switch pages; Ctrl+O opens the open dialog, and so do
// Enter and Space on the blue line, which Tab reaches.
TEST_F(Form1Test, KeysSwitchPagesAndOpenTheDialog) {
  TForm1 f(Options());
  f.Show(SW_SHOWNORMAL);
  int opened = 0;
  f.openDialog = [&](HWND, const std::wstring&, int) {
    ++opened;
    return app::OpenDialogResult{};
  };
  auto page = [&] { return TabCtrl_GetCurSel(f.Control(app::kPageControl1)); };
  EXPECT_TRUE(f.PreTranslate(MSG{f.Handle(), WM_SYSCHAR, 'l', 0, 0, {}}));
  EXPECT_EQ(page(), 1);
  EXPECT_TRUE(IsWindowVisible(f.Control(app::kListBox1)));
  EXPECT_TRUE(f.PreTranslate(MSG{f.Handle(), WM_SYSCHAR, 'S', 0, 0, {}}));
  EXPECT_EQ(page(), 0);
  EXPECT_FALSE(IsWindowVisible(f.Control(app::kListBox1)));
  EXPECT_TRUE(f.PreTranslate(MSG{f.Handle(), WM_CHAR, 0x0F, 0, 0, {}}));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(f.PreTranslate(MSG{f.Handle(), WM_CHAR, 'o', 0, 0, {}}));
  // From the destination options, Tab passes the disabled folder field to
  // the blue line.
  SetFocus(f.Control(app::kRadioButtonFl1));
  MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  IsDialogMessageW(f.Handle(), &tab);
  ASSERT_EQ(GetFocus(), f.Control(app::kLabel3));
  for (WPARAM key : {VK_RETURN, VK_SPACE}) EXPECT_TRUE(f.PreTranslate(MSG{GetFocus(), WM_KEYDOWN, key, 0, 0, {}}));
  EXPECT_EQ(opened, 3);
}

// A file that fails says why, in Japanese, on the line after its result.
TEST_F(Form1Test, AFailedFileSaysWhyInTheLog) {
  WriteSettings(Settings(3, dir.file("out/")));
  testutil::WriteFile(dir.file("bad.jww"), {'h', 'e', 'l', 'l', 'o'});
  TForm1 f(Options());
  f.Show(SW_SHOWNOACTIVATE);
  SendMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dir.file("bad.jww")})), 0);
  EXPECT_EQ(LogLines(f), (std::vector<std::wstring>{platform::WidePath(dir.file("bad.jww")),
                                                    L"→ " + platform::WidePath(dir.file("out/bad.jww")),
                                                    L"\u3000…… 変換失敗",
                                                    L"\u3000※JWWファイルではありません（先頭に「JwwData.」がありません）"}));
}

// With "ブロックを分解しない" checked the insertions that stay are written as
// insertions; unchecked, every block is exploded.
TEST_F(Form1Test, KeepBlocksCheckBox) {
  WriteSettings(Settings(3, dir.file("out/")));
  testutil::WriteFile(dir.file("plan.jww"), fixture::SampleDrawing(600).b);
  TForm1 f(Options());
  f.Show(SW_SHOWNOACTIVATE);
  for (bool keep : {true, false}) {
    SendMessageW(f.Control(app::kCheckBoxKeepBlocks), BM_SETCHECK, keep ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dir.file("plan.jww")})), 0);
    const std::string out = dir.file(keep ? "out/plan.jww" : "out/plan~1.jww");
    const auto bytes = testutil::ReadFile(out);
    jww::TJwwData d;
    ASSERT_TRUE(d.FileInMemory(bytes.data(), bytes.size())) << keep;
    EXPECT_EQ(d.EntBlockN, keep ? 3 : 0) << keep;
  }
}

TEST_F(Form1Test, CommandLineFilesConvertWhenShown) {
  WriteSettings(Settings(3, dir.file("out/")));
  fs::create_directories(dir.file("tree"));
  // A folder too, as a "送る" (Send To) shortcut hands it over.
  testutil::WriteFile(dir.file("tree/b.jww"), testutil::PointsDrawing({{0, 0}}));
  TForm1 f(Options({dir.file("a.jww"), dir.file("notes.txt"), dir.file("PLAN.JWW"), dir.file("tree")}));
  EXPECT_TRUE(Outputs().empty());  // nothing before the window is shown
  f.Show(SW_SHOWNOACTIVATE);
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"PLAN.JWW", "a.jww", "tree"}));
  EXPECT_TRUE(fs::exists(dir.file("out/tree/b.jww")));
  EXPECT_EQ(TabCtrl_GetCurSel(f.Control(app::kPageControl1)), 1);
  EXPECT_EQ(f.FList().size(), 3u);
}

TEST_F(Form1Test, UnknownStyleFallsBackAndAChosenOneIsKeptForTheNextStart) {
  WriteSettings(Settings(0, "", "Nonexistent"));
  {
    TForm1 f(Options());
    EXPECT_EQ(f.gstyle(), L"Windows");
    HWND combo = f.Control(app::kComboBoxSc1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(app::kComboBoxSc1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(f.gstyle(), L"Classic");
    SendMessageW(f.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(f.Closed());
  }
  TForm1 again(Options());
  EXPECT_EQ(again.gstyle(), L"Classic");
  EXPECT_EQ(SendMessageW(again.Control(app::kComboBoxSc1), CB_GETCURSEL, 0, 0), 1);
}

TEST_F(Form1Test, SettingsSavedAtCloseAndRestored) {
  WriteSettings(Settings(0, "", "Windows", 2));
  {
    TForm1 f(Options());
    f.Show(SW_SHOWNOACTIVATE);
    SendMessageW(f.Control(app::kRadioButtonFl4), BM_CLICK, 0, 0);
    EXPECT_FALSE(Checked(f, app::kCheckBoxKeepBlocks));  // a file of fourteen lines: off
    SendMessageW(f.Control(app::kCheckBoxKeepBlocks), BM_CLICK, 0, 0);
    SetWindowTextW(f.Control(app::kEditFl1), L"C:\\図面\\");
    SetWindowTextW(f.Control(app::kLabel1), L"C:\\picked\\");  // as the open dialog leaves it
    SetWindowPos(f.Handle(), nullptr, 120, 80, 500, 520, SWP_NOZORDER);
    SendMessageW(f.Handle(), WM_CLOSE, 0, 0);
  }
  auto saved = testutil::ReadFile(dir.file("exe/orvantis.dat"));
  std::string text(saved.begin(), saved.end());
  // The remembered folder was empty in the file read, and stays so.
  EXPECT_EQ(text,
            "120\r\n80\r\n500\r\n520\r\n0\r\n0\r\n0\r\n1\r\n0\r\n433A5CE59BB3E99DA25C\r\n"
            "433A5C7069636B65645C\r\n\r\n2\r\nWindows\r\n1\r\n");
  TForm1 again(Options());
  EXPECT_TRUE(Checked(again, app::kRadioButtonFl4));
  EXPECT_TRUE(Checked(again, app::kCheckBoxKeepBlocks));
  EXPECT_TRUE(IsWindowEnabled(again.Control(app::kEditFl1)));
  EXPECT_EQ(Text(again.Control(app::kEditFl1)), L"C:\\図面\\");
  EXPECT_EQ(Text(again.Control(app::kLabel1)), L"C:\\picked\\");
  RECT r;
  GetWindowRect(again.Handle(), &r);
  EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right - r.left, r.bottom - r.top}),
            std::vector<LONG>({120, 80, 500, 520}));
}

TEST_F(Form1Test, DoubleClickingAConvertedFileOpensItsPicture) {
  WriteSettings(Settings(3, dir.file("out/")));
  testutil::WriteFile(dir.file("junk.jww"), {1, 2, 3});
  TForm1 f(Options({dir.file("junk.jww"), dir.file("a.jww")}));
  std::vector<std::wstring> opened;
  f.openPicture = [&](const std::wstring& p) { opened.push_back(p); };
  f.Show(SW_SHOWNOACTIVATE);
  HWND log = f.Control(app::kListBox1);
  auto doubleClick = [&](int line) {
    SendMessageW(log, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(app::kListBox1, LBN_DBLCLK), reinterpret_cast<LPARAM>(log));
  };
  doubleClick(1);  // the failed file: no picture
  EXPECT_TRUE(opened.empty());
  doubleClick(5);  // the converted one's arrow line (the failed one has four lines)
  ASSERT_EQ(opened.size(), 1u);
  std::string svg = platform::NarrowPath(opened[0]);
  EXPECT_TRUE(svg.ends_with("a.svg")) << svg;
  auto bytes = testutil::ReadFile(svg);
  // The window's pictures speak Japanese.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("残した要素: 点 1"), std::string::npos);
  EXPECT_EQ(Outputs(), std::vector<std::string>{"a.jww"});  // the run's output only, nothing more
}

// The log's context menu: the picture and the output's folder for a
// converted file's lines, the whole log to the clipboard.
TEST_F(Form1Test, TheLogsContextMenu) {
  WriteSettings(Settings(3, dir.file("out/")));
  testutil::WriteFile(dir.file("junk.jww"), {1, 2, 3});
  TForm1 f(Options({dir.file("junk.jww"), dir.file("a.jww")}));
  std::vector<std::wstring> opened, folders;
  f.openPicture = [&](const std::wstring& p) { opened.push_back(p); };
  f.openFolder = [&](const std::wstring& p) { folders.push_back(p); };
  f.Show(SW_SHOWNOACTIVATE);
  for (int line : {1, 5}) {
    HMENU menu = f.LogMenu(line);
    const UINT state = line == 5 ? MF_ENABLED : MF_GRAYED;
    EXPECT_EQ(GetMenuState(menu, app::kMenuPreview, MF_BYCOMMAND) & MF_GRAYED, state) << line;
    EXPECT_EQ(GetMenuState(menu, app::kMenuOpenFolder, MF_BYCOMMAND) & MF_GRAYED, state) << line;
    EXPECT_EQ(GetMenuState(menu, app::kMenuCopyLog, MF_BYCOMMAND) & MF_GRAYED, 0u) << line;
    DestroyMenu(menu);
  }
  f.LogMenuCommand(app::kMenuOpenFolder, 1);  // a failed file has no output
  f.LogMenuCommand(app::kMenuOpenFolder, 5);
  EXPECT_EQ(folders, std::vector<std::wstring>{platform::WidePath(dir.file("out/"))});
  f.LogMenuCommand(app::kMenuPreview, 6);
  EXPECT_EQ(opened.size(), 1u);
  f.LogMenuCommand(app::kMenuCopyLog, 0);
  ASSERT_TRUE(OpenClipboard(f.Handle()));
  const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  std::wstring want;
  for (const auto& line : LogLines(f)) want += line + L"\r\n";
  EXPECT_EQ(text ? std::wstring(text) : L"", want);
  if (text) GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
}
