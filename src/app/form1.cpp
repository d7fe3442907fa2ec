/*
 * Builds and runs the converter's main window: its controls, layout and saved settings are made
 * here, and all its messages go through WndProc to Handle. Files arrive from the command line, a
 * drop, the open dialog or another start's WM_COPYDATA; each way fills picked_ and calls
 * RunIfPicked, which runs the whole batch synchronously in shell::RunProc, passing the form itself
 * twice so that its destination methods and progress callbacks answer the run. Meanwhile Pump
 * keeps the window painted while dropping user input, and Progress and FileFinished record which
 * log lines belong to which file, so that the log's menu and double click can redraw a file's trim
 * as an SVG picture. Settings are read in FormCreate and written in FormClose.
 */
#include "app/form1.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "app/dialogs.h"
#include "app/single_window.h"
#include "app/styles.h"
#include "jww/strings.h"
#include "platform/file_system.h"
#include "platform/wide_path.h"
#include "preview/svg_preview.h"
#include "shell/batch_run.h"
#include "shell/output_naming.h"
#include "shell/temp_folder.h"
#include "platform/user_folders.h"

namespace app {

namespace {

using platform::NarrowPath;
using platform::WidePath;

// FormCreate scales these by the window's dpi: 464 at 144 dpi becomes 696 pixels.
constexpr int kClientWidth = 464, kClientHeight = 442;  // at 96 dots per inch

// Shown in the status bar until a run writes there; RunEnded leaves the bar empty, not back on
// this hint.
const wchar_t* const kStatusHint = L"※保存先フォルダに同じ名前のファイルが存在する場合は名前に枝番が付きます";

// Joined with CRLF into the read-only memo on the settings page; a line holding only an
// ideographic space stands as a blank line.
const wchar_t* const kMemoLines[] = {
    L"用紙サイズによる用紙枠の長方形を想定し、",
    L"その長方形内にあるデータ要素、及び、",
    L"その長方形と交差するデータ要素\u3000を残し、",
    L"その長方形の外側にあるデータ要素を削除します。",
    L"※長方形と交差するデータ要素は、伸縮等を行わずそのままです",
    L"\u3000",
    L"ブロック図形は全て解除されます。",
    L"そのため、ブロック図形を多用していた場合、",
    L"データ量が多くなる（ファイルサイズが大きくなる）可能性",
    L"があります。",
    L"\u3000",
    L"※ログの行をダブルクリック（または右クリック）すると、",
    L"\u3000切り取りのプレビューを表示します。",
};

// Copies code units one by one with no encoding conversion, in both directions.
std::wstring W(const shell::JString& s) { return std::wstring(s.begin(), s.end()); }
shell::JString J(const std::wstring& s) { return shell::JString(s.begin(), s.end()); }

// A folder dialog starts at the folder of its field, or at the executable's
// folder when that names no existing folder.
std::wstring StartFolder(const std::wstring& folder, const std::string& exeFolder) {
  if (!folder.empty() && platform::Fs().DirectoryExists(NarrowPath(folder))) return folder;
  return WidePath(exeFolder);
}

// One control's rectangle in 96-dpi units; Layout scales each field before MoveWindow.
struct Place {
  int id;
  int x, y, w, h;
};

}  // namespace

// FormCreate makes its window from this class, so it must be registered before a TForm1 is built;
// an existing registration counts as success.
bool TForm1::RegisterWindowClass(HINSTANCE instance) {
  // Loads the common-control classes CreateControls uses, among them the tab control, status bar
  // and progress bar.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The +1 is the system's convention for giving a colour index as the class brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

TForm1::TForm1(const FormOptions& options) : options_(options) {
  // Both callbacks read hwnd_ when called, so they work once FormCreate has made the window.
  openFolder = [this](const std::wstring& folder) {
    ShellExecuteW(hwnd_, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  };
  // With no program for pictures, the user is told where the picture is and
  // may open its folder instead.
  openPicture = [this](const std::wstring& path) {
    // ShellExecuteW returns a value above 32 on success; anything lower means no program opened
    // the picture.
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(hwnd_, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
      return;
    const std::wstring text = L"プレビュー（SVG）を開くプログラムが見つかりません。\r\n" + path +
                              L"\r\n\r\nこのファイルのあるフォルダを開きますか？";
    if (MessageBoxW(hwnd_, text.c_str(), L"Orvantis", MB_YESNO | MB_ICONINFORMATION) == IDYES)
      openFolder(WidePath(shell::FolderPart(NarrowPath(path))));
  };
  FormCreate();
}

TForm1::~TForm1() {
  if (hwnd_) {
    // User data is cleared first, so the messages DestroyWindow sends go to DefWindowProcW and not
    // to this object being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void TForm1::FormCreate() {
  // The temporary folder; a failure is absorbed by the image handling.
  images_ = std::make_unique<shell::RunImageFolder>(options_.exeFolder);
  // Defaults built from the executable's folder; OpenDatFile then reads the settings file into s.
  shell::DatSettings s = shell::DefaultSettings(jww::FromUtf8(options_.exeFolder));
  shell::OpenDatFile(options_.settingsPath, s);
  startFolder1_ = StartFolder(W(s.EditFl1), options_.exeFolder);
  startFolder2_ = StartFolder(W(s.LabelPreFolder), options_.exeFolder);
  // The style applies to the controls made after it, so it comes first.
  gstyle_ = W(s.gstyle);
  std::vector<std::wstring> styles = AvailableStyles();
  // A saved style that is not offered, or that ApplyStyle rejects, falls back to Windows.
  if (std::find(styles.begin(), styles.end(), gstyle_) == styles.end()) gstyle_ = L"Windows";
  if (!ApplyStyle(gstyle_)) gstyle_ = L"Windows";

  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
  // The form pointer travels as the creation parameter; WndProc stores it at WM_NCCREATE, so
  // Handle already serves the messages sent during creation, and Layout returns early while the
  // status bar does not yet exist.
  hwnd_ = CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth,
                          kClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) return;
  // A dpi given in the options overrides the window's own.
  dpi_ = options_.dpi ? options_.dpi : GetDpiForWindow(hwnd_);
  RECT r = {0, 0, Scale(kClientWidth), Scale(kClientHeight)};
  // Grows the scaled client rectangle by this style's frame at this dpi, so the client area is
  // exactly kClientWidth by kClientHeight in 96-dpi units.
  AdjustWindowRectExForDpi(&r, style, FALSE, WS_EX_ACCEPTFILES, dpi_);
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  // Fonts come before CreateControls, which sets fonts_.normal() on every control it makes.
  fonts_.Make(static_cast<int>(dpi_));
  CreateControls();
  // Names are added once the combo box exists; CB_SELECTSTRING with -1 searches the whole list for
  // an entry starting with gstyle_.
  for (const auto& name : styles)
    SendMessageW(Control(kComboBoxSc1), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessageW(Control(kComboBoxSc1), CB_SELECTSTRING, static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(gstyle_.c_str()));
  ApplySettings(s);
  // The size is kept in 96-dpi units, so that it means the same window on
  // every screen; at 96 dpi the numbers are the pixels.
  SetWindowPos(hwnd_, nullptr, s.Fm1x, s.Fm1y, Scale(s.Fm1w), Scale(s.Fm1h), SWP_NOZORDER | SWP_NOACTIVATE);
  // The mnemonics ("設定(&S)", "ログ(&L)", "保存先(&F)") are underlined from
  // the start, not only once Alt is pressed.
  SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
}

void TForm1::Show(int showCommand) {
  if (!hwnd_) return;
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  // shown_ makes FormShow run only for the first Show, so the data object is made and the
  // command-line files converted once.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TForm1::FormShow() {
  // The data object must exist first, since RunIfPicked does nothing without JWW_.
  CreateJww();
  DragAcceptFiles(hwnd_, TRUE);
  picked_.clear();
  // The command-line arguments form one batch, run right after the window first appears.
  for (const auto& a : options_.args) PickupFile(a);
  RunIfPicked();
}

void TForm1::FormClose() {
  // The data bound to the image folder goes first, then the folder; settings are saved while the
  // controls still exist, as Handle destroys the window only afterwards.
  DestroyJww();
  images_.reset();  // this run's images, and the temporary folder when empty
  FList_ = {};
  SaveSettings();
}

void TForm1::CreateJww() {
  JWW_ = std::make_unique<jww::TJwwData>();
  // Null when the temporary folder could not be made; FormClose destroys JWW_ before images_.
  JWW_->BindImageFolder = images_ ? images_->folder() : nullptr;
}

void TForm1::DestroyJww() {
  if (!JWW_) return;
  shell::JwwDataFree(*JWW_);
  JWW_.reset();
}

// Only collects; nothing runs until RunIfPicked.
void TForm1::PickupFile(const std::string& path) { picked_.push_back(path); }

// A folder stands for the drawings under it; an item that is neither a
// drawing nor a folder gets its line in the log.
void TForm1::RunIfPicked() {
  // No run is started inside a run: the newly picked items are discarded.
  if (running_) {
    picked_.clear();
    return;
  }
  FList_ = shell::PickupItems(picked_, shell::NamedFiles::kJwwOnly);
  picked_.clear();
  // A pick with neither drawings nor skipped items runs nothing and logs nothing.
  if ((FList_.files.empty() && FList_.skipped.empty()) || !JWW_) return;
  // Read once per run and stored with each file's log entry, so its picture is later drawn with
  // the same block setting even after the box changes.
  runKeepsBlocks_ = SendMessageW(Control(kCheckBoxKeepBlocks), BM_GETCHECK, 0, 0) == BST_CHECKED;
  shell::RunOptions options;
  options.conversion.explode = !runKeepsBlocks_;
  running_ = true;
  stopAsked_ = closeAsked_ = false;
  // Returns only when every file is done or the run stopped; the window stays responsive through
  // Pump, called from the progress callbacks.
  shell::RunProc(*JWW_, FList_, *this, *this, options);
  running_ = false;
  // A close asked for during the run, or files handed over meanwhile, are posted so that they are
  // handled after this call returns to the message loop.
  if (closeAsked_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  else if (!handedOver_.empty()) PostMessageW(hwnd_, kMsgHandedOver, 0, 0);
}

void TForm1::WMDropFiles(HDROP drop) {
  picked_.clear();
  // Index 0xFFFFFFFF asks for the number of dropped items.
  UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < n; ++i) {
    wchar_t buf[512] = {};
    if (DragQueryFileW(drop, i, buf, 512) > 0) PickupFile(NarrowPath(buf));
  }
  // Releases the drop handle once every name has been copied.
  DragFinish(drop);
  RunIfPicked();
}

void TForm1::Label3Click() {
  // The hidden Label1 holds the folder of the last pick, used as the dialog's start and kept in
  // the settings.
  OpenDialogResult r = openDialog(hwnd_, Text(kLabel1), Fidx_);
  if (!r.accepted) return;
  // A multiple selection shares one folder, so the first file's folder stands for all.
  if (!r.files.empty()) SetText(kLabel1, WidePath(shell::FolderPart(NarrowPath(r.files.front()))));
  Fidx_ = r.filterIndex;
  picked_.clear();
  for (const auto& f : r.files) PickupFile(NarrowPath(f));
  RunIfPicked();
}

void TForm1::RadioButtonFl1Click() {
  // Index 3 is control kRadioButtonFl1 + 3, the fixed-folder option; its edit and browse button
  // are enabled only while it is checked.
  bool fixed = OptionChecked(3);
  EnableWindow(Control(kEditFl1), fixed);
  EnableWindow(Control(kButtonFl1), fixed);
}

void TForm1::ButtonFl1Click() {
  std::wstring chosen = RunFolderDialog(hwnd_, startFolder1_);
  if (chosen.empty()) return;
  SetText(kEditFl1, WidePath(shell::AddPathDelim(NarrowPath(chosen))));  // BrowseForFolder1Accept
  // The edit gets the folder with a trailing separator; the bare path is the next dialog's start.
  startFolder1_ = chosen;
}

void TForm1::ComboBoxSc1Select() {
  HWND combo = Control(kComboBoxSc1);
  LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return;
  wchar_t buf[256] = {};
  // The text is copied only when it fits buf with its terminator.
  if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 255)
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  gstyle_ = buf;  // saved with the settings, applied at the next start
}

void TForm1::ApplySettings(const shell::DatSettings& s) {
  // Button i, counted in id order from kRadioButtonFl1, takes Fl[i].
  for (int i = 0; i < 5; ++i)
    SendMessageW(Control(kRadioButtonFl1 + i), BM_SETCHECK, s.Fl[static_cast<size_t>(i)] ? BST_CHECKED : BST_UNCHECKED,
                 0);
  // Brings the fixed-folder edit and button in line with the restored option.
  RadioButtonFl1Click();
  SetText(kEditFl1, W(s.EditFl1));
  SetText(kLabel1, W(s.Label1));
  SetText(kLabelPreFolder, W(s.LabelPreFolder));
  Fidx_ = s.Fidx;
  SendMessageW(Control(kCheckBoxKeepBlocks), BM_SETCHECK, s.keepBlocks ? BST_CHECKED : BST_UNCHECKED, 0);
}

shell::DatSettings TForm1::CurrentSettings() const {
  shell::DatSettings s;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  RECT r{};
  // While minimized, GetWindowRect gives the minimized place, so the restored rectangle is saved
  // instead.
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &wp)) r = wp.rcNormalPosition;
  else GetWindowRect(hwnd_, &r);
  s.Fm1x = r.left;
  s.Fm1y = r.top;
  // The inverse of FormCreate's scaling: 720 pixels at 144 dpi is stored as 480.
  s.Fm1w = Unscale(r.right - r.left);
  s.Fm1h = Unscale(r.bottom - r.top);
  for (int i = 0; i < 5; ++i) s.Fl[static_cast<size_t>(i)] = OptionChecked(i);
  s.EditFl1 = J(Text(kEditFl1));
  s.Label1 = J(Text(kLabel1));
  s.LabelPreFolder = J(Text(kLabelPreFolder));
  s.Fidx = Fidx_;
  s.gstyle = J(gstyle_);
  s.keepBlocks = SendMessageW(Control(kCheckBoxKeepBlocks), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return s;
}

// --- the run's destination ---

bool TForm1::OptionChecked(int i) const {
  return SendMessageW(Control(kRadioButtonFl1 + i), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

shell::DestinationChoice TForm1::Choice() const {
  // A fresh DatSettings carries just the current options into ChoiceOf.
  shell::DatSettings s;
  for (int i = 0; i < 5; ++i) s.Fl[static_cast<size_t>(i)] = OptionChecked(i);
  return shell::ChoiceOf(s);
}

// The fixed folder as typed in the edit, converted to UTF-8.
std::string TForm1::FixedFolder() const { return jww::ToUtf8(J(Text(kEditFl1))); }

bool TForm1::AskFolder(std::string* folder) {
  // Cancelling the folder dialog answers false and leaves folder untouched.
  if (!BrowseForFolder2()) return false;
  *folder = jww::ToUtf8(J(Text(kLabelPreFolder)));
  return true;
}

void TForm1::ShowMessage(const shell::JString& text) {
  MessageBoxW(hwnd_, W(text).c_str(), L"Orvantis", MB_OK | MB_ICONWARNING);
}

bool TForm1::BrowseForFolder2() {
  std::wstring chosen = RunFolderDialog(hwnd_, startFolder2_);
  if (chosen.empty()) return false;
  SetText(kLabelPreFolder, WidePath(shell::AddPathDelim(NarrowPath(chosen))));  // BrowseForFolder2Accept
  // The edit-free label gets the path with a separator; the bare path is the next start.
  startFolder2_ = chosen;
  return true;
}

// Called from FormClose while the controls still exist.
void TForm1::SaveSettings() { shell::SaveDatFile(options_.settingsPath, CurrentSettings()); }

// --- the run, told ---

bool TForm1::EscapeDown() {
  // Asking for the queue's state lets the system take in pending keyboard
  // input (Wine needs this to see a key pressed during the run) without
  // removing or dispatching any message.
  GetQueueStatus(QS_KEY);
  // The high bit says Escape is down now, whether or not its key message reached the queue.
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

bool TForm1::StopRequested() {
  // Pumps first, so an Escape key message waiting in the queue sets stopAsked_ before it is read.
  Pump();
  return stopAsked_ || EscapeDown();
}

namespace {

// Keys and clicks inside the window; the frame's own (move, close) are not.
bool IsInput(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

}  // namespace

// The run is one call on this thread; this keeps the window answering
// meanwhile. It paints and handles the system's messages, takes an Escape
// key press as the stop, and drops what was typed, clicked or dropped onto
// the window, so that nothing done during a run is acted on afterwards.
void TForm1::Pump() {
  // Stamped before the loop so Progress pumps about every 100 milliseconds at most.
  lastPump_ = GetTickCount64();
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message is posted again for the main loop and pumping stops, so the application
    // still ends once the run returns.
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    // Messages for other windows pass through; only input to this form and its controls is
    // dropped.
    const bool ours = m.hwnd == hwnd_ || (hwnd_ && IsChild(hwnd_, m.hwnd));
    if (ours && m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) stopAsked_ = true;
    if (ours && IsInput(m.message)) continue;
    // A drop is released and ignored, so its handle is freed and nothing is converted mid-run.
    if (m.message == WM_DROPFILES) {
      DragFinish(reinterpret_cast<HDROP>(m.wParam));
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void TForm1::LogClear() {
  SendMessageW(Control(kListBox1), LB_RESETCONTENT, 0, 0);
  // The per-file ranges are list indexes, so they are cleared together with the list.
  logged_.clear();
}

void TForm1::LogAdd(const shell::JString& line) {
  std::wstring w = W(line);
  // Only appends; the file ranges are taken from the list's count at file start and finish.
  SendMessageW(Control(kListBox1), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
}

void TForm1::SetStatus(const shell::JString& text) {
  HWND bar = Control(kStatusBar1);
  std::wstring w = W(text);
  SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(w.c_str()));
  UpdateWindow(bar);  // the run processes no messages: paint now
}

void TForm1::ShowLogPage() {
  // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the page is switched by hand as well.
  TabCtrl_SetCurSel(Control(kPageControl1), 1);
  ShowPage(1);
}

void TForm1::SetProgress(size_t done, size_t files) {
  // Counts are clamped to int: total to 0x7FFFFFFF, pos to total, so 7 done of 5 shows as 5 of 5.
  const int total = static_cast<int>(std::min<size_t>(files, 0x7FFFFFFF));
  const int pos = static_cast<int>(std::min<size_t>(done, static_cast<size_t>(total)));
  // The styled bar glides towards a larger position on its own timer, which
  // a run does not give it; a step back is drawn at once.
  SendMessageW(progress_, PBM_SETRANGE32, 0, total + 1);
  // Raising to pos + 1 under range total + 1 and then setting pos makes the move a step back,
  // drawn at once; the range is restored after. For 3 of 10: range 0..11, pos 4, pos 3, range
  // 0..10.
  SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(pos + 1), 0);
  SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
  SendMessageW(progress_, PBM_SETRANGE32, 0, total);
  // Hidden until the first progress; SW_SHOWNA shows it without activating it.
  ShowWindow(progress_, SW_SHOWNA);
  UpdateWindow(progress_);
}

// The log lines of each file are noted, for its picture.
void TForm1::Progress(const shell::RunProgress& p) {
  if (p.stage == shell::RunStage::kFileBegun) {
    // The range starts at the list's last existing line, -1 when the list is empty.
    fileFirstLine_ = static_cast<int>(SendMessageW(Control(kListBox1), LB_GETCOUNT, 0, 0)) - 1;
    // Kept for FileFinished, which sets the bar from it.
    runFiles_ = p.files;
    SetProgress(p.file, p.files);
  }
  // StatusText may give nothing, leaving the status text as it was.
  if (const auto text = shell::StatusText(p)) SetStatus(*text);
  // Pumps at most about every 100 ms while a file is worked on.
  if (GetTickCount64() - lastPump_ >= 100) Pump();
}

void TForm1::FileFinished(const shell::FileReport& report) {
  int end = static_cast<int>(SendMessageW(Control(kListBox1), LB_GETCOUNT, 0, 0));
  // Lines from fileFirstLine_ up to, not including, the count now belong to this file; LoggedAt
  // looks lines up by this range.
  logged_.push_back({fileFirstLine_, end, report.source, report.output, report.converted, runKeepsBlocks_});
  // file is zero-based, so file + 1 files are done.
  SetProgress(report.file + 1, runFiles_);
  Pump();
}

void TForm1::RunEnded(const shell::RunSummary&) {
  ShowWindow(progress_, SW_HIDE);
  SetStatus(u"");
  ShowLogPage();
}

const TForm1::LoggedFile* TForm1::LoggedAt(int line) const {
  auto it = std::find_if(logged_.begin(), logged_.end(),
                         [line](const LoggedFile& f) { return line >= f.first && line < f.end; });
  return it == logged_.end() ? nullptr : &*it;
}

// A double click on a converted file's lines shows its picture.
void TForm1::ListBox1DblClick() {
  ShowPicture(static_cast<int>(SendMessageW(Control(kListBox1), LB_GETCARETINDEX, 0, 0)));
}

namespace {

const wchar_t* MenuText(UINT id) {
  switch (id) {
    case kMenuPreview: return L"プレビューを表示";
    case kMenuOpenFolder: return L"出力先フォルダを開く";
    case kMenuCopyLog: return L"ログをコピー";
    default: return L"";
  }
}

// Whether the system's menu font has the menu's Japanese characters (a
// system without a Japanese font for menus, as Wine often is, shows boxes).
bool MenuFontHasJapanese() {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  // When the metrics cannot be read the system font is assumed to do, and menu items stay plain
  // strings.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) return true;
  HFONT font = CreateFontIndirectW(&m.lfMenuFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring text = std::wstring(MenuText(kMenuPreview)) + MenuText(kMenuOpenFolder) + MenuText(kMenuCopyLog);
  std::vector<WORD> glyphs(text.size());
  // GGI_MARK_NONEXISTING_GLYPHS writes 0xFFFF for each missing character; one missing glyph makes
  // the answer false.
  const bool has = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                    GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                   std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Deleted only after the previous font is selected back into the context.
  DeleteObject(font);
  return has;
}

}  // namespace

HMENU TForm1::LogMenu(int line) const {
  const LoggedFile* f = LoggedAt(line);
  const UINT converted = f && f->converted ? MF_ENABLED : MF_GRAYED;
  const bool lines = SendMessageW(Control(kListBox1), LB_GETCOUNT, 0, 0) > 0;
  // Drawn with the window's own font where the system's menu font cannot.
  static const bool systemDraws = MenuFontHasJapanese();
  const UINT kind = systemDraws ? MF_STRING : MF_OWNERDRAW;
  HMENU menu = CreatePopupMenu();
  auto item = [&](UINT id, UINT state) {
    AppendMenuW(menu, kind | state, id,
                systemDraws ? MenuText(id) : reinterpret_cast<const wchar_t*>(static_cast<UINT_PTR>(id)));
  };
  item(kMenuPreview, converted);
  item(kMenuOpenFolder, converted);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // Copying needs at least one log line; the other two items need the line's file to be converted.
  item(kMenuCopyLog, lines ? MF_ENABLED : MF_GRAYED);
  return menu;
}

void TForm1::MeasureMenuItem(MEASUREITEMSTRUCT& m) const {
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, fonts_.normal());
  const wchar_t* text = MenuText(m.itemID);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // Room for the 16-unit left indent and margins: 24 wide and 8 high in 96-dpi units.
  m.itemWidth = static_cast<UINT>(size.cx + Scale(24));
  m.itemHeight = static_cast<UINT>(size.cy + Scale(8));
}

void TForm1::DrawMenuItem(const DRAWITEMSTRUCT& d) const {
  const bool selected = d.itemState & ODS_SELECTED, grayed = d.itemState & ODS_GRAYED;
  // A grayed item keeps the menu background even when selected.
  FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected && !grayed ? COLOR_HIGHLIGHT : COLOR_MENU));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, GetSysColor(grayed     ? COLOR_GRAYTEXT
                                  : selected ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_MENUTEXT));
  HGDIOBJ old = SelectObject(d.hDC, fonts_.normal());
  RECT r = d.rcItem;
  r.left += Scale(16);
  DrawTextW(d.hDC, MenuText(d.itemID), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(d.hDC, old);
}

void TForm1::LogMenuCommand(UINT id, int line) {
  const LoggedFile* f = LoggedAt(line);
  if (id == kMenuPreview) {
    // ShowPicture checks by itself that the line belongs to a converted file.
    ShowPicture(line);
  } else if (id == kMenuOpenFolder && f && f->converted) {
    openFolder(WidePath(shell::FolderPart(f->output)));
  } else if (id == kMenuCopyLog) {
    std::wstring all;
    HWND log = Control(kListBox1);
    const LRESULT n = SendMessageW(log, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // Room for the terminator; the string is then cut to the length LB_GETTEXT reports.
      std::wstring text(static_cast<size_t>(SendMessageW(log, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
      text.resize(static_cast<size_t>(
          SendMessageW(log, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()))));
      // Every line, the last too, ends with CRLF.
      all += text + L"\r\n";
    }
    if (!OpenClipboard(hwnd_)) return;
    EmptyClipboard();
    // CF_UNICODETEXT wants NUL-terminated UTF-16 in movable global memory, so the size counts the
    // terminator.
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (all.size() + 1) * sizeof(wchar_t))) {
      memcpy(GlobalLock(h), all.c_str(), (all.size() + 1) * sizeof(wchar_t));
      GlobalUnlock(h);
      // On success the clipboard owns the memory; it is freed here only on failure.
      if (!SetClipboardData(CF_UNICODETEXT, h)) GlobalFree(h);
    }
    CloseClipboard();
  }
}

// A right click (or the menu key) on the log: the line under the pointer is
// selected and its menu shown.
void TForm1::ListBox1ContextMenu(LPARAM at) {
  HWND log = Control(kListBox1);
  POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  int line = static_cast<int>(SendMessageW(log, LB_GETCARETINDEX, 0, 0));
  if (p.x == -1 && p.y == -1) {  // from the keyboard: at the caret line
    RECT r{};
    SendMessageW(log, LB_GETITEMRECT, static_cast<WPARAM>(std::max(line, 0)), reinterpret_cast<LPARAM>(&r));
    p = {r.left, r.bottom};
    ClientToScreen(log, &p);
  } else {
    POINT c = p;
    ScreenToClient(log, &c);
    const LRESULT hit = SendMessageW(log, LB_ITEMFROMPOINT, 0, MAKELPARAM(c.x, c.y));
    // A high word of 0 means the point lies in the client area on an item; otherwise the caret
    // line stays the target.
    if (HIWORD(hit) == 0) {
      line = LOWORD(hit);
      SendMessageW(log, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    }
  }
  HMENU menu = LogMenu(line);
  // TPM_RETURNCMD returns the chosen id, or 0 when dismissed, instead of posting WM_COMMAND.
  const UINT id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd_, nullptr);
  DestroyMenu(menu);
  if (id) LogMenuCommand(id, line);
}

// Draws a converted file's trim anew, into the temporary folder, and opens
// the picture.
void TForm1::ShowPicture(int line) {
  const LoggedFile* it = LoggedAt(line);
  if (!it || !it->converted || !JWW_ || !images_ || !images_->folder()) return;
  std::string name = shell::FileNamePart(it->src);
  size_t dot = name.rfind('.');
  // Source a.jww gives a.svg in the temporary folder, or a unique variant when that exists; a name
  // without a dot is used whole, as substr up to npos takes all of it.
  std::string path = shell::MakeUniqueFileName(images_->path() + name.substr(0, dot) + ".svg");
  preview::SvgPreview svg(path, preview::SvgPreview::Legend::kJapanese);
  trim::ConversionOptions draw;
  draw.write = false;
  // Drawn with its run's block setting, not the checkbox's current state.
  draw.explode = !it->keptBlocks;
  // With write off the conversion is run only to draw into svg.
  shell::RunProc1(*JWW_, it->src, path, nullptr, nullptr, "", {draw, &svg, false});
  if (svg.finished() && svg.ok()) openPicture(WidePath(path));
}

// --- controls ---

void TForm1::SetText(int id, const std::wstring& text) { SetWindowTextW(Control(id), text.c_str()); }

std::wstring TForm1::Text(int id) const {
  HWND c = Control(id);
  // One more for the terminator GetWindowTextW writes; the string is then cut to the copied
  // length.
  std::wstring t(static_cast<size_t>(GetWindowTextLengthW(c)) + 1, L'\0');
  t.resize(static_cast<size_t>(GetWindowTextW(c, t.data(), static_cast<int>(t.size()))));
  return t;
}

// MulDiv rounds to nearest: Scale(24) at 120 dpi is 30, and Unscale(30) gives 24 back.
int TForm1::Scale(int px) const { return MulDiv(px, static_cast<int>(dpi_), 96); }
int TForm1::Unscale(int px) const { return MulDiv(px, 96, static_cast<int>(dpi_)); }

void TForm1::CreateControls() {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  auto make = [&](int id, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD ex = 0) {
    // Made at a dummy size; Layout gives every control its place.
    HWND c = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.normal()), FALSE);
    return c;
  };
  make(kGroupBoxFold, L"BUTTON", L"保存先(&F)", BS_GROUPBOX);
  make(kRadioButtonFl1, L"BUTTON", L"デスクトップ", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
  make(kRadioButtonFl2, L"BUTTON", L"マイドキュメント", BS_AUTORADIOBUTTON);
  make(kRadioButtonFl3, L"BUTTON", L"元ファイルのフォルダ", BS_AUTORADIOBUTTON);
  make(kRadioButtonFl4, L"BUTTON", L"指定フォルダ", BS_AUTORADIOBUTTON);
  // Disabled at first; RadioButtonFl1Click enables it with the fixed-folder option.
  make(kEditFl1, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, WS_EX_CLIENTEDGE);
  make(kButtonFl1, L"BUTTON", L"参照", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED);
  make(kRadioButtonFl5, L"BUTTON", L"毎回指定", BS_AUTORADIOBUTTON);
  make(kLabelPreFolder, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS);
  make(kPanel1, L"STATIC", L"", SS_ETCHEDFRAME);
  make(kLabel2, L"STATIC", L"エクスプローラ等からドラッグ＆ドロップするか、または、", SS_CENTER);
  HWND link = make(kLabel3, L"STATIC", L"ここをクリックして変換するファイルを選択して下さい。",
                   SS_CENTER | SS_NOTIFY | WS_TABSTOP);
  SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.underlined()), FALSE);
  // LinkProc draws the focus rectangle over the label.
  SetWindowSubclass(link, LinkProc, 0, 0);
  HWND label1 = make(kLabel1, L"STATIC", L"", WS_DISABLED);
  ShowWindow(label1, SW_HIDE);  // storage only
  HWND tabs = make(kPageControl1, WC_TABCONTROLW, L"", TCS_BOTTOM | WS_CLIPSIBLINGS | WS_TABSTOP);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(L"設定(&S)");
  TabCtrl_InsertItem(tabs, 0, &item);
  item.pszText = const_cast<wchar_t*>(L"ログ(&L)");
  TabCtrl_InsertItem(tabs, 1, &item);
  make(kLabel7, L"STATIC", L"画面スタイル：", SS_LEFT);
  make(kComboBoxSc1, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  make(kLabel8, L"STATIC", L"※次回起動時に有効", SS_LEFT);
  make(kCheckBoxKeepBlocks, L"BUTTON", L"ブロックを分解しない", BS_AUTOCHECKBOX | WS_TABSTOP);
  std::wstring memo;
  // CRLF is the line break a multiline edit shows.
  for (const wchar_t* line : kMemoLines) memo += std::wstring(memo.empty() ? L"" : L"\r\n") + line;
  make(kMemo1, L"EDIT", memo.c_str(),
       ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP,
       WS_EX_CLIENTEDGE);
  HWND log = make(kListBox1, L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                  WS_EX_CLIENTEDGE);
  SendMessageW(log, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.small()), FALSE);
  // A fixed extent of 2000 units, not measured from the lines, lets long lines scroll sideways.
  SendMessageW(log, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Scale(2000)), 0);
  HWND bar = make(kStatusBar1, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP);
  // The smaller face, so that the hint fits the window's width.
  SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.small()), FALSE);
  SendMessageW(bar, SB_SIMPLE, TRUE, 0);
  SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(kStatusHint));
  // A child of the status bar, so Layout places it in the bar's coordinates; made without
  // WS_VISIBLE, it stays hidden until SetProgress shows it.
  progress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 10, 10, bar,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBar1)), inst, nullptr);
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // the pages' controls lie on it
  Layout();
  ShowPage(0);
}

