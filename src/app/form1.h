// TForm1: the program's one window. It collects the drawings to convert
// (command line, dropped files and folders, open dialog), holds the destination choice,
// the explanation and the style chooser on its settings page and the log on
// its log page, and hands every non-empty pickup to the batch run at once.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/window_fonts.h"
#include "jww/document.h"
#include "shell/destination_source.h"
#include "shell/pickup.h"
#include "shell/run_listener.h"
#include "shell/settings_file.h"
#include "shell/temp_folder.h"

namespace app {

// Control identifiers, for the message handlers and for tests.
enum ControlId : int {
  kGroupBoxFold = 100,
  kRadioButtonFl1,
  kRadioButtonFl2,
  kRadioButtonFl3,
  kRadioButtonFl4,
  kRadioButtonFl5,
  kEditFl1,
  kButtonFl1,
  kLabelPreFolder,
  kPanel1,
  kLabel2,
  kLabel3,
  kLabel1,
  kPageControl1,
  kLabel7,
  kComboBoxSc1,
  kLabel8,
  kMemo1,
  kListBox1,
  kStatusBar1,
  kCheckBoxKeepBlocks,
  kProgressBar1,  // inside the status bar, during a run
};

inline constexpr const wchar_t* kWindowClass = L"OrvantisTForm1";
// Converts what another start handed over.
inline constexpr UINT kMsgHandedOver = WM_APP + 1;

// The log's context menu.
enum LogMenuId : UINT {
  kMenuPreview = 200,  // "プレビューを表示"
  kMenuOpenFolder,     // "出力先フォルダを開く"
  kMenuCopyLog,        // "ログをコピー"
};
inline constexpr const wchar_t* kCaption = L"Orvantis Ver.1.10";

struct FormOptions {
  std::string exeFolder;          // the executable's folder, with a delimiter
  std::string settingsPath;       // the settings file
  std::vector<std::string> args;  // the command line's paths, program excluded
  UINT dpi = 0;                    // the screen's dots per inch; 0: as the system says (tests set others)
};

class TForm1 : public shell::DestinationSource, public shell::RunListener {
 public:
  // Creates the window and runs FormCreate; Show then shows it and runs
  // FormShow. The window must be registered first (RegisterWindowClass).
  explicit TForm1(const FormOptions& options);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  static bool RegisterWindowClass(HINSTANCE instance);

  HWND Handle() const { return hwnd_; }
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  void Show(int showCommand);
  bool Closed() const { return hwnd_ == nullptr; }

  // The window's fields, for tests.
  const std::vector<shell::Source>& FList() const { return FList_.files; }
  HWND ProgressBar() const { return progress_; }
  const std::wstring& gstyle() const { return gstyle_; }

  // The run's destination is this window's choice.
  shell::DestinationChoice Choice() const override;
  std::string FixedFolder() const override;
  bool AskFolder(std::string* folder) override;
  void ShowMessage(const shell::JString& text) override;
  void SaveSettings() override;

  // The run is told in this window: the log page, the status bar.
  void LogClear() override;
  void LogAdd(const shell::JString& line) override;
  void Progress(const shell::RunProgress& p) override;
  bool StopRequested() override;
  void FileFinished(const shell::FileReport& report) override;
  void RunEnded(const shell::RunSummary& summary) override;

  // Opens a picture in the system's viewer; tests put their own here.
  std::function<void(const std::wstring& path)> openPicture;
  // Opens a folder in the system's file manager; tests put their own here.
  std::function<void(const std::wstring& folder)> openFolder;
  // The open dialog for drawings; tests put their own here.
  std::function<OpenDialogResult(HWND owner, const std::wstring& startFolder, int filterIndex)> openDialog =
      RunOpenDialog;

  // The window's keys, seen before the dialog navigation of the message
  // loop: Alt+S and Alt+L switch to their pages, Ctrl+O and Enter or Space
  // on the blue line open the open dialog. True when the message is taken.
  bool PreTranslate(const MSG& msg);

  // The log's context menu for a line (-1: none): its items enabled as the
  // line's file allows; the caller destroys it.
  HMENU LogMenu(int line) const;
  // Carries out an item of that menu for a line.
  void LogMenuCommand(UINT id, int line);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK LinkProc(HWND link, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

  void FormCreate();
  void FormShow();
  void FormClose();
  void CreateControls();
  void Layout();
  // Notes a dropped or named item; RunIfPicked makes the list of them.
  void PickupFile(const std::string& path);
  void WMDropFiles(HDROP drop);
  void Label3Click();
  void RadioButtonFl1Click();
  void ButtonFl1Click();
  void ComboBoxSc1Select();
  void ShowPage(int index);
  void CreateJww();
  void DestroyJww();
  // Runs the batch over the pickup; nothing when a run is under way.
  void RunIfPicked();
  void ListBox1DblClick();
  // The trim of a converted file's lines drawn anew and opened.
  void ShowPicture(int line);
  void ListBox1ContextMenu(LPARAM at);
  void MeasureMenuItem(MEASUREITEMSTRUCT& m) const;
  void DrawMenuItem(const DRAWITEMSTRUCT& d) const;
  void ApplySettings(const shell::DatSettings& s);
  // RadioButtonFl1 ... RadioButtonFl5 (i = 0 to 4).
  bool OptionChecked(int i) const;
  // The folder dialog for the destination; on acceptance LabelPreFolder
  // holds the chosen folder with a trailing delimiter. False when cancelled.
  bool BrowseForFolder2();
  // True while the Escape key is held down.
  bool EscapeDown();
  // Handles the window's pending messages during a run.
  void Pump();
  void SetStatus(const shell::JString& text);
  // The files done out of the run's total, drawn now.
  void SetProgress(size_t done, size_t files);
  void ShowLogPage();
  shell::DatSettings CurrentSettings() const;
  void SetText(int id, const std::wstring& text);
  std::wstring Text(int id) const;
  // 96-dpi units to this screen's pixels, and back.
  int Scale(int px) const;
  int Unscale(int px) const;

  FormOptions options_;
  HWND hwnd_ = nullptr;
  WindowFonts fonts_;
  std::wstring gstyle_ = L"Windows";
  int32_t Fidx_ = 1;
  std::vector<std::string> picked_;      // the items of the pickup under way
  std::vector<std::string> handedOver_;  // another start's items, not yet converted
  shell::Pickup FList_;              // the run's files, and the items passed over
  HWND progress_ = nullptr;
  size_t runFiles_ = 0;  // the files of the run under way
  bool running_ = false;
  bool stopAsked_ = false;   // Escape was pressed during the run, or the window closed
  bool closeAsked_ = false;  // the window closes once the run is over
  ULONGLONG lastPump_ = 0;
  std::unique_ptr<jww::TJwwData> JWW_;
  std::unique_ptr<shell::RunImageFolder> images_;  // the temporary folder and this run's images
  UINT dpi_ = 96;
  std::wstring startFolder1_, startFolder2_;  // where the folder dialogs open
  bool shown_ = false;
  // The log lines of each file of the last run, for its picture.
  struct LoggedFile {
    int first = 0, end = 0;
    std::string src;
    std::string output;  // the file written
    bool converted = false;
    bool keptBlocks = false;  // converted with the blocks kept
  };
  std::vector<LoggedFile> logged_;
  const LoggedFile* LoggedAt(int line) const;
  int fileFirstLine_ = 0;
  bool runKeepsBlocks_ = false;  // the run in progress, or the last one
};

}  // namespace app
