#include "core/settings/ini_path.h"

#include <gtest/gtest.h>

#include <string>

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

const CPathCase kPathCases[] = {
    {"writable folder: beside the executable",
     {"/opt/gb/glowbench", true, false, "/xdg", "/home/u"},
     "/opt/gb/glowbench.ini"},
    {"file already there: beside the executable",
     {"/usr/bin/glowbench", false, true, "/xdg", "/home/u"},
     "/usr/bin/glowbench.ini"},
    {"closed folder: XDG_CONFIG_HOME",
     {"/usr/bin/glowbench", false, false, "/xdg", "/home/u"},
     "/xdg/glowbench/glowbench.ini"},
    {"closed folder: ~/.config without XDG_CONFIG_HOME",
     {"/usr/bin/glowbench", false, false, "", "/home/u"},
     "/home/u/.config/glowbench/glowbench.ini"},
    {"relative XDG_CONFIG_HOME is ignored",
     {"/usr/bin/glowbench", false, false, "rel/cfg", "/home/u"},
     "/home/u/.config/glowbench/glowbench.ini"},
    {"the file keeps the executable's name",
     {"/usr/lib/gb/Glowbench.exe", false, false, "/xdg", ""},
     "/xdg/glowbench/Glowbench.exe.ini"},
    {"no per-user folder: beside the executable regardless",
     {"/usr/bin/glowbench", false, false, "", ""},
     "/usr/bin/glowbench.ini"},
    {"longest path that fits stays beside",
     {ExeForIniLength(kMaxIniPath - 1), true, true, "/xdg", ""},
     ExeForIniLength(kMaxIniPath - 1) + ".ini"},
    {"path one too long moves to the per-user folder",
     {ExeForIniLength(kMaxIniPath), true, true, "/xdg", ""},
     "/xdg/glowbench/exe.ini"},
    {"too long and no per-user folder: no file",
     {ExeForIniLength(kMaxIniPath), true, true, "", ""},
     ""},
    {"per-user path too long: no file",
     {"/usr/bin/glowbench", false, false, "/" + std::string(kMaxIniPath, 'x'), ""},
     ""},
    {"unknown executable: per-user folder",
     {"", false, false, "", "/home/u"},
     "/home/u/.config/glowbench/glowbench.ini"},
    {"unknown executable, no per-user folder: no file", {"", true, true, "", ""}, ""},
};

TEST(IniPathTest, ChoosesBesideTheExecutableOrThePerUserFolder) {
  for (const CPathCase& c : kPathCases)
    EXPECT_EQ(ChooseIniPath(c.inputs), c.expected) << c.szName;
}

} // namespace
} // namespace gb
