// "convert": the batch run on a terminal. The destination comes from the
// options, else from the settings file the window keeps.
#include "convert_command.h"

#include <optional>
#include <thread>

#include "console.h"
#include "visible_text.h"
#include "jww/strings.h"
#include "shell/batch_run.h"
#include "shell/debris.h"
#include "shell/output_naming.h"
#include "shell/settings_file.h"
#include "shell/temp_folder.h"
#include "program_args.h"
#include "shell/pickup.h"
#include "stop_signal.h"
#include "wildcards.h"
#include "flag_destination.h"
#include "terminal_listener.h"

namespace cli {

namespace {

// Printed to standard output, with exit status 0, by --help or -h, even when other arguments are
// in error.
const char* const kConvertHelp =
    "usage: orvantis-cli convert [DESTINATION] [-j N] [--keep-blocks] [--progress] [--why] [--preview DIR] "
    "[--dry-run] [--json] PATH...\n"
    "\n"
    "Writes each drawing trimmed to its paper frame as a new file, never replacing\n"
    "one: a taken name gets a branch number (plan~1.jww, plan~2.jww, ...).\n"
    "\n"
    "Each PATH is a file or a folder. A folder stands for every .jww file under it\n"
    "(any case of the extension, at any depth; links to folders are not followed):\n"
    "a folder's files by name, then its subfolders by name. Their outputs keep the\n"
    "tree: a file found in X/plan/ goes to DESTINATION/X/plan/, its folders made as\n"
    "needed (with --same-folder, beside its source). When the destination is X\n"
    "or lies inside it, that part of X is skipped, so earlier outputs are not\n"
    "converted again. A folder without .jww files gets the line \"…… スキップ\"\n"
    "and why.\n"
#ifdef _WIN32
    "On Windows \"*\" and \"?\" in a PATH's last name are expanded here; a pattern\n"
    "that matches nothing is an error.\n"
#endif
    "\n"
    "DESTINATION, at most one of:\n"
    "  --dest DIR      into the folder DIR, which must exist\n"
    "  --same-folder   beside each source\n"
    "  --desktop       into the desktop folder\n"
    "  --documents     into the documents folder\n"
    "  (none)          the destination chosen last in the window (its settings file);\n"
    "                  when that choice asks for a folder at every run, --dest is needed\n"
    "\n"
    "  -j N, --jobs N  convert N files at once (default: one per processor core); names,\n"
    "                  outputs, log and exit status are those of -j 1, which converts\n"
    "                  one file after the other\n"
    "  --keep-blocks   do not explode the blocks: an insertion whose every placed element\n"
    "                  lies wholly outside the paper is deleted, the others stay whole as\n"
    "                  insertions, with the definitions they use\n"
    "  --progress      show progress on standard error even when it is not a terminal\n"
    "  --why           after each failed, salvaged or skipped item, say why on standard\n"
    "                  error\n"
    "  --preview DIR   also draw each trim as DIR/name.svg: the paper frame, kept elements in\n"
    "                  their pen colours, deleted ones light and dashed, and the counts; a\n"
    "                  picture that cannot be written is said on standard error\n"
    "  --dry-run       convert without writing anything; print each file's counts by kind\n"
    "                  (read, placed by the block explosion, kept, deleted) and its images;\n"
    "                  without a DESTINATION none is settled and no output is named\n"
    "  --json          one JSON object per file and line instead of the log: file, output,\n"
    "                  result (converted, failed or skipped), dry_run, read, exploded,\n"
    "                  kept, deleted, images, preview, preview_error, why\n"
    "  --help          this text\n"
    "\n"
    "The log goes to standard output: the source, \"→ destination\" and the result,\n"
    "\"　…… 変換完了\" (converted) or \"　…… 変換失敗\" (failed). Ctrl-C stops the run\n"
    "once the files in progress are finished.\n"
    "\n"
    "Exit status: 0 every file converted; 1 a file failed, a source was damaged and\n"
    "saved in part, a picture could not be written, the run was stopped, the\n"
    "destination does not exist, or there was no file to convert; 2 wrong usage.\n";

// An empty destination means none was named on the command line. The error field holds the last
// usage error found; parsing does not stop at the first one.
struct ConvertOptions {
  std::optional<shell::DestinationChoice> destination;  // none named: the settings' choice
  std::string dest;
  bool progress = false, help = false, keepBlocks = false;
  int jobs = 0;  // 0: one per processor core
  TerminalListener::Reports reports;
  std::vector<std::string> files;
  std::string error;
};

// A count of workers from 1 to 256.
int ParseJobs(const std::string& text, std::string& error) {
  // Digits accumulate left to right. A non-digit, or a value already above 256 when another digit
  // arrives, sets -1 and stops, so the value cannot overflow. For example, "2570" stops at its
  // last digit with 257, giving -1; "300" ends at 300 and fails the range check below.
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || n > 256) {
      n = -1;
      break;
    }
    n = n * 10 + (c - '0');
  }
  // Empty text would leave n at 0, so it is rejected explicitly. On any error the result is 0,
  // which RunConvert reads as one job per core; the error message ends the run first.
  if (text.empty() || n < 1 || n > 256) {
    error = "-j needs a number of files from 1 to 256";
    return 0;
  }
  return n;
}

