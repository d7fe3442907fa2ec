// Where a run's outputs go, asked by the run's start only: the choice, the
// folders it names, the folder dialog and the message box. The window
// answers from its controls, the command line from its options.
#pragma once

#include <string>

#include "jww/records.h"
#include "shell/settings_file.h"

namespace shell {

enum class DestinationChoice {
  kDesktop,      // the user's desktop folder
  kDocuments,    // the user's documents folder
  kSameFolder,   // beside each source
  kFixedFolder,  // the folder typed beforehand (FixedFolder)
  kAskFolder,    // the folder dialog, at every run
  kNone,         // a dry run given no destination: none is settled or named
};

// The choice the settings hold: the first of the first four options
// checked, else the folder dialog.
DestinationChoice ChoiceOf(const DatSettings& s);

class DestinationSource {
 public:
  virtual ~DestinationSource() = default;

  virtual DestinationChoice Choice() const = 0;
  // The folder typed for kFixedFolder, as typed ("" when blank).
  virtual std::string FixedFolder() const = 0;
  // The user's folders; "" when the system has no such folder for this user.
  virtual std::string DesktopFolder();
  virtual std::string DocumentsFolder();
  // The folder dialog: the chosen folder with a trailing delimiter, or
  // false when the user cancels. Nobody to ask: false.
  virtual bool AskFolder(std::string* folder) {
    (void)folder;
    return false;
  }
  // Shows a message and waits until it is dismissed.
  virtual void ShowMessage(const jww::JString& text) = 0;
  // The destination is settled and the run starts: the choice made is kept.
  virtual void SaveSettings() {}
};

}  // namespace shell
