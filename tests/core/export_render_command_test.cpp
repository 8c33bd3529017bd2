// The export command line: what it accepts, what it refuses and why, and
// the picture it paints.

#include "core/export/render_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/map_pattern.h"
#include "core/pages/patterns_model.h"
#include "core/settings/led_settings.h"
#include "raster_test_support.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

std::string Parse(const std::vector<std::string_view>& args, CRenderCommand& command) {
  return ParseRenderCommand(args, command);
}

TEST(ExportRenderCommand, AcceptsCompleteCommands) {
  CRenderCommand command;
  EXPECT_EQ(Parse({"--render", "bars", "--size", "1920x1080", "--out", "a.png"}, command), "");
  EXPECT_EQ(command.m_nPattern, kPatternBars);
  EXPECT_EQ(command.m_nWidth, 1920);
  EXPECT_EQ(command.m_nHeight, 1080);
  EXPECT_EQ(command.m_strOut, "a.png");
  EXPECT_EQ(command.m_strIni, "");
  EXPECT_EQ(command.m_nStep, 0u);
  EXPECT_EQ(Parse({"--out", "b.png", "--step", "18446744073709551615", "--ini", "x.ini", "--size",
                   "16384X1", "--render", "walk-pixel"},
                  command),
            "");
  EXPECT_EQ(command.m_nPattern, kPatternPixelCheck + 1);
  EXPECT_EQ(command.m_nWidth, 16384);
  EXPECT_EQ(command.m_nHeight, 1);
  EXPECT_EQ(command.m_strIni, "x.ini");
  EXPECT_EQ(command.m_nStep, 18446744073709551615u);
  EXPECT_EQ(Parse({"--list"}, command), "");
  EXPECT_TRUE(command.m_bList);
  EXPECT_EQ(Parse({"--list", "--ini", "wall.ini"}, command), "");
  EXPECT_TRUE(command.m_bList);
  EXPECT_EQ(command.m_strIni, "wall.ini");
  for (const std::string_view help : {"--help", "-h"}) {
    EXPECT_EQ(Parse({help}, command), "");
    EXPECT_TRUE(command.m_bHelp);
  }
  // The map and its walk are patterns like the others.
  EXPECT_EQ(Parse({"--render", "map", "--size", "64x32", "--out", "m.png"}, command), "");
  EXPECT_EQ(command.m_nPattern, kPatternMap);
  EXPECT_EQ(Parse({"--render", "map-walk", "--size", "64x32", "--out", "m.png"}, command), "");
  EXPECT_EQ(command.m_nPattern, kPatternMapWalk);
}

// The cap is a pixel count: every side a test window may have (up to
// 32767) fits, as long as the picture stays within 16384 x 16384 pixels.
TEST(ExportRenderCommand, SizesUpToTheLongestSideWithinThePixelCap) {
  struct CCase {
    const char* szSize;
    bool bAccepted;
  };
  const CCase kCases[] = {
      {"32767x1", true},      {"1x32767", true},
      {"32767x8192", true},   {"8192x32767", true},
      {"16384x16384", true},  {"1x1", true},
      {"32768x1", false},     {"1x32768", false},
      {"32767x8193", false},  {"16385x16384", false},
      {"32767x32767", false}, {"4294967296x1", false}, // would wrap a 32-bit product
  };
  for (const CCase& c : kCases) {
    CRenderCommand command;
    const std::string strError =
        Parse({"--render", "bars", "--size", c.szSize, "--out", "a.png"}, command);
    EXPECT_EQ(strError.empty(), c.bAccepted) << c.szSize << ": " << strError;
  }
  EXPECT_EQ(std::uint64_t{32767} * 8192 <= kMaxRenderPixels, true);
}

