// The settings file at the edges of every accepted range, through Load and
// Save, and the INI texts that the fuzzers turned up.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/ini_document.h"
#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

using test::CTempDir;
using test::ReadBytes;
using test::WriteBytes;
using S = CLedSettings;

struct CBoundCase {
  std::string_view section;
  std::string_view key;
  std::string_view value;
  int CLedSettings::*pnField;
  int nLoaded;
};

// Bounds and one past them that the settings' own tests do not cover, and
// numbers that wrap around 32 bits on reading.
const CBoundCase kBoundCases[] = {
    {"Module", "ModuleWidth", "8", &S::m_nModuleWidth, 8},
    {"Module", "ModuleWidth", "7", &S::m_nModuleWidth, 32},
    {"Module", "BoxHeight", "8", &S::m_nBoxHeight, 8},
    {"Module", "BoxHeight", "1024", &S::m_nBoxHeight, 1024},
    {"Module", "BoxHeight", "1025", &S::m_nBoxHeight, 32},
    {"Module", "BoxWidth", "8", &S::m_nBoxWidth, 8},
    {"Module", "BoxWidth", "7", &S::m_nBoxWidth, 64},
    {"Module", "BoxWidth", "2049", &S::m_nBoxWidth, 64},
    {"Grid", "LineSpace", "1024", &S::m_nLineSpace, 1024},
    {"Grid", "LineSpace", "1025", &S::m_nLineSpace, 16},
    {"Color", "Width", "512", &S::m_nColorWidth, 512},
    {"Color", "Width", "513", &S::m_nColorWidth, 16},
    {"Color", "IsHori", "1", &S::m_bColorHori, 1},
    {"Color", "IsHori", "-1", &S::m_bColorHori, 1},
    {"Gray", "Auto", "1", &S::m_bGrayAuto, 1},
    {"Gray", "Blue", "0", &S::m_bGrayBlue, 0},
    {"Gray", "Green", "0", &S::m_bGrayGreen, 0},
    {"Gray", "Green", "1", &S::m_bGrayGreen, 1},
    {"Gray", "Red", "1", &S::m_bGrayRed, 1},
    {"Gray", "Level", "0", &S::m_nGrayLevel, 0},
    {"App", "Left", "0", &S::m_nLeft, 0},
    {"App", "Top", "0", &S::m_nTop, 0},
    {"App", "Top", "-1", &S::m_nTop, 0},
    {"App", "Right", "32767", &S::m_nRight, 32767},
    {"App", "Right", "32768", &S::m_nRight, 480},
    {"App", "Bottom", "31", &S::m_nBottom, 320},
    {"Module", "ModuleHeight", "-1", &S::m_nModuleHeight, 16},
    {"Grid", "RollSpan", "-1", &S::m_nRollSpan, 100},
    {"Module", "ModuleHeight", "4294967295", &S::m_nModuleHeight, 16},
    {"Module", "ModuleHeight", "4294967304", &S::m_nModuleHeight, 8}, // 2^32 + 8
    {"Gray", "Interval", "-2147483648", &S::m_nGrayInterval, 100},
    {"App", "Left", "2147483647", &S::m_nLeft, 0},
};

class ReliabilitySettingsTest : public ::testing::Test {
protected:
  [[nodiscard]] std::string IniPath() const { return (m_dir / "glowbench.ini").string(); }
  CTempDir m_dir;
};

TEST_F(ReliabilitySettingsTest, BoundsAndOnePastThroughLoadAndSave) {
  for (const CBoundCase& c : kBoundCases) {
    SCOPED_TRACE("[" + std::string(c.section) + "] " + std::string(c.key) + "=" +
                 std::string(c.value));
    const std::string strText =
        "[" + std::string(c.section) + "]\r\n" + std::string(c.key) + "=" + std::string(c.value);
    WriteBytes(IniPath(), strText);
    CLedSettings loaded(IniPath().c_str());
    loaded.Load();
    EXPECT_EQ(loaded.*c.pnField, c.nLoaded);

    // The value the program holds, in range or not, is written as it is
    // and read back through the same range test.
    CLedSettings held(IniPath().c_str());
    held.Load();
    held.*c.pnField = static_cast<int>(CIniDocument::ParseProfileInt(c.value));
    held.Save();
    const std::string strWritten = ReadBytes(IniPath());
    EXPECT_NE(strWritten.find(std::string(c.key) + "=" + std::to_string(held.*c.pnField) + "\r\n"),
              std::string::npos)
        << strWritten;
    CLedSettings reloaded(IniPath().c_str());
    reloaded.Load();
    EXPECT_EQ(reloaded.*c.pnField, c.nLoaded);
  }
}

struct CFoundCase {
  const char* szName;
  std::string (*pMake)();
  int CLedSettings::*pnField;
  int nLoaded;
};

// Inputs the fuzzers found trouble with, kept as ordinary cases.
const CFoundCase kFoundCases[] = {
    // Every line without '=' used to search the rest of the text for one,
    // so two megabytes of such lines took many seconds to load, and the 64 MB
    // the reader accepts took hours.
    {"two megabytes of lines without '=' before the key",
     [] {
       std::string strText = "[Module]\n";
       for (int i = 0; i < 1024 * 1024; ++i)
         strText += "a\n";
       return strText + "ModuleHeight=20\n";
     },
     &S::m_nModuleHeight, 20},
};

TEST_F(ReliabilitySettingsTest, InputsTheFuzzersFoundLoadAndSave) {
  for (const CFoundCase& c : kFoundCases) {
    SCOPED_TRACE(c.szName);
    const std::string strText = c.pMake();
    WriteBytes(IniPath(), strText);
    CLedSettings settings(IniPath().c_str());
    settings.Load();
    EXPECT_EQ(settings.*c.pnField, c.nLoaded);
    settings.m_nBottom = 1000;
    settings.Save();
    CLedSettings reloaded(IniPath().c_str());
    reloaded.Load();
    EXPECT_EQ(reloaded.*c.pnField, c.nLoaded);
    EXPECT_EQ(reloaded.m_nBottom, 1000);
    // Nothing of the old text is lost.
    EXPECT_EQ(ReadBytes(IniPath()).substr(0, strText.size()), strText);
  }
}

} // namespace
} // namespace gb
