// What killed runs leave behind: their image folders in the temporary
// folder and their hidden temporary outputs in destination folders.
#pragma once

#include <string>

#include "platform/folder.h"

namespace shell {

// Removes the "run-<pid>-..." folders, with their images, of processes that
// no longer run. Links are removed, never followed.
void RemoveDeadRunFolders(platform::Folder& temp);
// Removes this program's temporary outputs older than a day from a folder.
// Younger ones may belong to a run still writing, here or on another machine
// sharing the folder.
void RemoveStaleTempOutputs(const std::string& folder);
// Empties a run folder: its files and its workers' folders.
void ClearRunFolder(platform::Folder& run);

}  // namespace shell