void TForm1::Layout() {
  RECT client;
  GetClientRect(hwnd_, &client);
  HWND bar = Control(kStatusBar1);
  if (!bar) return;
  // WM_SIZE makes the status bar fit itself to the form's bottom edge before its height is read.
  SendMessageW(bar, WM_SIZE, 0, 0);
  RECT barRect;
  GetWindowRect(bar, &barRect);
  // The progress bar at the status bar's right end, clear of the size grip.
  const int barW = std::min<int>(Scale(140), client.right / 3);
  const int barH = barRect.bottom - barRect.top;
  MoveWindow(progress_, client.right - barW - Scale(20), Scale(3), barW, std::max(0, barH - Scale(5)), TRUE);
  int W = MulDiv(client.right, 96, static_cast<int>(dpi_));  // in 96-dpi units
  // The height left above the status bar, also in 96-dpi units.
  int H = MulDiv(client.bottom - (barRect.bottom - barRect.top), 96, static_cast<int>(dpi_));
  // The tab control starts 180 units down and keeps at least 100 units of height.
  int tabsTop = 180, tabsH = std::max(100, H - tabsTop - 4);
  const Place places[] = {
      {kGroupBoxFold, 8, 4, W - 16, 110},
      // Texts grow a little faster than the screen's scale (font sizes are
      // whole pixels): the options leave room for that.
      {kRadioButtonFl1, 20, 24, 124, 22},
      {kRadioButtonFl2, 148, 24, 140, 22},
      {kRadioButtonFl3, 292, 24, W - 308, 22},
      {kRadioButtonFl4, 20, 52, 104, 22},
      {kEditFl1, 124, 51, W - 16 - 124 - 78, 24},
      {kButtonFl1, W - 16 - 70, 50, 64, 26},
      {kRadioButtonFl5, 20, 82, 104, 22},
      {kLabelPreFolder, 124, 85, W - 16 - 132, 20},
      {kPanel1, 8, 120, W - 16, 54},
      {kLabel2, 12, 127, W - 24, 20},
      {kLabel3, 12, 149, W - 24, 20},
      {kPageControl1, 8, tabsTop, W - 16, tabsH},
  };
  for (const Place& p : places) MoveWindow(Control(p.id), Scale(p.x), Scale(p.y), Scale(p.w), Scale(p.h), TRUE);
  // The pages' controls inside the tab control's display area.
  HWND tabs = Control(kPageControl1);
  RECT page;
  GetWindowRect(tabs, &page);
  // Screen to form client coordinates, as MoveWindow takes for children.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&page), 2);
  // FALSE asks for the display area inside the tabs.
  TabCtrl_AdjustRect(tabs, FALSE, &page);
  int x = page.left, y = page.top, w = page.right - page.left, h = page.bottom - page.top;
  MoveWindow(Control(kLabel7), x + Scale(8), y + Scale(10), Scale(104), Scale(20), TRUE);
  MoveWindow(Control(kComboBoxSc1), x + Scale(112), y + Scale(6), Scale(150), Scale(200), TRUE);
  MoveWindow(Control(kLabel8), x + Scale(272), y + Scale(10), std::max(0, w - Scale(280)), Scale(20), TRUE);
  MoveWindow(Control(kCheckBoxKeepBlocks), x + Scale(8), y + Scale(36), std::max(0, w - Scale(16)), Scale(22), TRUE);
  MoveWindow(Control(kMemo1), x + Scale(8), y + Scale(64), w - Scale(16), std::max(0, h - Scale(72)), TRUE);
  MoveWindow(Control(kListBox1), x + Scale(4), y + Scale(4), w - Scale(8), std::max(0, h - Scale(8)), TRUE);
}

