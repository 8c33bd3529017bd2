#include "core/settings/led_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/ini_document.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

using test::CTempDir;
using test::ReadBytes;
using test::WriteBytes;

// The 22 value fields in record order, colours as COLORREF.
[[nodiscard]] std::vector<std::uint32_t> FieldsOf(const CLedSettings& s) {
  auto u = [](int n) { return static_cast<std::uint32_t>(n); };
  return {u(s.m_nModuleWidth),  u(s.m_nModuleHeight), u(s.m_nBoxWidth),  u(s.m_nBoxHeight),
          s.m_crModuleBg,       s.m_crModuleLine,     u(s.m_bGrayAuto),  u(s.m_nGrayLevel),
          u(s.m_nGrayInterval), u(s.m_bGrayRed),      u(s.m_bGrayGreen), u(s.m_bGrayBlue),
          s.m_crGridBg,         s.m_crGridLine,       u(s.m_nRollSpan),  u(s.m_nLineSpace),
          u(s.m_nColorWidth),   u(s.m_bColorHori),    u(s.m_nLeft),      u(s.m_nTop),
          u(s.m_nRight),        u(s.m_nBottom)};
}

// Every field set to a value no key would load, so that a field Load forgets
// shows.
void Scramble(CLedSettings& s) {
  s.m_nModuleWidth = s.m_nModuleHeight = s.m_nBoxWidth = s.m_nBoxHeight = -7;
  s.m_crModuleBg = s.m_crModuleLine = s.m_crGridBg = s.m_crGridLine = 0xFFABCDEFu;
  s.m_bGrayAuto = s.m_bGrayRed = s.m_bGrayGreen = s.m_bGrayBlue = s.m_bColorHori = 9;
  s.m_nGrayLevel = s.m_nGrayInterval = s.m_nRollSpan = s.m_nLineSpace = s.m_nColorWidth = -7;
  s.m_nLeft = s.m_nTop = s.m_nRight = s.m_nBottom = -7;
}

const std::vector<std::uint32_t> kDefaults = {32,
                                              16,
                                              64,
                                              32,
                                              MakeRgb(127, 127, 127),
                                              MakeRgb(0, 0, 0),
                                              1,
                                              0,
                                              100,
                                              1,
                                              0,
                                              0,
                                              MakeRgb(0, 0, 0),
                                              MakeRgb(255, 255, 255),
                                              100,
                                              16,
                                              16,
                                              1,
                                              0,
                                              0,
                                              480,
                                              320};

constexpr std::string_view kNewFile = "[Module]\r\n"
                                      "ModuleHeight=16\r\n"
                                      "ModuleWidth=32\r\n"
                                      "BoxHeight=32\r\n"
                                      "BoxWidth=64\r\n"
                                      "BgColorR=127\r\n"
                                      "BgColorG=127\r\n"
                                      "BgColorB=127\r\n"
                                      "LineColorR=0\r\n"
                                      "LineColorG=0\r\n"
                                      "LineColorB=0\r\n"
                                      "[Grid]\r\n"
                                      "RollSpan=100\r\n"
                                      "LineSpace=16\r\n"
                                      "BgColorR=0\r\n"
                                      "BgColorG=0\r\n"
                                      "BgColorB=0\r\n"
                                      "LineColorR=255\r\n"
                                      "LineColorG=255\r\n"
                                      "LineColorB=255\r\n"
                                      "[Color]\r\n"
                                      "Width=16\r\n"
                                      "IsHori=1\r\n"
                                      "[Gray]\r\n"
                                      "Auto=1\r\n"
                                      "Blue=0\r\n"
                                      "Green=0\r\n"
                                      "Red=1\r\n"
                                      "Interval=100\r\n"
                                      "Level=0\r\n"
                                      "[App]\r\n"
                                      "Left=0\r\n"
                                      "Top=0\r\n"
                                      "Right=480\r\n"
                                      "Bottom=320\r\n";

