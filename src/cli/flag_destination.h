// The run's destination as the command line names it: an option, else the
// choice kept in the window's settings file. There is nobody to ask for a
// folder; the command refuses such a choice beforehand. A command-line run
// never changes the window's settings.
#pragma once

#include <string>
#include <utility>

#include "shell/destination_source.h"

namespace cli {

class FlagDestination : public shell::DestinationSource {
 public:
  FlagDestination(shell::DestinationChoice choice, std::string folder) : choice_(choice), folder_(std::move(folder)) {}

  shell::DestinationChoice Choice() const override { return choice_; }
  std::string FixedFolder() const override { return folder_; }
  void ShowMessage(const jww::JString& text) override;

 private:
  shell::DestinationChoice choice_;
  std::string folder_;
};

}  // namespace cli
