// orvantis-cli: the command-line front end.
#include <string>
#include <vector>

#include "console.h"
#include "visible_text.h"
#include "convert_command.h"
#include "info_command.h"
#include "program_args.h"

namespace {

// Goes to standard error, both after a usage error and for --help.
void Usage() {
  cli::Err(
      "usage:\n"
      "  orvantis-cli info [--json] FILE...        what each drawing holds\n"
      "  orvantis-cli convert [--dest DIR] PATH... trim each drawing (PATH: a file or a\n"
      "                                           folder) to its paper frame\n"
      "  orvantis-cli convert --help              every option of convert\n"
      "  orvantis-cli --version\n");
}

}  // namespace

// all[0] is the program name, so a command needs at least two entries; exit status 2 means a usage
// error.
int main(int argc, char** argv) {
  std::vector<std::string> all = cli::ProgramArgs(argc, argv);
  if (all.size() < 2) {
    Usage();
    return 2;
  }
  std::string cmd = all[1];
  // Everything after the command word goes to the command unparsed.
  std::vector<std::string> args(all.begin() + 2, all.end());
  if (cmd == "info") return cli::RunInfo(args);
  if (cmd == "convert") return cli::RunConvert(args);
  if (cmd == "--version") {
    cli::Out("orvantis-cli " ORVANTIS_VERSION "\n");
    return 0;
  }
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    Usage();
    return 0;
  }
  // Visible keeps control characters in a mistyped command from reaching the terminal raw.
  cli::Err("orvantis-cli: unknown command '" + cli::Visible(cmd) + "'\n");
  Usage();
  return 2;
}