// What a save adds after the original five sections, with their defaults:
// the sections of later features, each in its own table's order (the
// patterns' section after these).
[[nodiscard]] std::string LaterSections(std::string_view eol) {
  std::string text;
  const auto Line = [&](std::string_view line) {
    text += line;
    text += eol;
  };
  // The wiring map's section.
  for (std::string_view line :
       {"[Map]", "Order=0", "PortByCount=0", "PortBoxes=16", "PortPixels=655360", "FrameRate=60",
        "BitDepth=8", "WalkInterval=1000", "WalkModule=0", "WalkColorR=255", "WalkColorG=255",
        "WalkColorB=255"}) {
    Line(line);
  }
  // The remote control's section.
  for (std::string_view line : {"[Remote]", "Enabled=0", "Port=8642", "LoopbackOnly=0"}) {
    Line(line);
  }
  // The same commands over OSC.
  for (std::string_view line : {"[Osc]", "Enabled=0", "Port=8643", "LoopbackOnly=0"}) {
    Line(line);
  }
  return text;
}

class LedSettingsTest : public ::testing::Test {
protected:
  [[nodiscard]] std::string IniPath() const { return (m_dir / "glowbench.ini").string(); }
  [[nodiscard]] CLedSettings Loaded(std::string_view text) const {
    WriteBytes(IniPath(), text);
    CLedSettings settings(IniPath().c_str());
    Scramble(settings);
    EXPECT_EQ(settings.Load(), 1);
    return settings;
  }

  CTempDir m_dir;
};

