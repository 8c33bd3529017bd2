// The "Patterns" section, the catalog every pattern is named in, and the
// tab's own selection rules.

#include "core/pages/patterns_model.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/pages/gray_pattern.h"
#include "core/pages/more_patterns.h"
#include "core/raster/back_buffer.h"
#include "core/settings/led_settings.h"
#include "raster_test_support.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

using P = CPatternSettings;

TEST(PatternsModel, SectionKeysPassTheirRangeTests) {
  struct CCase {
    const char* szKey;
    const char* szValue;
    int P::*pnField;
    int nExpected;
  };
  const CCase kCases[] = {
      {"Kind", "6", &P::m_nKind, 6},
      {"Kind", "7", &P::m_nKind, 0},
      {"SolidColor", "8", &P::m_nSolidColor, 8},
      {"SolidColor", "9", &P::m_nSolidColor, 0},
      {"SolidLevel", "0", &P::m_nSolidLevel, 0},
      {"SolidLevel", "256", &P::m_nSolidLevel, 255},
      {"SolidLevel", "-1", &P::m_nSolidLevel, 255},
      {"CustomG", "7", &P::m_nCustomGreen, 7},
      {"CustomG", "300", &P::m_nCustomGreen, 128},
      {"CheckerCell", "2", &P::m_nCheckerCell, 2},
      {"CheckerCell", "3", &P::m_nCheckerCell, 0},
      {"CheckerSize", "1", &P::m_nCheckerSize, 1},
      {"CheckerSize", "0", &P::m_nCheckerSize, 32},
      {"CheckerSize", "1025", &P::m_nCheckerSize, 32},
      {"Checker2B", "255", &P::m_nCheckerBlue2, 255},
      {"BarsPercent", "75", &P::m_nBarsPercent, 75},
      {"BarsPercent", "74", &P::m_nBarsPercent, 100},
      {"HatchSpace", "3", &P::m_nHatchSpace, 64},
      {"WedgeSteps", "2", &P::m_nWedgeSteps, 2},
      {"WedgeSteps", "256", &P::m_nWedgeSteps, 256},
      {"WedgeSteps", "1", &P::m_nWedgeSteps, 16},
      {"WedgeSteps", "257", &P::m_nWedgeSteps, 16},
      {"WedgeChannel", "4", &P::m_nWedgeChannel, 0},
      {"PixelMode", "2", &P::m_nPixelMode, 2},
      {"WalkInterval", "19", &P::m_nWalkInterval, 500},
      {"BarWidth", "1024", &P::m_nBarWidth, 1024},
      {"BarStep", "0", &P::m_nBarStep, 4},
      {"AgingPattern3", "24", &P::m_nAgingPattern3, 24},
      {"AgingPattern3", "26", &P::m_nAgingPattern3, 26}, // the map's walk
      {"AgingPattern3", "27", &P::m_nAgingPattern3, 10},
      {"AgingSeconds8", "86400", &P::m_nAgingSeconds8, 86400},
      {"AgingSeconds8", "86401", &P::m_nAgingSeconds8, 600},
      {"AgingSeconds1", "0", &P::m_nAgingSeconds1, 600},
      {"AgingTotalMinutes", "10080", &P::m_nAgingTotalMinutes, 10080},
      {"AgingTotalMinutes", "10081", &P::m_nAgingTotalMinutes, 0},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(std::string(c.szKey) + "=" + c.szValue);
    const CIniDocument document(std::string("[Patterns]\n") + c.szKey + "=" + c.szValue + "\n");
    CPatternSettings s;
    s.*c.pnField = -12345;
    LoadIniKeys(document, PatternIniKeys(), s);
    EXPECT_EQ(s.*c.pnField, c.nExpected);
  }
}

