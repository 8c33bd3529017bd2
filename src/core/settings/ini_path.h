#pragma once

#include <string>

#include <string_view>

// Where the settings live. A portable copy keeps them beside the executable,
// as "<executable>.ini"; an installed program keeps them in the account's own
// configuration folder. A copy counts as portable only when its folder
// belongs to the account running it, is no system folder and carries no
// installer's marker: so a run as root of a program under /usr never leaves
// a file there that every other account would then read instead of its own.
namespace gb {

// The file an installer puts beside the executable to say that the program
// is installed: "<executable>" followed by this suffix.
inline constexpr const char* kInstalledMarkerSuffix = ".installed";

// Everything the choice depends on, gathered from the running system by
// GatherIniPathInputs and passed in plain so that the choice can be tested.
struct CIniPathInputs {
  std::string strExePath;       // full path of the executable; empty if unknown
  bool bFolderWritable = false; // the executable's folder accepts new files
  bool bIniExists = false;      // "<executable>.ini" exists there already
  bool bFolderOwned = false;    // the folder belongs to the account running the program
  bool bSystemFolder = false;   // the folder is one of the system's (IsSystemFolder)
  bool bInstalled = false;      // an installer's marker lies beside the executable
  std::string strXdgConfigHome; // $XDG_CONFIG_HOME; empty when unset
  std::string strHome;          // $HOME; empty when unset
};

// The INI path, or an empty string when no path fits kMaxIniPath (the
// settings are then not kept). In order:
// 1. "<executable>.ini" for a portable copy (its folder owned by the account,
//    no system folder, not installed) when the folder is writable or the file
//    exists. An installed or system copy never uses a file beside it, even
//    one that is there already.
// 2. "<config>/glowbench/<executable's file name>.ini", where <config> is
//    $XDG_CONFIG_HOME when it is an absolute path, else "$HOME/.config".
//    Without a usable <config>, a portable copy takes rule 1 regardless of
//    the flags; any other copy keeps no settings.
// 3. A path of rule 1 or 2 that does not fit kMaxIniPath (NUL included) is
//    passed over for the next; an unknown executable path counts as
//    "glowbench" for the file name and has no path of rule 1.
[[nodiscard]] std::string ChooseIniPath(const CIniPathInputs& inputs);

// Whether an absolute POSIX folder is one of the system's: the root folder or
// anything at or below /usr, /bin, /sbin, /lib, /lib32, /lib64, /libx32,
// /opt, /etc, /var, /boot, /snap or /nix (a package's or the administrator's,
// never a portable copy's).
[[nodiscard]] bool IsSystemFolder(std::string_view folder);

// Reads the executable's path, the flags and the environment.
[[nodiscard]] CIniPathInputs GatherIniPathInputs();

} // namespace gb