TEST_F(LedSettingsTest, NoFileLoadsEveryDefaultAndCreatesNothing) {
  CLedSettings settings(IniPath().c_str());
  Scramble(settings);
  EXPECT_EQ(settings.Load(), 1);
  EXPECT_EQ(FieldsOf(settings), kDefaults);
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(LedSettingsTest, FirstSaveCreatesTheFileInTableOrder) {
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  EXPECT_EQ(settings.Save(), 1);
  const std::string text = ReadBytes(IniPath());
  const std::string original = test::OriginalSectionsOf(text);
  EXPECT_EQ(original, kNewFile);
  // The later sections follow in their order, the patterns' (a table of its
  // own, checked with its page) last.
  EXPECT_TRUE(text.substr(original.size()).starts_with(LaterSections("\r\n") + "[Patterns]\r\n"))
      << text;
  EXPECT_EQ(std::filesystem::directory_iterator(m_dir.Path())->path().filename(), "glowbench.ini");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(LedSettingsTest, SaveCreatesAMissingFolder) {
  const std::filesystem::path path = m_dir / "config/glowbench/glowbench.ini";
  CLedSettings settings(path.string().c_str());
  settings.Load();
  settings.Save();
  EXPECT_EQ(test::OriginalSectionsOf(ReadBytes(path)), kNewFile);
}

struct CRangeCase {
  std::string_view section;
  std::string_view key;
  std::string_view value;
  int CLedSettings::*pnField;
  int nExpected;
};

using S = CLedSettings;
const CRangeCase kRangeCases[] = {
    {"Module", "ModuleHeight", "8", &S::m_nModuleHeight, 8},
    {"Module", "ModuleHeight", "256", &S::m_nModuleHeight, 256},
    {"Module", "ModuleHeight", "7", &S::m_nModuleHeight, 16},
    {"Module", "ModuleHeight", "257", &S::m_nModuleHeight, 257},
    {"Module", "ModuleHeight", "511", &S::m_nModuleHeight, 511},
    {"Module", "ModuleHeight", "512", &S::m_nModuleHeight, 512},
    {"Module", "ModuleHeight", "513", &S::m_nModuleHeight, 16},
    {"Module", "ModuleHeight", "272", &S::m_nModuleHeight, 272},
    {"Module", "ModuleHeight", "0x20", &S::m_nModuleHeight, 32},
    {"Module", "ModuleHeight", "", &S::m_nModuleHeight, 16},
    {"Module", "ModuleWidth", "512", &S::m_nModuleWidth, 512},
    {"Module", "ModuleWidth", "513", &S::m_nModuleWidth, 32},
    {"Module", "BoxHeight", "7", &S::m_nBoxHeight, 32},
    {"Module", "BoxHeight", "8", &S::m_nBoxHeight, 8},
    {"Module", "BoxHeight", "528", &S::m_nBoxHeight, 528},
    {"Module", "BoxHeight", "1023", &S::m_nBoxHeight, 1023},
    {"Module", "BoxHeight", "1024", &S::m_nBoxHeight, 1024},
    {"Module", "BoxHeight", "1025", &S::m_nBoxHeight, 32},
    {"Module", "BoxWidth", "1024", &S::m_nBoxWidth, 1024},
    {"Module", "BoxWidth", "1025", &S::m_nBoxWidth, 1025},
    {"Module", "BoxWidth", "2047", &S::m_nBoxWidth, 2047},
    {"Module", "BoxWidth", "2048", &S::m_nBoxWidth, 2048},
    {"Module", "BoxWidth", "2049", &S::m_nBoxWidth, 64},
    {"Module", "BoxWidth", "7", &S::m_nBoxWidth, 64},
    {"Module", "BoxWidth", "-64", &S::m_nBoxWidth, 64},
    {"Grid", "RollSpan", "50", &S::m_nRollSpan, 50},
    {"Grid", "RollSpan", "60000", &S::m_nRollSpan, 60000},
    {"Grid", "RollSpan", "49", &S::m_nRollSpan, 100},
    {"Grid", "RollSpan", "60001", &S::m_nRollSpan, 100},
    {"Grid", "LineSpace", "4", &S::m_nLineSpace, 4},
    {"Grid", "LineSpace", "3", &S::m_nLineSpace, 16},
    {"Color", "Width", "2", &S::m_nColorWidth, 2},
    {"Color", "Width", "1", &S::m_nColorWidth, 16},
    {"Color", "IsHori", "0", &S::m_bColorHori, 0},
    {"Color", "IsHori", "2", &S::m_bColorHori, 1},
    {"Gray", "Auto", "0", &S::m_bGrayAuto, 0},
    {"Gray", "Auto", "2", &S::m_bGrayAuto, 1},
    {"Gray", "Blue", "1", &S::m_bGrayBlue, 1},
    {"Gray", "Blue", "2", &S::m_bGrayBlue, 0},
    {"Gray", "Green", "2", &S::m_bGrayGreen, 0},
    {"Gray", "Red", "2", &S::m_bGrayRed, 1},
    {"Gray", "Red", "0", &S::m_bGrayRed, 0},
    {"Gray", "Interval", "50", &S::m_nGrayInterval, 50},
    {"Gray", "Interval", "60000", &S::m_nGrayInterval, 60000},
    {"Gray", "Interval", "49", &S::m_nGrayInterval, 100},
    {"Gray", "Interval", "60001", &S::m_nGrayInterval, 100},
    {"Gray", "Level", "255", &S::m_nGrayLevel, 255},
    {"Gray", "Level", "256", &S::m_nGrayLevel, 0},
    {"Gray", "Level", "-1", &S::m_nGrayLevel, 0},
    {"App", "Left", "0", &S::m_nLeft, 0},
    {"App", "Left", "2049", &S::m_nLeft, 2049},
    {"App", "Left", "2560", &S::m_nLeft, 2560},
    {"App", "Left", "32766", &S::m_nLeft, 32766},
    {"App", "Left", "32767", &S::m_nLeft, 32767},
    {"App", "Left", "32768", &S::m_nLeft, 0},
    {"App", "Left", "-10", &S::m_nLeft, 0},
    {"App", "Left", "-1", &S::m_nLeft, 0},
    {"App", "Top", "1025", &S::m_nTop, 1025},
    {"App", "Top", "32766", &S::m_nTop, 32766},
    {"App", "Top", "32767", &S::m_nTop, 32767},
    {"App", "Top", "32768", &S::m_nTop, 0},
    {"App", "Right", "47", &S::m_nRight, 480},
    {"App", "Right", "48", &S::m_nRight, 48},
    {"App", "Right", "49", &S::m_nRight, 49},
    {"App", "Right", "6400", &S::m_nRight, 6400},
    {"App", "Right", "32766", &S::m_nRight, 32766},
    {"App", "Right", "32767", &S::m_nRight, 32767},
    {"App", "Right", "32768", &S::m_nRight, 480},
    {"App", "Bottom", "31", &S::m_nBottom, 320},
    {"App", "Bottom", "32", &S::m_nBottom, 32},
    {"App", "Bottom", "33", &S::m_nBottom, 33},
    {"App", "Bottom", "2160", &S::m_nBottom, 2160},
    {"App", "Bottom", "32766", &S::m_nBottom, 32766},
    {"App", "Bottom", "32767", &S::m_nBottom, 32767},
    {"App", "Bottom", "32768", &S::m_nBottom, 320},
    {"app", "BOTTOM", "1024", &S::m_nBottom, 1024},
};

TEST_F(LedSettingsTest, EveryKeyPassesItsRangeTest) {
  for (const CRangeCase& c : kRangeCases) {
    const std::string strText =
        "[" + std::string(c.section) + "]\r\n" + std::string(c.key) + "=" + std::string(c.value);
    const CLedSettings settings = Loaded(strText);
    EXPECT_EQ(settings.*c.pnField, c.nExpected)
        << "[" << c.section << "] " << c.key << "=" << c.value;
  }
}

struct CColourCase {
  std::string_view section;
  std::string_view prefix;
  std::optional<std::string_view> red;
  std::optional<std::string_view> green;
  std::optional<std::string_view> blue;
  COLORREF CLedSettings::*pcrField;
  COLORREF crExpected;
};

const CColourCase kColourCases[] = {
    {"Module", "BgColor", "300", "10", "20", &S::m_crModuleBg, MakeRgb(127, 10, 20)},
    {"Module", "BgColor", "1", "256", "3", &S::m_crModuleBg, MakeRgb(1, 127, 3)},
    {"Module", "BgColor", "0", "0", "-1", &S::m_crModuleBg, MakeRgb(0, 0, 127)},
    {"Module", "BgColor", std::nullopt, "5", std::nullopt, &S::m_crModuleBg, MakeRgb(127, 5, 127)},
    {"Module", "LineColor", "255", "254", "253", &S::m_crModuleLine, MakeRgb(255, 254, 253)},
    {"Module", "LineColor", "256", "1", "2", &S::m_crModuleLine, MakeRgb(0, 1, 2)},
    {"Grid", "BgColor", "9", std::nullopt, "999", &S::m_crGridBg, MakeRgb(9, 0, 0)},
    {"Grid", "LineColor", "-1", "0", "128", &S::m_crGridLine, MakeRgb(255, 0, 128)},
};

TEST_F(LedSettingsTest, ColoursAreTestedChannelByChannel) {
  for (const CColourCase& c : kColourCases) {
    std::string strText = "[" + std::string(c.section) + "]\n";
    const std::pair<char, std::optional<std::string_view>> channels[] = {
        {'R', c.red}, {'G', c.green}, {'B', c.blue}};
    for (const auto& [cChannel, value] : channels) {
      if (value)
        strText += std::string(c.prefix) + cChannel + "=" + std::string(*value) + "\n";
    }
    const CLedSettings settings = Loaded(strText);
    EXPECT_EQ(settings.*c.pcrField, c.crExpected) << strText;
  }
}

TEST_F(LedSettingsTest, SaveWritesColoursAsThreeChannels) {
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  // The top byte is not part of the colour and is not written.
  settings.m_crModuleBg = 0xFF000000u | MakeRgb(48, 32, 16);
  settings.m_crGridLine = MakeRgb(1, 2, 3);
  settings.Save();
  const CIniDocument document(ReadBytes(IniPath()));
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"BgColorR", "48"}, {"BgColorG", "32"}, {"BgColorB", "16"}};
  for (const auto& [key, value] : expected)
    EXPECT_EQ(document.GetString("Module", key), std::string(value)) << key;
  EXPECT_EQ(document.GetString("Grid", "LineColorR"), "1");
  EXPECT_EQ(document.GetString("Grid", "LineColorG"), "2");
  EXPECT_EQ(document.GetString("Grid", "LineColorB"), "3");
}

