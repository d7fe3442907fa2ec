#include "shell/destination_source.h"

#include "shell/user_folders.h"

namespace shell {

DestinationChoice ChoiceOf(const DatSettings& s) {
  if (s.Fl[0]) return DestinationChoice::kDesktop;
  if (s.Fl[1]) return DestinationChoice::kDocuments;
  if (s.Fl[2]) return DestinationChoice::kSameFolder;
  if (s.Fl[3]) return DestinationChoice::kFixedFolder;
  return DestinationChoice::kAskFolder;
}

std::string DestinationSource::DesktopFolder() { return shell::DesktopFolder(); }
std::string DestinationSource::DocumentsFolder() { return shell::DocumentsFolder(); }

}  // namespace shell
