#include <gtest/gtest.h>

#include <string>

#include "core/pages/module_sizes.h"
#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

CLedSettings LoadFromText(const std::string& strText) {
  const test::CTempDir dir;
  const std::string strPath = (dir.Path() / "glowbench.ini").string();
  test::WriteBytes(strPath, strText);
  CLedSettings settings(strPath.c_str());
  settings.Load();
  return settings;
}

TEST(ModuleSizes, TypedTextGivesTheSizeOrTheFallback) {
  struct Case {
    const char* szText;
    const CSizeRule* pRule;
    int nExpected;
  } const cases[] = {
      {"52", &kModuleWidthRule, 52},
      {"84", &kModuleHeightRule, 84},
      {"8", &kModuleWidthRule, 8},
      {"7", &kModuleWidthRule, 16},
      {"512", &kModuleWidthRule, 512},
      {"513", &kModuleWidthRule, 16},
      {"512", &kModuleHeightRule, 512},
      {"513", &kModuleHeightRule, 8},
      {"2048", &kBoxWidthRule, 2048},
      {"2049", &kBoxWidthRule, 32},
      {"1024", &kBoxHeightRule, 1024},
      {"1025", &kBoxHeightRule, 16},
      {"", &kModuleWidthRule, 16},
      {"", &kBoxHeightRule, 16},
      {"052", &kModuleWidthRule, 52},
      {"0", &kModuleHeightRule, 8},
      {"5 2", &kModuleWidthRule, 16},
      {"52a", &kModuleWidthRule, 16},
      {"-52", &kModuleWidthRule, 16},
      {"+52", &kModuleWidthRule, 16},
      {"99999999999999999999", &kBoxWidthRule, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeFromText(c.szText, *c.pRule), c.nExpected) << '"' << c.szText << '"';
  }
}

TEST(ModuleSizes, OnlyDigitsCanBeTyped) {
  EXPECT_TRUE(IsSizeText(""));
  EXPECT_TRUE(IsSizeText("0123456789"));
  for (const char* sz : {" ", "1 ", "a", "1.5", "-1", "+1", "１"}) {
    EXPECT_FALSE(IsSizeText(sz)) << '"' << sz << '"';
  }
}

// Whatever a size edit accepts is read back from the file: its whole range
// survives a save and a load, and one past either end is the INI default.
TEST(ModuleSizes, EveryValueThePageAcceptsSurvivesARestart) {
  struct Case {
    const char* szKey;
    const CSizeRule* pRule;
    int CLedSettings::*pnField;
    int nIniDefault;
  } const cases[] = {
      {"ModuleWidth", &kModuleWidthRule, &CLedSettings::m_nModuleWidth, 32},
      {"ModuleHeight", &kModuleHeightRule, &CLedSettings::m_nModuleHeight, 16},
      {"BoxWidth", &kBoxWidthRule, &CLedSettings::m_nBoxWidth, 64},
      {"BoxHeight", &kBoxHeightRule, &CLedSettings::m_nBoxHeight, 32},
  };
  for (const Case& c : cases) {
    for (const int n : {c.pRule->nLow, c.pRule->nLow + 1, 52, c.pRule->nHigh - 1, c.pRule->nHigh,
                        c.pRule->nSpinHigh, c.pRule->nLow - 1, c.pRule->nHigh + 1}) {
      const bool bAccepted = n >= c.pRule->nLow && n <= c.pRule->nHigh;
      EXPECT_EQ(SizeFromText(std::to_string(n), *c.pRule), bAccepted ? n : c.pRule->nFallback)
          << c.szKey << " " << n;
      const std::string strText = "[Module]\n" + std::string(c.szKey) + "=" + std::to_string(n);
      EXPECT_EQ(LoadFromText(strText).*c.pnField, bAccepted ? n : c.nIniDefault)
          << c.szKey << " " << n;
    }
  }
}

} // namespace
} // namespace gb