// Records whose every field lies in its range come back unchanged.
[[nodiscard]] CLedSettings Record(const std::array<int, 18>& n, COLORREF crModuleBg,
                                  COLORREF crModuleLine, COLORREF crGridBg, COLORREF crGridLine) {
  CLedSettings s("");
  s.m_nModuleWidth = n[0];
  s.m_nModuleHeight = n[1];
  s.m_nBoxWidth = n[2];
  s.m_nBoxHeight = n[3];
  s.m_bGrayAuto = n[4];
  s.m_nGrayLevel = n[5];
  s.m_nGrayInterval = n[6];
  s.m_bGrayRed = n[7];
  s.m_bGrayGreen = n[8];
  s.m_bGrayBlue = n[9];
  s.m_nRollSpan = n[10];
  s.m_nLineSpace = n[11];
  s.m_nColorWidth = n[12];
  s.m_bColorHori = n[13];
  s.m_nLeft = n[14];
  s.m_nTop = n[15];
  s.m_nRight = n[16];
  s.m_nBottom = n[17];
  s.m_crModuleBg = crModuleBg;
  s.m_crModuleLine = crModuleLine;
  s.m_crGridBg = crGridBg;
  s.m_crGridLine = crGridLine;
  return s;
}

TEST_F(LedSettingsTest, SaveThenLoadGivesTheRecordBack) {
  const CLedSettings records[] = {
      Record({512, 256, 1024, 512, 1, 255, 60000, 1, 1, 1, 60000, 1024, 512, 1, 2048, 1024, 2048,
              1024},
             MakeRgb(255, 255, 255), MakeRgb(255, 255, 255), MakeRgb(255, 255, 255),
             MakeRgb(255, 255, 255)),
      // The page's widest sizes, a 4K window right of a 1440p screen.
      Record(
          {512, 512, 2048, 1024, 1, 255, 60000, 1, 1, 1, 60000, 1024, 512, 1, 2560, 0, 6400, 2160},
          MakeRgb(255, 255, 255), MakeRgb(255, 255, 255), MakeRgb(255, 255, 255),
          MakeRgb(255, 255, 255)),
      Record({8, 8, 8, 8, 1, 0, 50, 0, 0, 0, 50, 4, 2, 1, 32767, 32767, 32767, 32767},
             MakeRgb(0, 0, 0), MakeRgb(0, 0, 0), MakeRgb(0, 0, 0), MakeRgb(0, 0, 0)),
      Record({8, 8, 8, 8, 0, 0, 50, 0, 0, 0, 50, 4, 2, 0, 0, 0, 48, 32}, MakeRgb(0, 0, 0),
             MakeRgb(0, 0, 0), MakeRgb(0, 0, 0), MakeRgb(0, 0, 0)),
      Record({24, 12, 96, 48, 0, 128, 500, 0, 1, 0, 75, 9, 33, 0, 100, 200, 900, 700},
             MakeRgb(48, 32, 16), MakeRgb(1, 2, 3), MakeRgb(200, 100, 50), MakeRgb(7, 8, 9)),
  };
  for (const CLedSettings& record : records) {
    CLedSettings saved = record;
    std::snprintf(saved.m_szIniPath, sizeof saved.m_szIniPath, "%s", IniPath().c_str());
    saved.Save();
    CLedSettings loaded(IniPath().c_str());
    Scramble(loaded);
    loaded.Load();
    EXPECT_EQ(FieldsOf(loaded), FieldsOf(record));
  }
}