ConvertOptions ParseConvert(const std::vector<std::string>& args) {
  ConvertOptions o;
  using shell::DestinationChoice;
  // Naming the same destination twice is accepted. Two different ones set the error, and the later
  // one is still stored.
  auto choose = [&](DestinationChoice choice) {
    if (o.destination && *o.destination != choice) o.error = "name at most one destination";
    o.destination = choice;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dest") {
      // A --dest without a folder still chooses the fixed folder, so the missing folder is the
      // only error reported.
      if (i + 1 >= args.size()) o.error = "--dest needs a folder";
      else o.dest = args[++i];
      choose(DestinationChoice::kFixedFolder);
    } else if (a == "--same-folder") choose(DestinationChoice::kSameFolder);
    else if (a == "--desktop") choose(DestinationChoice::kDesktop);
    else if (a == "--documents") choose(DestinationChoice::kDocuments);
    else if (a == "-j" || a == "--jobs") {
      // Both "-j 4" and "-j4" are accepted. Anything after "-j" that is not digits, such as "-jx",
      // fails in ParseJobs.
      if (i + 1 >= args.size()) o.error = a + " needs a number";
      else o.jobs = ParseJobs(args[++i], o.error);
    } else if (a.starts_with("-j") && a.size() > 2) o.jobs = ParseJobs(a.substr(2), o.error);
    else if (a == "--progress") o.progress = true;
    else if (a == "--keep-blocks") o.keepBlocks = true;
    else if (a == "--why") o.reports.why = true;
    else if (a == "--dry-run") o.reports.dryRun = true;
    else if (a == "--json") o.reports.json = true;
    else if (a == "--preview") {
      // A folder path is recorded here; it must exist, which RunConvert checks after parsing.
      if (i + 1 >= args.size()) o.error = "--preview needs a folder";
      else o.reports.previewDir = args[++i];
    } else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--")
      o.files.insert(o.files.end(), args.begin() + static_cast<long>(i) + 1, args.end()), i = args.size();
    else if (a.starts_with("--")) o.error = "unknown option " + a;
    else o.files.push_back(a);
  }
  // --help needs no paths. Otherwise an empty path list is an error, unless an earlier error
  // already stands.
  if (o.error.empty() && o.files.empty() && !o.help) o.error = "no files to convert";
  // Wildcards are expanded only after a clean parse and only where the shell leaves them
  // unexpanded. A pattern that matches nothing sets the error, which RunConvert reports as wrong
  // usage.
  if (o.error.empty() && !o.help && ShellLeavesWildcards()) ExpandWildcards(o.files, &o.error);
  return o;
}

// The message and a short usage synopsis go to standard error. The status 2 marks wrong usage, as
// opposed to a failed run, which is 1.
int UsageError(const std::string& why) {
  Err("orvantis-cli convert: " + Visible(why) +
      "\nusage: orvantis-cli convert [--dest DIR | --same-folder | --desktop | --documents]"
      " [-j N] [--keep-blocks] [--progress] [--why] [--preview DIR] [--dry-run] [--json] PATH...\n"
      "       orvantis-cli convert --help\n");
  return 2;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args) {
  ConvertOptions o = ParseConvert(args);
  // Help is checked before the error, so "convert --bogus --help" prints the help and exits 0.
  if (o.help) {
    Out(kConvertHelp);
    return 0;
  }
  if (!o.error.empty()) return UsageError(o.error);

  const std::string exeFolder = shell::ExecutableFolder();
  // A dry run writes nothing: it needs no destination unless one is named.
  shell::DestinationChoice choice = shell::DestinationChoice::kNone;
  // With --dest, folder is the given DIR; with --desktop and the others it is empty, and the
  // choice alone settles the destination.
  std::string folder = o.dest;
  if (o.destination) {
    choice = *o.destination;
  } else if (!o.reports.dryRun) {
    shell::DatSettings settings = shell::DefaultSettings(jww::FromUtf8(exeFolder));
    shell::OpenDatFile(shell::SettingsPath(exeFolder, "orvantis.dat"), settings);
    choice = shell::ChoiceOf(settings);
    folder = jww::ToUtf8(settings.EditFl1);
  }
  // A choice that opens a folder dialog at every run cannot be answered on a terminal.
  if (choice == shell::DestinationChoice::kAskFolder)
    return UsageError("the saved destination asks for a folder at every run; name one with --dest DIR");

  // When standard error is a terminal, progress is always shown as one rewritten line and
  // --progress changes nothing. Otherwise --progress selects separate lines, and without it
  // progress is off.
  auto progress = ErrIsTerminal() ? TerminalListener::StatusDisplay::kLine
                  : o.progress    ? TerminalListener::StatusDisplay::kLines
                                  : TerminalListener::StatusDisplay::kOff;
  if (!o.reports.previewDir.empty()) {
    if (!shell::IsDirectory(o.reports.previewDir)) return UsageError("the --preview folder does not exist");
    // The delimiter is added so that file names can be appended directly to the folder path.
    o.reports.previewDir = shell::AddPathDelim(o.reports.previewDir);
    shell::RemoveStaleTempOutputs(o.reports.previewDir);
  }
  FlagDestination destination(choice, folder);
  TerminalListener listener(progress, o.reports);
  // This is set before the run starts so that Ctrl-C during the run asks it to stop after the
  // files in progress.
  CatchStopSignal();
  shell::RunImageFolder images{exeFolder};
  shell::RunOptions options;
  options.conversion.write = !o.reports.dryRun;
  options.conversion.explode = !o.keepBlocks;
  // hardware_concurrency may return 0 when the core count is unknown; the max keeps at least one
  // worker. For example, 0 becomes 1.
  options.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jww::TJwwData doc;
  doc.BindImageFolder = images.folder();
  const shell::Pickup pickup = shell::PickupItems(o.files, shell::NamedFiles::kAsNamed);
  const shell::RunSummary sum = shell::RunProc(doc, pickup, destination, listener, options);
  // Exit 0 requires that the run started, was not stopped, and had no failed or salvaged file and
  // no preview that could not be written. Any one of these gives 1.
  bool clean = sum.started && !sum.stopped && sum.failed == 0 && sum.salvaged == 0 && !listener.PreviewFailed();
  return clean ? 0 : 1;
}

}  // namespace cli