TEST(PatternsModel, SectionSurvivesSaveAndLoadAfterTheOriginalFive) {
  test::CTempDir dir;
  const std::string strPath = (dir / "glowbench.ini").string();
  // A file of an earlier version: the five original sections only.
  test::WriteBytes(strPath, "[Module]\r\nModuleWidth=40\r\n[App]\r\nRight=640\r\n");
  CLedSettings first(strPath.c_str());
  first.Load();
  const CPatternSettings defaults;
  EXPECT_EQ(first.m_patterns.m_nWedgeSteps, defaults.m_nWedgeSteps);
  EXPECT_EQ(first.m_nModuleWidth, 40);
  first.m_patterns.m_nKind = 4;
  first.m_patterns.m_nWedgeSteps = 256;
  first.m_patterns.m_nAgingPattern8 = 24;
  first.m_patterns.m_nAgingSeconds8 = 7200;
  first.m_patterns.m_nCustomBlue = 9;
  first.Save();

  const std::string strText = test::ReadBytes(strPath);
  // After the original five sections, among those of later features.
  const std::size_t nSection = strText.find("[Patterns]\r\nKind=4\r\n");
  ASSERT_NE(nSection, std::string::npos);
  EXPECT_GE(nSection, test::OriginalSectionsOf(strText).size());
  EXPECT_NE(strText.find("WedgeSteps=256\r\n"), std::string::npos);
  const std::string strSection = strText.substr(nSection);

  CLedSettings second(strPath.c_str());
  second.Load();
  EXPECT_EQ(second.m_nModuleWidth, 40);
  EXPECT_EQ(second.m_patterns.m_nKind, 4);
  EXPECT_EQ(second.m_patterns.m_nWedgeSteps, 256);
  EXPECT_EQ(second.m_patterns.m_nAgingPattern8, 24);
  EXPECT_EQ(second.m_patterns.m_nAgingSeconds8, 7200);
  EXPECT_EQ(second.m_patterns.m_nCustomBlue, 9);
  // Every key of the table is written once in the section (other sections
  // may have keys of the same name).
  for (const auto& key : PatternIniKeys()) {
    const std::string strKey = std::string("\r\n") + key.szKey + "=";
    EXPECT_NE(strSection.find(strKey), std::string::npos) << key.szKey;
    EXPECT_EQ(strSection.find(strKey), strSection.rfind(strKey)) << key.szKey;
  }
}

TEST(PatternsModel, CatalogNamesAreUniqueAndEveryPatternRenders) {
  std::set<std::string> names;
  const CLedSettings settings("");
  for (int i = 0; i < kPatternCount; ++i) {
    const CPatternEntry& entry = PatternCatalog()[static_cast<std::size_t>(i)];
    SCOPED_TRACE(entry.szName);
    EXPECT_TRUE(names.insert(entry.szName).second);
    EXPECT_EQ(FindPattern(entry.szName), i);
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 40, 30), 1);
    buffer.GetMemDC()->FillRect(RECT{0, 0, 40, 30}, CBrush::Solid(MakeRgb(1, 2, 3)));
    EXPECT_TRUE(RenderCatalogPattern(buffer, settings, i, 0));
    EXPECT_NE(buffer.GetMemDC()->GetPixel(39, 29), MakeRgb(1, 2, 3));
  }
  EXPECT_FALSE(FindPattern("Solid-Red"));
  EXPECT_FALSE(FindPattern(""));
  CBackBuffer buffer;
  ASSERT_EQ(buffer.Create(nullptr, 4, 4), 1);
  EXPECT_FALSE(RenderCatalogPattern(buffer, settings, kPatternCount, 0));
  EXPECT_FALSE(RenderCatalogPattern(buffer, settings, -1, 0));
}