TEST_F(LedSettingsTest, GrayIntervalLevelAndRedSurviveSaveAndLoad) {
  CLedSettings saved(IniPath().c_str());
  saved.Load();
  saved.m_nGrayInterval = 500;
  saved.m_nGrayLevel = 128;
  saved.m_bGrayRed = 0;
  saved.Save();
  CLedSettings loaded(IniPath().c_str());
  loaded.Load();
  EXPECT_EQ(loaded.m_nGrayInterval, 500);
  EXPECT_EQ(loaded.m_nGrayLevel, 128);
  EXPECT_EQ(loaded.m_bGrayRed, 0);
}

TEST_F(LedSettingsTest, OutOfRangeFieldsAreSavedAsTheyAreAndReplacedAtLoad) {
  CLedSettings saved(IniPath().c_str());
  saved.Load();
  saved.m_nRight = 33000;
  saved.m_nLeft = -5;
  saved.m_nModuleHeight = 600;
  saved.Save();
  const CIniDocument document(ReadBytes(IniPath()));
  EXPECT_EQ(document.GetString("App", "Right"), "33000");
  EXPECT_EQ(document.GetString("App", "Left"), "-5");
  EXPECT_EQ(document.GetString("Module", "ModuleHeight"), "600");
  CLedSettings loaded(IniPath().c_str());
  loaded.Load();
  EXPECT_EQ(loaded.m_nRight, 480);
  EXPECT_EQ(loaded.m_nLeft, 0);
  EXPECT_EQ(loaded.m_nModuleHeight, 16);
}

