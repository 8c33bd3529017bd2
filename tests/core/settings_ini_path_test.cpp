#include "core/settings/ini_path.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/settings/led_settings.h"

namespace gb {
namespace {

struct CPathCase {
  const char* szName;
  CIniPathInputs inputs;
  std::string expected;
};

// An executable path whose INI path is exactly nLength characters long.
[[nodiscard]] std::string ExeForIniLength(std::size_t nLength) {
  return "/" + std::string(nLength - 1 - 4 - 4, 'd') + "/exe";
}

// The inputs of a portable copy (its folder the account's own, no system
// folder, no installer's marker) and of an installed one.
[[nodiscard]] CIniPathInputs Portable(std::string strExe, bool bWritable, bool bExists,
                                      std::string strXdg, std::string strHome) {
  return {std::move(strExe), bWritable,         bExists, true, false, false,
          std::move(strXdg), std::move(strHome)};
}
[[nodiscard]] CIniPathInputs Inputs(std::string strExe, bool bWritable, bool bExists, bool bOwned,
                                    bool bSystem, bool bInstalled, std::string strXdg,
                                    std::string strHome) {
  return {std::move(strExe), bWritable,  bExists,           bOwned,
          bSystem,           bInstalled, std::move(strXdg), std::move(strHome)};
}

const CPathCase kPathCases[] = {
    {"portable copy, writable folder: beside the executable",
     Portable("/home/u/tools/glowbench", true, false, "/xdg", "/home/u"),
     "/home/u/tools/glowbench.ini"},
    {"portable copy, file already there: beside the executable",
     Portable("/media/u/stick/glowbench", false, true, "/xdg", "/home/u"),
     "/media/u/stick/glowbench.ini"},
    {"portable copy, closed folder: XDG_CONFIG_HOME",
     Portable("/media/u/cd/glowbench", false, false, "/xdg", "/home/u"),
     "/xdg/glowbench/glowbench.ini"},
    {"closed folder: ~/.config without XDG_CONFIG_HOME",
     Portable("/media/u/cd/glowbench", false, false, "", "/home/u"),
     "/home/u/.config/glowbench/glowbench.ini"},
    {"relative XDG_CONFIG_HOME is ignored",
     Portable("/media/u/cd/glowbench", false, false, "rel/cfg", "/home/u"),
     "/home/u/.config/glowbench/glowbench.ini"},
    {"the file keeps the executable's name",
     Portable("/media/u/cd/Glowbench.exe", false, false, "/xdg", ""),
     "/xdg/glowbench/Glowbench.exe.ini"},
    {"portable copy without a per-user folder: beside the executable regardless",
     Portable("/media/u/cd/glowbench", false, false, "", ""), "/media/u/cd/glowbench.ini"},
    // An installed program: root runs it from /usr/bin, which root owns and
    // may write; a file that such a run left there is never read.
    {"root runs the installed program: its own folder, not /usr/bin",
     Inputs("/usr/bin/glowbench", true, false, true, true, false, "", "/root"),
     "/root/.config/glowbench/glowbench.ini"},
    {"a user runs it after root left /usr/bin/glowbench.ini: the user's own",
     Inputs("/usr/bin/glowbench", false, true, false, true, false, "", "/home/u"),
     "/home/u/.config/glowbench/glowbench.ini"},
    {"a folder of another account, writable for all: the user's own",
     Inputs("/srv/shared/glowbench", true, true, false, false, false, "/xdg", "/home/u"),
     "/xdg/glowbench/glowbench.ini"},
    {"the installer's marker, in a folder the user owns and writes",
     Inputs("/home/u/Programs/Glowbench/Glowbench.exe", true, true, true, false, true,
            "/home/u/AppData", ""),
     "/home/u/AppData/glowbench/Glowbench.exe.ini"},
    {"installed and no per-user folder: no file rather than the program's folder",
     Inputs("/usr/bin/glowbench", true, true, true, true, false, "", ""), ""},
    {"longest path that fits stays beside",
     Portable(ExeForIniLength(kMaxIniPath - 1), true, true, "/xdg", ""),
     ExeForIniLength(kMaxIniPath - 1) + ".ini"},
    {"path one too long moves to the per-user folder",
     Portable(ExeForIniLength(kMaxIniPath), true, true, "/xdg", ""), "/xdg/glowbench/exe.ini"},
    {"too long and no per-user folder: no file",
     Portable(ExeForIniLength(kMaxIniPath), true, true, "", ""), ""},
    {"per-user path too long: no file",
     Inputs("/usr/bin/glowbench", false, false, false, true, false,
            "/" + std::string(kMaxIniPath, 'x'), ""),
     ""},
    {"unknown executable: per-user folder", Portable("", false, false, "", "/home/u"),
     "/home/u/.config/glowbench/glowbench.ini"},
    {"unknown executable, no per-user folder: no file", Portable("", true, true, "", ""), ""},
};

TEST(IniPathTest, ChoosesBesideTheExecutableOrThePerUserFolder) {
  for (const CPathCase& c : kPathCases)
    EXPECT_EQ(ChooseIniPath(c.inputs), c.expected) << c.szName;
}

} // namespace
} // namespace gb

namespace gb {
namespace {

TEST(IniPathTest, SystemFoldersAreThePackagesAndTheAdministrators) {
  struct CFolderCase {
    const char* szFolder;
    bool bSystem;
  };
  const CFolderCase kFolders[] = {
      {"/", true},
      {"/usr/bin", true},
      {"/usr/bin/", true},
      {"/usr", true},
      {"/usr/local/bin", true},
      {"/bin", true},
      {"/sbin", true},
      {"/opt/glowbench", true},
      {"/lib64", true},
      {"/etc", true},
      {"/var/lib/x", true},
      {"/snap/glowbench/1/bin", true},
      {"/home/u/tools", false},
      {"/usrx/bin", false},
      {"/optional", false},
      {"/root/tools", false},
      {"/media/u/stick", false},
      {"C:/Program Files/Glowbench", false},
  };
  for (const CFolderCase& c : kFolders)
    EXPECT_EQ(IsSystemFolder(c.szFolder), c.bSystem) << c.szFolder;
}

} // namespace
} // namespace gb