// The blue line shows a focus rectangle when it is reached with Tab.
LRESULT CALLBACK TForm1::LinkProc(HWND link, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  // Repainting on focus change makes the rectangle appear or vanish.
  if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) InvalidateRect(link, nullptr, TRUE);
  const LRESULT r = DefSubclassProc(link, msg, wp, lp);
  // Drawn after the default paint, on top of the text.
  if (msg == WM_PAINT && GetFocus() == link) {
    HDC dc = GetDC(link);
    RECT rc;
    GetClientRect(link, &rc);
    DrawFocusRect(dc, &rc);
    ReleaseDC(link, dc);
  }
  return r;
}

bool TForm1::PreTranslate(const MSG& msg) {
  // Only messages for this form or its controls.
  if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  // Alt+S and Alt+L switch pages; WM_SYSCHAR carries the typed character, upper or lower case.
  if (msg.message == WM_SYSCHAR && (msg.wParam == 's' || msg.wParam == 'S' || msg.wParam == 'l' || msg.wParam == 'L')) {
    const int page = msg.wParam == 's' || msg.wParam == 'S' ? 0 : 1;
    TabCtrl_SetCurSel(Control(kPageControl1), page);
    ShowPage(page);
    return true;
  }
  const bool onLink = msg.hwnd == Control(kLabel3) && msg.message == WM_KEYDOWN &&
                      (msg.wParam == VK_RETURN || msg.wParam == VK_SPACE);
  const bool ctrlO = msg.message == WM_CHAR && msg.wParam == 0x0F;  // Ctrl+O
  if (onLink || ctrlO) {
    Label3Click();
    return true;
  }
  return false;
}