TEST_F(LedSettingsTest, SaveKeepsTheLayoutOfAnExistingFile) {
  WriteBytes(IniPath(), "; kept\n"
                        "[Module]\n"
                        "ModuleHeight = 20\n"
                        "Extra=keep\n"
                        "\n"
                        "[Other]\n"
                        "x=1\n"
                        "[Gray]\n"
                        "Red=0\n");
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  settings.m_nModuleHeight = 24;
  settings.Save();
  EXPECT_EQ(test::OriginalSectionsOf(ReadBytes(IniPath())), "; kept\n"
                                                            "[Module]\n"
                                                            "ModuleHeight = 24\n"
                                                            "Extra=keep\n"
                                                            "ModuleWidth=32\n"
                                                            "BoxHeight=32\n"
                                                            "BoxWidth=64\n"
                                                            "BgColorR=127\n"
                                                            "BgColorG=127\n"
                                                            "BgColorB=127\n"
                                                            "LineColorR=0\n"
                                                            "LineColorG=0\n"
                                                            "LineColorB=0\n"
                                                            "\n"
                                                            "[Other]\n"
                                                            "x=1\n"
                                                            "[Gray]\n"
                                                            "Red=0\n"
                                                            "Auto=1\n"
                                                            "Blue=0\n"
                                                            "Green=0\n"
                                                            "Interval=100\n"
                                                            "Level=0\n"
                                                            "[Grid]\n"
                                                            "RollSpan=100\n"
                                                            "LineSpace=16\n"
                                                            "BgColorR=0\n"
                                                            "BgColorG=0\n"
                                                            "BgColorB=0\n"
                                                            "LineColorR=255\n"
                                                            "LineColorG=255\n"
                                                            "LineColorB=255\n"
                                                            "[Color]\n"
                                                            "Width=16\n"
                                                            "IsHori=1\n"
                                                            "[App]\n"
                                                            "Left=0\n"
                                                            "Top=0\n"
                                                            "Right=480\n"
                                                            "Bottom=320\n");
}

TEST_F(LedSettingsTest, SaveOfAnUnchangedFileKeepsItByteForByte) {
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  settings.Save();
  std::string strFirst = ReadBytes(IniPath());
  settings.Save();
  EXPECT_EQ(ReadBytes(IniPath()), strFirst);
}

TEST(LedSettingsAccessorTest, ReturnsTheRegisteredRecord) {
  CLedSettings first("");
  CLedSettings second("");
  SetSettings(&first);
  EXPECT_EQ(GetSettings(), &first);
  SetSettings(&second);
  EXPECT_EQ(GetSettings(), &second);
  SetSettings(nullptr);
}

