// The temporary names of the settings file: their form, the reading of a
// name found beside the file (planted names included), and a save among
// leftovers under such names. Portable: the Windows build runs it too.

#include "core/settings/ini_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;
using test::CTempDir;
using test::ReadBytes;
using test::WriteBytes;

TEST(IniTempNameTest, NamesCarrySixteenHexDigitsAndReadBack) {
  for (const std::uint64_t nId :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x0123456789abcdefu},
        std::uint64_t{0xfedcba9876543210u}, ~std::uint64_t{0}}) {
    const fs::path temp = IniTempPath(fs::path("folder") / "glowbench.ini", nId);
    const std::string strName = temp.filename().string();
    EXPECT_EQ(strName.size(), std::string("glowbench.ini.tmp.").size() + 16) << strName;
    EXPECT_EQ(temp.parent_path(), fs::path("folder"));
    EXPECT_EQ(ParseIniTempName("glowbench.ini", strName), std::optional<std::uint64_t>(nId));
  }
}

struct CNameCase {
  const char* szName;
  std::optional<std::uint64_t> nId;
};

const CNameCase kNameCases[] = {
    {"glowbench.ini.tmp.1", 1},
    {"glowbench.ini.tmp.4242", 0x4242},
    // Ten digits: more than a 32-bit unsigned long holds as a decimal.
    {"glowbench.ini.tmp.9999999999", 0x9999999999u},
    {"glowbench.ini.tmp.99999999999999999999", std::nullopt},
    {"glowbench.ini.tmp.ffffffffffffffff", 0xffffffffffffffffu},
    {"glowbench.ini.tmp.10000000000000000", std::nullopt},
    {"glowbench.ini.tmp.", std::nullopt},
    {"glowbench.ini.tmp", std::nullopt},
    {"glowbench.ini", std::nullopt},
    {"glowbench.ini.tmp.12x", std::nullopt},
    {"glowbench.ini.tmp.-1", std::nullopt},
    {"glowbench.ini.tmp.+1", std::nullopt},
    {"glowbench.ini.tmp. 1", std::nullopt},
    {"glowbench.ini.tmp.0x1", std::nullopt},
    {"glowbench.ini.tmp.ABCDEF", std::nullopt},
    {"glowbench.ini.tmp.notapid", std::nullopt},
    {"glowbench.ini.tmq.1", std::nullopt},
    {"other.ini.tmp.1", std::nullopt},
    {"xglowbench.ini.tmp.1", std::nullopt},
};

TEST(IniTempNameTest, FoundNamesAreReadWithoutThrowing) {
  for (const CNameCase& c : kNameCases) {
    std::optional<std::uint64_t> nId;
    EXPECT_NO_THROW(nId = ParseIniTempName("glowbench.ini", c.szName)) << c.szName;
    EXPECT_EQ(nId, c.nId) << c.szName;
  }
}

// Planted and leftover names beside the file, fresh and old: the save
// succeeds, writes the whole record, and removes only the old ones that no
// save holds.
TEST(IniTempNameTest, SaveAmongPlantedNamesSucceeds) {
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  const char* const kOld[] = {"glowbench.ini.tmp.9999999999",
                              "glowbench.ini.tmp.99999999999999999999",
                              "glowbench.ini.tmp.ffffffffffffffff", "glowbench.ini.tmp.0"};
  const char* const kFresh[] = {"glowbench.ini.tmp.8888888888", "glowbench.ini.tmp.abc"};
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* szName : kOld) {
    WriteBytes(dir / szName, "planted");
    fs::last_write_time(dir / szName, old);
  }
  for (const char* szName : kFresh)
    WriteBytes(dir / szName, "planted");

  CLedSettings settings(path.string().c_str());
  settings.Load();
  settings.m_nModuleHeight = 24;
  settings.m_nBottom = 999;
  EXPECT_EQ(settings.Save(), 1);

  CLedSettings seen(path.string().c_str());
  seen.Load();
  EXPECT_EQ(seen.m_nModuleHeight, 24);
  EXPECT_EQ(seen.m_nBottom, 999);
  EXPECT_NE(ReadBytes(path).find("Bottom=999\r\n"), std::string::npos);
  // Beyond the 32-bit range and over 16 digits: not a temporary name, kept.
  EXPECT_TRUE(fs::exists(dir / "glowbench.ini.tmp.99999999999999999999"));
  for (const char* szName : {"glowbench.ini.tmp.9999999999", "glowbench.ini.tmp.ffffffffffffffff",
                             "glowbench.ini.tmp.0"})
    EXPECT_FALSE(fs::exists(dir / szName)) << szName << " is abandoned";
  for (const char* szName : kFresh)
    EXPECT_EQ(ReadBytes(dir / szName), "planted") << szName << " may be a live save";
}

} // namespace
} // namespace gb