void TForm1::ShowPage(int index) {
  for (int id : {kLabel7, kComboBoxSc1, kLabel8, kCheckBoxKeepBlocks, kMemo1})
    ShowWindow(Control(id), index == 0 ? SW_SHOW : SW_HIDE);
  ShowWindow(Control(kListBox1), index == 1 ? SW_SHOW : SW_HIDE);
}

// --- messages ---

LRESULT CALLBACK TForm1::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The creation parameter first appears at WM_NCCREATE; messages before it go to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return form ? form->Handle(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT TForm1::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      // Any of the five options refreshes the fixed-folder controls.
      if (id >= kRadioButtonFl1 && id <= kRadioButtonFl5 && code == BN_CLICKED) RadioButtonFl1Click();
      else if (id == kButtonFl1 && code == BN_CLICKED) ButtonFl1Click();
      else if (id == kLabel3 && code == STN_CLICKED) Label3Click();
      else if (id == kComboBoxSc1 && code == CBN_SELCHANGE) ComboBoxSc1Select();
      else if (id == kListBox1 && code == LBN_DBLCLK) ListBox1DblClick();
      return 0;
    }
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(lp);
      if (n->idFrom == kPageControl1 && n->code == TCN_SELCHANGE) ShowPage(TabCtrl_GetCurSel(n->hwndFrom));
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // Blue text on the face colour gives the label its link look; the returned brush is a system
      // brush.
      if (reinterpret_cast<HWND>(lp) == Control(kLabel3)) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wp) == Control(kLabel3)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_DROPFILES: WMDropFiles(reinterpret_cast<HDROP>(wp)); return 0;
    case WM_MEASUREITEM:
      if (reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->CtlType == ODT_MENU) {
        MeasureMenuItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (reinterpret_cast<DRAWITEMSTRUCT*>(lp)->CtlType == ODT_MENU) {
        DrawMenuItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        return TRUE;
      }
      break;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wp) == Control(kListBox1)) {
        ListBox1ContextMenu(lp);
        return 0;
      }
      break;
    case WM_COPYDATA: {
      // Another start's files: taken now, converted once this message has
      // been answered (and any run under way is over), as a drop.
      std::vector<std::string> paths = HandedOverPaths(*reinterpret_cast<const COPYDATASTRUCT*>(lp));
      // Answering FALSE tells the sender nothing was taken.
      if (paths.empty()) return FALSE;
      handedOver_.insert(handedOver_.end(), paths.begin(), paths.end());
      // Posted, not run here: the sender waits in SendMessage for this reply.
      PostMessageW(hwnd_, kMsgHandedOver, 0, 0);
      return TRUE;
    }
    case kMsgHandedOver:
      // During a run the paths wait in handedOver_; RunIfPicked posts this message again when the
      // run ends.
      if (!running_ && !handedOver_.empty()) {
        picked_ = std::move(handedOver_);
        handedOver_.clear();
        RunIfPicked();
      }
      return 0;
    case WM_SIZE:
      Layout();
      // Group boxes and labels draw no background of their own: the whole
      // client area is painted anew, so no old text or line stays behind.
      RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      // The least size, scaled to the current dpi.
      mm->ptMinTrackSize = {Scale(320), Scale(360)};
      return 0;
    }
    case WM_DPICHANGED: {
      // The new dpi is in the high word; fonts are remade and given to every child, then the small
      // and underlined faces put back.
      dpi_ = HIWORD(wp);
      fonts_.Make(static_cast<int>(dpi_));
      for (HWND c = GetWindow(hwnd_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.normal()), TRUE);
      for (int id : {kListBox1, kStatusBar1})
        SendMessageW(Control(id), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.small()), TRUE);
      SendMessageW(Control(kLabel3), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.underlined()), TRUE);
      const RECT* r = reinterpret_cast<const RECT*>(lp);
      // Resizing to the suggested rectangle brings WM_SIZE and so Layout at the new scale.
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // During a run nothing is destroyed; RunIfPicked posts WM_CLOSE again after RunProc returns.
      if (running_) {
        // Once the file in progress is written.
        stopAsked_ = closeAsked_ = true;
        return 0;
      }
      FormClose();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      // Late messages then go to DefWindowProcW, and the destructor finds hwnd_ null.
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace app