TEST(LedSettingsPathTest, PathThatDoesNotFitKeepsNoFile) {
  const std::string strLong(kMaxIniPath, 'a');
  CLedSettings settings(strLong.c_str());
  EXPECT_EQ(settings.m_szIniPath[0], '\0');
  settings.Load();
  EXPECT_EQ(FieldsOf(settings), kDefaults);
  EXPECT_EQ(settings.Save(), 1);

  const std::string strFits(kMaxIniPath - 1, 'a');
  EXPECT_EQ(std::string(CLedSettings(strFits.c_str()).m_szIniPath), strFits);
}

// Input that is not a settings file must neither crash nor hang Load and
// Save, and reads as the defaults.
[[nodiscard]] std::string RandomBytes(std::size_t nSize, unsigned nSeed) {
  std::mt19937 random(nSeed);
  std::string strBytes(nSize, '\0');
  for (char& c : strBytes)
    c = static_cast<char>(random() & 0xFFu);
  return strBytes;
}

struct CGarbageCase {
  const char* szName;
  std::string (*pMake)();
};

const CGarbageCase kGarbageCases[] = {
    {"random bytes", [] { return RandomBytes(256 * 1024, 1); }},
    {"NUL bytes", [] { return std::string(64 * 1024, '\0'); }},
    {"a line of a megabyte", [] { return std::string(1024 * 1024, 'x'); }},
    {"a value of a megabyte",
     [] { return "[Module]\nModuleHeight=" + std::string(1024 * 1024, '9') + "\n"; }},
    {"a section name of a megabyte",
     [] { return "[" + std::string(1024 * 1024, 'M') + "]\nModuleHeight=20\n"; }},
    {"thirty megabytes of random bytes", [] { return RandomBytes(30u * 1024u * 1024u, 2); }},
    {"thirty megabytes of line ends", [] { return std::string(30u * 1024u * 1024u, '\n'); }},
};

TEST_F(LedSettingsTest, GarbageLoadsTheDefaults) {
  for (const CGarbageCase& c : kGarbageCases) {
    const CLedSettings settings = Loaded(c.pMake());
    EXPECT_EQ(FieldsOf(settings), kDefaults) << c.szName;
    CLedSettings copy = settings;
    EXPECT_EQ(copy.Save(), 1) << c.szName;
    // The garbage stays; the keys are added after it and read back.
    CLedSettings reloaded(IniPath().c_str());
    Scramble(reloaded);
    reloaded.Load();
    EXPECT_EQ(FieldsOf(reloaded), kDefaults) << c.szName;
  }
}

TEST_F(LedSettingsTest, KeysAfterTensOfMegabytesAreRead) {
  std::string strText;
  for (int i = 0; strText.size() < 30u * 1024u * 1024u; ++i)
    strText += "[S" + std::to_string(i % 1000) + "]\nKey" + std::to_string(i) + "=" +
               std::to_string(i) + "\n";
  strText += "[Module]\nModuleHeight=20\n";
  EXPECT_EQ(Loaded(strText).m_nModuleHeight, 20);
}

TEST_F(LedSettingsTest, FileOverTheCapIsNeitherReadNorReplaced) {
  WriteBytes(IniPath(), "[Module]\nModuleHeight=20\n");
  std::filesystem::resize_file(IniPath(), kMaxIniBytes + 1); // sparse: costs no disk
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  EXPECT_EQ(FieldsOf(settings), kDefaults);
  settings.Save();
  EXPECT_EQ(std::filesystem::file_size(IniPath()), kMaxIniBytes + 1);
  EXPECT_EQ(ReadBytes(IniPath()).substr(0, 25), "[Module]\nModuleHeight=20\n");
}

TEST_F(LedSettingsTest, FolderInPlaceOfTheFileLoadsDefaultsAndStays) {
  std::filesystem::create_directory(IniPath());
  CLedSettings settings(IniPath().c_str());
  Scramble(settings);
  EXPECT_EQ(settings.Load(), 1);
  EXPECT_EQ(FieldsOf(settings), kDefaults);
  EXPECT_EQ(settings.Save(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

} // namespace
} // namespace gb
