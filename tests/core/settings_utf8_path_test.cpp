// Paths named in Chinese reach the file system as they are written: the
// core's paths are UTF-8, and on Windows (this suite runs there under Wine
// too) a path taken in the narrow code page names another folder.

#include "core/settings/utf8_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pages/aging_run.h"
#include "core/settings/ini_path.h"
#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

// "LED调试" in UTF-8.
constexpr const char* kFolder = "LED\xe8\xb0\x83\xe8\xaf\x95";

[[nodiscard]] std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(Utf8FromPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Utf8Path, SettingsAndAgingLogInAFolderNamedInChineseStayThere) {
  test::CTempDir dir;
  const std::string strFolder = Utf8FromPath(dir.Path()) + "/" + kFolder;
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(strFolder)));
  const std::string strIni = strFolder + "/Glowbench.exe.ini";
  test::WriteBytes(PathFromUtf8(strIni), "[App]\nLeft=100\nTop=50\nRight=580\nBottom=370\n");

  CLedSettings settings(strIni.c_str());
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(settings.m_nLeft, 100);
  EXPECT_EQ(settings.m_nBottom, 370);
  settings.m_nLeft = 150;
  ASSERT_TRUE(settings.Save());
  ASSERT_TRUE(AppendAgingLog(AgingLogPath(strIni), "a line"));

  // No second folder beside it under another spelling of the name.
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{kFolder});
  EXPECT_EQ(NamesIn(PathFromUtf8(strFolder)),
            (std::vector<std::string>{"Glowbench.exe-aging.log", "Glowbench.exe.ini"}));
  CLedSettings again(strIni.c_str());
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.m_nLeft, 150);
  EXPECT_EQ(test::ReadBytes(PathFromUtf8(AgingLogPath(strIni))), "a line\n");
}

TEST(Utf8Path, APerUserFolderNamedInChineseIsMadeUnderThatName) {
  // An account named in Chinese: its configuration folder (%APPDATA% on
  // Windows) in the path rule, then made by the first save.
  test::CTempDir dir;
  const std::string strAccount = "\xe7\x94\xa8\xe6\x88\xb7"; // "用户"
  CIniPathInputs inputs;
  inputs.strExePath = Utf8FromPath(dir.Path() / "bin" / "Glowbench.exe");
  inputs.strXdgConfigHome = Utf8FromPath(dir.Path()) + "/" + strAccount;
  const std::string strIni = ChooseIniPath(inputs);
  EXPECT_EQ(PathFromUtf8(strIni),
            PathFromUtf8(inputs.strXdgConfigHome) / "glowbench" / "Glowbench.exe.ini");
  CLedSettings settings(strIni.c_str());
  ASSERT_TRUE(settings.Load());
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{strAccount});
  EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(strIni)));
}

TEST(Utf8Path, ConvertsBothWaysWithoutLoss) {
  const std::string strName = std::string(kFolder) + "/\xe9\x85\x8d\xe7\xbd\xae.ini";
  EXPECT_EQ(Utf8FromPath(PathFromUtf8(strName)), strName);
  EXPECT_EQ(Utf8FromPath(PathFromUtf8(strName).filename()), "\xe9\x85\x8d\xe7\xbd\xae.ini");
}

} // namespace
} // namespace gb