TEST(ExportRenderCommand, RefusesWithAReason) {
  struct CCase {
    std::vector<std::string_view> args;
    std::string strMessage;
  };
  const std::string kRange = " (WIDTHxHEIGHT, 1 to 32767 pixels a side, at most 268435456 pixels)";
  const std::string kBadSize0 = "bad size: 0x2" + kRange;
  const std::string kBadSizeWide = "bad size: 32768x2" + kRange;
  const std::string kBadSizeMany = "bad size: 16385x16385" + kRange;
  const std::string kBadSizeNegative = "bad size: -4x2" + kRange;
  const std::string kBadSize12 = "bad size: 12" + kRange;
  const std::string kBadSizeSpace = "bad size: 2x2 " + kRange;
  const CCase kCases[] = {
      {{"--render", "nope", "--size", "2x2", "--out", "a.png"},
       "unknown pattern: nope (--list shows the names)"},
      {{"--render", "bars", "--size", "0x2", "--out", "a.png"}, kBadSize0},
      {{"--render", "bars", "--size", "32768x2", "--out", "a.png"}, kBadSizeWide},
      {{"--render", "bars", "--size", "16385x16385", "--out", "a.png"}, kBadSizeMany},
      {{"--render", "bars", "--size", "-4x2", "--out", "a.png"}, kBadSizeNegative},
      {{"--render", "bars", "--size", "12", "--out", "a.png"}, kBadSize12},
      {{"--render", "bars", "--size", "2x2 ", "--out", "a.png"}, kBadSizeSpace},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--step", "-1"},
       "bad step: -1 (a whole number from 0)"},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--step", "1e3"},
       "bad step: 1e3 (a whole number from 0)"},
      {{"--render", "bars", "--size", "2x2"}, "--out FILE.png is missing"},
      {{"--render", "bars", "--out", "a.png"}, "--size WIDTHxHEIGHT is missing"},
      {{"--size", "2x2", "--out", "a.png"}, "--render NAME is missing"},
      {{"--render", "bars", "--size", "2x2", "--out"}, "--out needs a value"},
      {{"--render", "bars", "--size", "2x2", "--out", ""}, "--out needs a file name"},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--ini", ""},
       "--ini needs a file name"},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--fast"},
       "unknown argument: --fast"},
      {{"--list", "--render", "bars"}, "--list takes no other arguments than --ini"},
      {{"--list", "--out", "a.png"}, "--list takes no other arguments than --ini"},
      // Alone, as a user mistypes them: answered, never the windows.
      {{"--fast"}, "unknown argument: --fast"},
      {{"-help"}, "unknown argument: -help"},
      {{"render"}, "unknown argument: render"},
      {{"--ini", "wall.ini"}, "--render NAME is missing"},
  };
  for (const CCase& c : kCases) {
    CRenderCommand command;
    EXPECT_EQ(Parse(c.args, command), c.strMessage);
  }
}

// The toolkit's options stay the toolkit's; whatever else is given makes
// the program the command, which answers it.
TEST(ExportRenderCommand, ToolkitOptionsAloneOpenTheWindows) {
  const CToolkitOption kToolkit[] = {{"platform", true}, {"style", true}, {"reverse", false}};
  struct CCase {
    std::vector<std::string_view> args;
    std::vector<std::string_view> own;
  };
  const CCase kCases[] = {
      {{}, {}},
      {{"-platform", "xcb"}, {}},
      {{"--platform", "offscreen", "-reverse"}, {}},
      {{"-style=fusion"}, {}},
      {{"--style"}, {}}, // a value the toolkit itself finds missing
      {{"-platform", "xcb", "--list"}, {"--list"}},
      {{"--size", "2x2"}, {"--size", "2x2"}},
      {{"-x", "--render"}, {"-x", "--render"}},
      {{"platform"}, {"platform"}},
      {{"-reverse", "x"}, {"x"}},
  };
  for (const CCase& c : kCases) {
    const std::vector<std::string_view> own = ProgramArguments(c.args, kToolkit);
    EXPECT_EQ(own, c.own);
    EXPECT_EQ(IsRenderCommandLine(own), !c.own.empty());
  }
}

