#pragma once

#include <string>

// Where the settings live: beside the executable, as "<executable>.ini",
// unless that folder is closed to the user and holds no INI file yet (a
// program installed under /usr), in which case they move to the per-user
// configuration folder.
namespace gb {

// Everything the choice depends on, gathered from the running system by
// GatherIniPathInputs and passed in plain so that the choice can be tested.
struct CIniPathInputs {
  std::string strExePath;       // full path of the executable; empty if unknown
  bool bFolderWritable = false; // the executable's folder accepts new files
  bool bIniExists = false;      // "<executable>.ini" exists there already
  std::string strXdgConfigHome; // $XDG_CONFIG_HOME; empty when unset
  std::string strHome;          // $HOME; empty when unset
};

// The INI path, or an empty string when no path fits kMaxIniPath (the
// settings are then not kept). In order:
// 1. "<executable>.ini" when the folder is writable or the file exists.
// 2. "<config>/glowbench/<executable's file name>.ini", where <config> is
//    $XDG_CONFIG_HOME when it is an absolute path, else "$HOME/.config".
//    Without a usable <config>, rule 1 holds regardless of the flags.
// 3. A path of rule 1 or 2 that does not fit kMaxIniPath (NUL included) is
//    passed over for the next; an unknown executable path counts as
//    "glowbench" for the file name and has no path of rule 1.
[[nodiscard]] std::string ChooseIniPath(const CIniPathInputs& inputs);

// Reads the executable's path, the two flags and the environment.
[[nodiscard]] CIniPathInputs GatherIniPathInputs();

} // namespace gb
