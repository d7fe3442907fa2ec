#include "shell/destination_source.h"

#include "platform/user_folders.h"

namespace shell {

DestinationChoice ChoiceOf(const DatSettings& s) {
  if (s.Fl[0]) return DestinationChoice::kDesktop;
  if (s.Fl[1]) return DestinationChoice::kDocuments;
  if (s.Fl[2]) return DestinationChoice::kSameFolder;
  if (s.Fl[3]) return DestinationChoice::kFixedFolder;
  return DestinationChoice::kAskFolder;
}

std::string DestinationSource::DesktopFolder() { return platform::DesktopFolder(); }
std::string DestinationSource::DocumentsFolder() { return platform::DocumentsFolder(); }

}  // namespace shell