TEST(ExportRenderCommand, ListNamesEveryPatternInTheLanguage) {
  const std::string strChinese = RenderListText(ELanguage::kChinese);
  const std::string strEnglish = RenderListText(ELanguage::kEnglish);
  for (const CPatternEntry& entry : PatternCatalog()) {
    EXPECT_NE(strChinese.find(std::string(entry.szName) + "\t" + entry.szLabel + "\n"),
              std::string::npos)
        << entry.szName;
    EXPECT_NE(strEnglish.find(std::string(entry.szName) + "\t" +
                              UiText(entry.szLabel, ELanguage::kEnglish) + "\n"),
              std::string::npos)
        << entry.szName;
  }
  EXPECT_NE(strEnglish.find("map\tWiring\n"), std::string::npos) << strEnglish;
  EXPECT_NE(strEnglish.find("map-walk\tWiring walk\n"), std::string::npos) << strEnglish;
  for (const unsigned char c : strEnglish) {
    EXPECT_LT(c, 0x80) << strEnglish;
  }
}

// --list speaks as the panel would: the settings file's choice first, the
// system's language for "follow the system".
TEST(ExportRenderCommand, ListLanguageIsThePanels) {
  test::CTempDir dir;
  const std::string strEnglishIni = (dir / "en.ini").string();
  const std::string strChineseIni = (dir / "zh.ini").string();
  const std::string strSystemIni = (dir / "system.ini").string();
  test::WriteBytes(strEnglishIni, "[UI]\r\nLanguage=2\r\n");
  test::WriteBytes(strChineseIni, "[UI]\r\nLanguage=1\r\n");
  test::WriteBytes(strSystemIni, "[UI]\r\nLanguage=0\r\n");
  struct CCase {
    std::string strCommandIni;
    std::string strProgramIni;
    ELanguage system;
    ELanguage want;
  };
  const CCase kCases[] = {
      {strEnglishIni, "", ELanguage::kChinese, ELanguage::kEnglish},
      {strChineseIni, "", ELanguage::kEnglish, ELanguage::kChinese},
      {strSystemIni, "", ELanguage::kEnglish, ELanguage::kEnglish},
      {strSystemIni, "", ELanguage::kChinese, ELanguage::kChinese},
      // Without --ini: the program's own settings file.
      {"", strEnglishIni, ELanguage::kChinese, ELanguage::kEnglish},
      {"", strChineseIni, ELanguage::kEnglish, ELanguage::kChinese},
      {"", (dir / "missing.ini").string(), ELanguage::kEnglish, ELanguage::kEnglish},
      // --ini wins over the program's file.
      {strChineseIni, strEnglishIni, ELanguage::kEnglish, ELanguage::kChinese},
  };
  for (const CCase& c : kCases) {
    CRenderCommand command;
    command.m_bList = true;
    command.m_strIni = c.strCommandIni;
    EXPECT_EQ(RenderListLanguage(command, c.strProgramIni.c_str(), c.system), c.want)
        << c.strCommandIni << " / " << c.strProgramIni;
  }
}

TEST(ExportRenderCommand, UsageNamesTheProgramTheOptionsAndTheCap) {
  const std::string strUsage = RenderUsageText("Glowbench.exe");
  EXPECT_EQ(strUsage.rfind("usage: Glowbench.exe --render NAME", 0), 0u) << strUsage;
  for (const char* szPart : {"--list [--ini FILE]", "--help", "--step N", "32767", "268435456",
                             "Exit status: 0", "2 bad arguments"}) {
    EXPECT_NE(strUsage.find(szPart), std::string::npos) << szPart;
  }
  EXPECT_EQ(strUsage.back(), '\n');
}