TEST(PatternsModel, CatalogTakesEachPatternsOwnSettingsAndStep) {
  CLedSettings s("");
  s.m_patterns.m_nSolidLevel = 100;
  s.m_patterns.m_nCustomRed = 255;
  s.m_patterns.m_nCustomGreen = 0;
  s.m_patterns.m_nCustomBlue = 51;
  s.m_patterns.m_nCheckerCell = static_cast<int>(ECheckerCell::kModule);
  s.m_nModuleWidth = 8;
  s.m_nModuleHeight = 4;
  s.m_nGrayLevel = 254;
  s.m_nLineSpace = 4;
  struct CCase {
    int nPattern;
    std::uint64_t nStep;
    int x, y;
    COLORREF cr;
  };
  const CCase kCases[] = {
      {kPatternSolidFirst + 0, 0, 5, 5, MakeRgb(100, 0, 0)},
      {kPatternSolidFirst + 8, 0, 5, 5, MakeRgb(100, 0, 20)},
      {kPatternChecker, 0, 7, 3, MakeRgb(255, 255, 255)}, // module-sized cells
      {kPatternChecker, 0, 8, 3, MakeRgb(0, 0, 0)},
      {kPatternChecker, 0, 8, 4, MakeRgb(255, 255, 255)},
      {kPatternGray, 0, 0, 0, MakeRgb(254, 0, 0)},
      {kPatternGray, 1, 0, 0, MakeRgb(255, 0, 0)},
      {kPatternGray, 2, 0, 0, MakeRgb(0, 0, 0)}, // wraps after 255
      {kPatternGray, 258, 0, 0, MakeRgb(0, 0, 0)},
      {kPatternLinesFirst + 3, 0, 0, 0, MakeRgb(255, 255, 255)},   // vertical at x = 0
      {kPatternLinesFirst + 3, 2, 2, 0, MakeRgb(255, 255, 255)},   // moved by 2
      {kPatternLinesFirst + 3, 5, 0, 0, MakeRgb(255, 255, 255)},   // 5 values: back at 0
      {kPatternPixelCheck + 1, 201, 1, 1, MakeRgb(255, 255, 255)}, // 200 wide: (1, 1)
      {kPatternPixelCheck + 2, 1, 8, 0, MakeRgb(255, 255, 255)},   // second module
      {kPatternPixelCheck + 2, 1, 7, 0, MakeRgb(0, 0, 0)},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(std::string(PatternCatalog()[static_cast<std::size_t>(c.nPattern)].szName) +
                 " step " + std::to_string(c.nStep));
    CBackBuffer buffer;
    ASSERT_EQ(buffer.Create(nullptr, 200, 80), 1);
    ASSERT_TRUE(RenderCatalogPattern(buffer, s, c.nPattern, c.nStep));
    EXPECT_EQ(buffer.GetMemDC()->GetPixel(c.x, c.y), c.cr);
  }
}

TEST(PatternsModel, StepIntervalsFollowTheSettings) {
  CLedSettings s("");
  s.m_nGrayInterval = 250;
  s.m_nRollSpan = 300;
  s.m_patterns.m_nWalkInterval = 70;
  EXPECT_EQ(PatternStepMs(kPatternGray, s), 250u);
  s.m_bGrayAuto = 0;
  EXPECT_EQ(PatternStepMs(kPatternGray, s), 0u);
  EXPECT_EQ(PatternStepMs(kPatternLinesFirst + 1, s), 300u);
  EXPECT_EQ(PatternStepMs(kPatternPixelCheck + 1, s), 70u);
  EXPECT_EQ(PatternStepMs(kPatternPixelCheck + 2, s), 70u);
  EXPECT_EQ(PatternStepMs(kPatternPixelCheck, s), 0u);
  EXPECT_EQ(PatternStepMs(kPatternMovingBar, s), kTickPeriodMs);
  EXPECT_EQ(PatternStepMs(kPatternModule, s), 0u);
  EXPECT_EQ(PatternStepMs(kPatternSolidFirst, s), 0u);
  s.m_map.m_nWalkInterval = 1500;
  EXPECT_EQ(PatternStepMs(kPatternMapWalk, s), 1500u);
  EXPECT_EQ(PatternStepMs(kPatternMap, s), 0u);
}

TEST(PatternsModel, SelectingATabPatternAndReadingItBack) {
  for (int i = kPatternSolidFirst; i <= kPatternMovingBar; ++i) {
    CPatternSettings s;
    EXPECT_TRUE(SelectMorePattern(s, i)) << i;
    EXPECT_EQ(MorePatternOf(s), i);
  }
  for (int i : {kPatternModule, kPatternGray, kPatternLinesFirst, kPatternRamps, kPatternMap,
                kPatternMapWalk, kPatternCount, -1}) {
    CPatternSettings s;
    s.m_nKind = static_cast<int>(EMoreKind::kBars);
    EXPECT_FALSE(SelectMorePattern(s, i)) << i;
    EXPECT_EQ(s.m_nKind, static_cast<int>(EMoreKind::kBars));
  }
  // Selecting another kind keeps the colour and the mode chosen before.
  CPatternSettings s;
  SelectMorePattern(s, kPatternSolidFirst + 5);
  SelectMorePattern(s, kPatternWedges);
  EXPECT_EQ(s.m_nSolidColor, 5);
  EXPECT_EQ(MorePatternOf(s), kPatternWedges);
}

} // namespace
} // namespace gb
