#include <gtest/gtest.h>

#include <limits>

#include "core/pages/dlg_item_int.h"
#include "core/pages/page_steppers.h"

namespace gb {
namespace {

TEST(DlgItemInt, ReadsTextAsThePlatformDoes) {
  struct Case {
    const char* szText;
    std::uint32_t nSigned;
    bool bSignedOk;
    std::uint32_t nUnsigned;
    bool bUnsignedOk;
  } const cases[] = {
      {"", 0, false, 0, false},
      {"12", 12, true, 12, true},
      {" 12", 12, true, 12, true},
      {"12 ", 12, true, 12, true},
      {"\t7", 7, true, 7, true},
      {"12abc", 12, true, 12, true},
      {"abc", 0, false, 0, false},
      {"1.9", 1, true, 1, true},
      {"+7", 7, true, 7, true},
      {"010", 10, true, 10, true},
      {"0x10", 0, true, 0, true},
      {"-5", static_cast<std::uint32_t>(-5), true, 4294967291u, true},
      {"2147483647", 2147483647u, true, 2147483647u, true},
      {"2147483648", 0, false, 2147483648u, true},
      {"-2147483648", 0x80000000u, true, 0x80000000u, true},
      {"99999999999", 0, false, 0, false},
      {"4294967296", 0, false, 0, false},
      {"4294967295", 0, false, 4294967295u, true},
      {"-", 0, false, 0, false},
  };
  for (const Case& c : cases) {
    const DlgItemInt s = ReadDlgItemInt(c.szText, true);
    const DlgItemInt u = ReadDlgItemInt(c.szText, false);
    EXPECT_EQ(s.nValue, c.nSigned) << '"' << c.szText << "\" signed";
    EXPECT_EQ(s.bTranslated, c.bSignedOk) << '"' << c.szText << "\" signed";
    EXPECT_EQ(u.nValue, c.nUnsigned) << '"' << c.szText << "\" unsigned";
    EXPECT_EQ(u.bTranslated, c.bUnsignedOk) << '"' << c.szText << "\" unsigned";
  }
}

TEST(DlgItemInt, RangeRuleFallsBackOnAnythingOutside) {
  struct Case {
    const char* szText;
    int nExpected;
  } const cases[] = {
      {"8", 8},    {"512", 512}, {"7", 16},          {"513", 16},         {"", 16},
      {"abc", 16}, {"-8", 16},   {"2147483648", 16}, {"99999999999", 16}, {" 64x", 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DlgItemIntInRange(c.szText, 8, 512, 16), c.nExpected) << '"' << c.szText << '"';
  }
}

// Runs nTicks ticks nPeriodMs apart from dwStart and returns on which ticks
// (1-based) the stepper stepped.
template <typename Step>
std::vector<int> StepTicks(DWORD dwStart, int nPeriodMs, int nTicks, Step step) {
  std::vector<int> ticks;
  for (int i = 1; i <= nTicks; ++i) {
    if (step(static_cast<DWORD>(dwStart + static_cast<DWORD>(i * nPeriodMs)))) {
      ticks.push_back(i);
    }
  }
  return ticks;
}

TEST(GrayStepper, StepsNeverSoonerThanTheInterval) {
  CGrayStepper gray;
  int nLevel = 0;
  gray.m_dwLastStep = 1000;
  const auto ticks = StepTicks(1000, 20, 9, [&](DWORD now) { return gray.Tick(now, 50, nLevel); });
  EXPECT_EQ(ticks, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(nLevel, 3);
}

TEST(GrayStepper, IntervalEdgeCasesAndTheCounterWrap) {
  {
    CGrayStepper gray;
    int nLevel = 10;
    const auto ticks = StepTicks(5000, 20, 5, [&](DWORD now) {
      return gray.Tick(now, static_cast<DWORD>(-100), nLevel); // typed "-100"
    });
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(nLevel, 10);
  }
  {
    CGrayStepper gray;
    int nLevel = 0;
    const auto ticks = StepTicks(5000, 20, 4, [&](DWORD now) { return gray.Tick(now, 0, nLevel); });
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3, 4}));
  }
  {
    // Across the wrap of the 32-bit millisecond counter.
    CGrayStepper gray;
    int nLevel = 0;
    gray.m_dwLastStep = 0xFFFFFFF0u;
    EXPECT_FALSE(gray.Tick(0xFFFFFFF0u + 20, 100, nLevel));
    EXPECT_FALSE(gray.Tick(0x00000040u, 100, nLevel)); // 80 ms later
    EXPECT_TRUE(gray.Tick(0x00000054u, 100, nLevel));  // 100 ms later
    EXPECT_EQ(nLevel, 1);
  }
}

TEST(GrayStepper, LevelWrapsAbove255) {
  struct Case {
    int nLevel;
    int nNext;
  } const cases[] = {{0, 1},   {254, 255}, {255, 0},
                     {300, 0}, {-1, 0},    {std::numeric_limits<int>::max(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextGrayLevel(c.nLevel), c.nNext) << c.nLevel;
  }
}

TEST(GridStepper, CounterTakesLineSpacePlusOneValues) {
  CGridStepper grid;
  std::vector<int> steps;
  for (int i = 1; i <= 18; ++i) {
    ASSERT_TRUE(grid.Tick(static_cast<DWORD>(i * 100), 100, 16));
    steps.push_back(grid.m_nStep);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 1}));
}

TEST(GridStepper, TimingAndSpacingChanges) {
  {
    CGridStepper grid;
    grid.m_dwLastStep = 2000;
    const auto ticks = StepTicks(2000, 20, 10, [&](DWORD now) { return grid.Tick(now, 100, 16); });
    EXPECT_EQ(ticks, (std::vector<int>{5, 10}));
  }
  {
    CGridStepper grid;
    grid.m_dwLastStep = 2000;
    const auto ticks = StepTicks(2000, 20, 4, [&](DWORD now) { return grid.Tick(now, 30, 16); });
    EXPECT_EQ(ticks, (std::vector<int>{2, 4}));
  }
  {
    // Spacing reduced below the counter: the next step restarts it at 0.
    CGridStepper grid;
    grid.m_nStep = 200;
    ASSERT_TRUE(grid.Tick(1000, 100, 8));
    EXPECT_EQ(grid.m_nStep, 0);
  }
}

} // namespace
} // namespace gb