TEST(ExportRenderCommand, PictureFromTheSettingsFileAtItsStep) {
  test::CTempDir dir;
  const std::string strIni = (dir / "wall.ini").string();
  test::WriteBytes(strIni, "[Patterns]\r\nSolidLevel=100\r\nBarStep=3\r\n");
  CRenderCommand command;
  ASSERT_EQ(Parse({"--render", "solid-green", "--size", "5x3", "--out", "a.png", "--ini", strIni},
                  command),
            "");
  CBackBuffer buffer;
  ASSERT_EQ(RenderCommandPicture(command, buffer), "");
  EXPECT_TRUE(
      test::RowsAre(*buffer.GetBitmap(), {{MakeRgb(0, 100, 0), 'g'}}, {"ggggg", "ggggg", "ggggg"}));

  // The moving bar at step 2 with 3-pixel steps: its left edge at 6.
  ASSERT_EQ(Parse({"--render", "moving-bar", "--size", "100x40", "--out", "a.png", "--ini", strIni,
                   "--step", "2"},
                  command),
            "");
  ASSERT_EQ(RenderCommandPicture(command, buffer), "");
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(5, 0), MakeRgb(0, 0, 0));
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(6, 0), MakeRgb(255, 255, 255));

  // Without --ini: the defaults, whatever files lie around.
  ASSERT_EQ(Parse({"--render", "solid-green", "--size", "2x1", "--out", "a.png"}, command), "");
  ASSERT_EQ(RenderCommandPicture(command, buffer), "");
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(1, 0), MakeRgb(0, 255, 0));

  ASSERT_EQ(Parse({"--render", "bars", "--size", "2x1", "--out", "a.png", "--ini",
                   (dir / "missing.ini").string()},
                  command),
            "");
  EXPECT_EQ(RenderCommandPicture(command, buffer),
            "cannot read settings file: " + (dir / "missing.ini").string());
  // A folder is no settings file either.
  ASSERT_EQ(
      Parse({"--render", "bars", "--size", "2x1", "--out", "a.png", "--ini", dir.Path().string()},
            command),
      "");
  EXPECT_EQ(RenderCommandPicture(command, buffer),
            "cannot read settings file: " + dir.Path().string());
}

// The map exports as the page draws it, and its walk at a step counted
// round the chain (cabinets here: 4 x 2 of them, 8 steps a round).
TEST(ExportRenderCommand, MapAndItsWalkAsThePageDrawsThem) {
  test::CTempDir dir;
  const std::string strIni = (dir / "map.ini").string();
  test::WriteBytes(strIni, "[Map]\r\nOrder=3\r\nPortBoxes=3\r\nPortByCount=1\r\n");
  CLedSettings settings(strIni.c_str());
  settings.Load();
  const int nW = 4 * settings.m_nBoxWidth;
  const int nH = 2 * settings.m_nBoxHeight;
  const std::string strSize = std::to_string(nW) + "x" + std::to_string(nH);
  struct CCase {
    const char* szName;
    const char* szStep;
    bool bWalk;
    int nWalkStep;
  };
  const CCase kCases[] = {
      {"map", "0", false, 0},
      {"map-walk", "0", true, 0},
      {"map-walk", "5", true, 5},
      {"map-walk", "13", true, 5}, // 13 = 8 + 5
      {"map-walk", "18446744073709551615", true, 7},
  };
  for (const CCase& c : kCases) {
    CRenderCommand command;
    ASSERT_EQ(Parse({"--render", c.szName, "--size", strSize, "--out", "a.png", "--ini", strIni,
                     "--step", c.szStep},
                    command),
              "");
    CBackBuffer exported;
    ASSERT_EQ(RenderCommandPicture(command, exported), "");

    CMapPatternParams params;
    params.m_nWidth = nW;
    params.m_nHeight = nH;
    params.m_nModuleWidth = settings.m_nModuleWidth;
    params.m_nModuleHeight = settings.m_nModuleHeight;
    params.m_nBoxWidth = settings.m_nBoxWidth;
    params.m_nBoxHeight = settings.m_nBoxHeight;
    params.m_map = settings.m_map;
    params.m_bWalk = c.bWalk;
    params.m_nWalkStep = c.nWalkStep;
    CBackBuffer page;
    ASSERT_TRUE(page.Create(nullptr, nW, nH));
    RenderMapPattern(page, params);
    const CBitmap& a = *exported.GetBitmap();
    const CBitmap& b = *page.GetBitmap();
    EXPECT_TRUE(std::equal(a.Bits(), a.Bits() + std::size_t(nW) * nH, b.Bits()))
        << c.szName << " step " << c.szStep;
  }
}

} // namespace
} // namespace gb
