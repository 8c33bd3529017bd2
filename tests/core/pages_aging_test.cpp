// The aging run on a fake clock: step timing, cycles, the total length,
// late ticks, days-long runs and the wrap of the millisecond counter; its
// status text and log.

#include "core/pages/aging_run.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings_temp_dir.h"

namespace gb {
namespace {

// Two steps: red for 1 s, white for 2 s (a cycle of 3 s).
std::vector<CAgingStep> TwoSteps() {
  return {{kPatternSolidFirst, 1000}, {kPatternSolidFirst + 6, 2000}};
}

TEST(AgingRun, SequenceTakesTheUsedSlotsInOrder) {
  CPatternSettings s;
  s.m_nAgingPattern1 = 0; // unused
  s.m_nAgingPattern2 = kPatternMovingBar + 1;
  s.m_nAgingSeconds2 = 5;
  s.m_nAgingPattern3 = kPatternCount + 1; // names nothing
  s.m_nAgingPattern4 = kPatternModule + 1;
  s.m_nAgingSeconds4 = 3600;
  s.m_nAgingPattern6 = kPatternGray + 1;
  s.m_nAgingSeconds6 = 0; // no time
  s.m_nAgingPattern8 = kPatternSolidFirst + 1;
  s.m_nAgingSeconds8 = 86400;
  const std::vector<CAgingStep> sequence = AgingSequence(s);
  ASSERT_EQ(sequence.size(), 3u);
  EXPECT_EQ(sequence[0].m_nPattern, kPatternMovingBar);
  EXPECT_EQ(sequence[0].m_dwMs, 5000u);
  EXPECT_EQ(sequence[1].m_nPattern, kPatternModule);
  EXPECT_EQ(sequence[1].m_dwMs, 3600000u);
  EXPECT_EQ(sequence[2].m_nPattern, kPatternSolidFirst);
  EXPECT_EQ(sequence[2].m_dwMs, 86400000u);
  s.m_nAgingTotalMinutes = 10080;
  EXPECT_EQ(AgingTotalMs(s), 604800000u);
  s.m_nAgingTotalMinutes = 0;
  EXPECT_EQ(AgingTotalMs(s), 0u);
  // The defaults: red, green, blue, white.
  const std::vector<CAgingStep> defaults = AgingSequence(CPatternSettings{});
  ASSERT_EQ(defaults.size(), 4u);
  EXPECT_EQ(defaults[3].m_nPattern, kPatternSolidFirst + 6);
}

TEST(AgingRun, EmptySequenceDoesNotStart) {
  CAgingRun run;
  EXPECT_FALSE(run.Start({}, 0, 0));
  EXPECT_FALSE(run.IsRunning());
  EXPECT_FALSE(run.Tick(1000).m_bPatternChanged);
  EXPECT_EQ(AgingStatusText(run), "老化：未运行");
}

TEST(AgingRun, StepsChangeOnTimeAcrossTheCounterWrap) {
  // From 0, and from just before the 32-bit counter wraps.
  for (DWORD dwStart : {DWORD{0}, DWORD{0xFFFFFFFFu - 1500u}}) {
    SCOPED_TRACE(dwStart);
    CAgingRun run;
    ASSERT_TRUE(run.Start(TwoSteps(), 0, dwStart));
    EXPECT_EQ(run.CurrentPattern(), kPatternSolidFirst);
    std::vector<std::uint64_t> changes;
    int nCycles = 0;
    for (DWORD t = 20; t <= 9000; t += 20) {
      const CAgingTick tick = run.Tick(dwStart + t);
      ASSERT_FALSE(tick.m_bLate);
      if (tick.m_bPatternChanged) {
        changes.push_back(t);
      }
      nCycles += tick.m_nCyclesFinished;
    }
    EXPECT_EQ(changes, (std::vector<std::uint64_t>{1000, 3000, 4000, 6000, 7000, 9000}));
    EXPECT_EQ(nCycles, 3);
    EXPECT_EQ(run.CyclesDone(), 3u);
    EXPECT_EQ(run.ElapsedMs(), 9000u);
    EXPECT_EQ(run.CurrentPattern(), kPatternSolidFirst);
    EXPECT_EQ(run.LeftInStepMs(), 1000u);
    EXPECT_EQ(run.LateTicks(), 0u);
    EXPECT_EQ(run.LongestGapMs(), 20u);
  }
}

TEST(AgingRun, TotalLengthEndsTheRun) {
  CAgingRun run;
  ASSERT_TRUE(run.Start(TwoSteps(), 4500, 100));
  bool bFinished = false;
  DWORD t = 100;
  while (!bFinished && t < 100 + 10000) {
    t += 20;
    bFinished = run.Tick(t).m_bFinished;
  }
  EXPECT_EQ(t, 100u + 4500u);
  EXPECT_FALSE(run.IsRunning());
  EXPECT_EQ(run.ElapsedMs(), 4500u);
  EXPECT_EQ(run.CyclesDone(), 1u);
  EXPECT_FALSE(run.Tick(t + 20).m_bFinished);
}

TEST(AgingRun, LateTicksAreCountedAndSkipAhead) {
  CAgingRun run;
  ASSERT_TRUE(run.Start(TwoSteps(), 0, 0));
  EXPECT_FALSE(run.Tick(100).m_bLate); // exactly the limit is on time
  const CAgingTick late = run.Tick(100 + 3500);
  EXPECT_TRUE(late.m_bLate);
  EXPECT_EQ(late.m_nCyclesFinished, 1);
  EXPECT_TRUE(late.m_bPatternChanged);
  EXPECT_EQ(run.ElapsedMs(), 3600u);
  EXPECT_EQ(run.StepIndex(), 0);
  EXPECT_EQ(run.InStepMs(), 600u);
  EXPECT_EQ(run.LateTicks(), 1u);
  EXPECT_EQ(run.LongestGapMs(), 3500u);
  // A long gap passing several cycles reports them all.
  EXPECT_EQ(run.Tick(100 + 3500 + 9000).m_nCyclesFinished, 3);
  EXPECT_EQ(run.CyclesDone(), 4u);
}

TEST(AgingRun, DaysLongRunKeepsTimeAndCycles) {
  // Seven days at the timer's 20 ms, the counter wrapping on the way, with a
  // sequence of 10 min, 1 h and 50 min (a cycle of 2 h).
  const std::vector<CAgingStep> sequence = {
      {kPatternSolidFirst, 600000u}, {kPatternBars, 3600000u}, {kPatternMovingBar, 3000000u}};
  constexpr std::uint64_t kWeekMs = 7ull * 24 * 60 * 60 * 1000;
  CAgingRun run;
  const DWORD dwStart = 0xF0000000u; // wraps after about 3 days
  ASSERT_TRUE(run.Start(sequence, kWeekMs, dwStart));
  std::uint64_t nCycles = 0;
  std::uint64_t nChanges = 0;
  std::uint64_t nTicks = 0;
  bool bFinished = false;
  for (std::uint64_t t = 20; !bFinished; t += 20) {
    const CAgingTick tick = run.Tick(static_cast<DWORD>(dwStart + t));
    nCycles += static_cast<std::uint64_t>(tick.m_nCyclesFinished);
    nChanges += tick.m_bPatternChanged ? 1 : 0;
    bFinished = tick.m_bFinished;
    ++nTicks;
    if (t == 3ull * 24 * 60 * 60 * 1000 + 600000 + 30 * 60000) {
      // Day 3 plus 40 minutes: 36 cycles done, in the bars since 30 min.
      EXPECT_EQ(run.CyclesDone(), 36u);
      EXPECT_EQ(run.CurrentPattern(), kPatternBars);
      EXPECT_EQ(run.LeftInStepMs(), 3600000u - 30 * 60000u);
    }
  }
  EXPECT_EQ(nTicks, kWeekMs / 20);
  EXPECT_EQ(run.ElapsedMs(), kWeekMs);
  EXPECT_EQ(nCycles, 84u);
  EXPECT_EQ(run.CyclesDone(), 84u);
  // Three changes a cycle, the last cycle's end included in the finish.
  EXPECT_EQ(nChanges, 84u * 3 - 1);
  EXPECT_EQ(run.LateTicks(), 0u);
  EXPECT_EQ(FormatDuration(run.ElapsedMs()), "168:00:00");
}

TEST(AgingRun, StatusTextAndDurations) {
  EXPECT_EQ(FormatDuration(0), "00:00:00");
  EXPECT_EQ(FormatDuration(999), "00:00:00");
  EXPECT_EQ(FormatDuration(61000), "00:01:01");
  EXPECT_EQ(FormatDuration(3600000u * 25 + 1000), "25:00:01");
  CAgingRun run;
  ASSERT_TRUE(run.Start(TwoSteps(), 0, 0));
  run.Tick(20);
  EXPECT_EQ(AgingStatusText(run), "老化：纯色 红 剩余 00:00:01\n已运行 00:00:00 第1轮");
  run.Tick(1020);
  EXPECT_EQ(AgingStatusText(run), "老化：纯色 白 剩余 00:00:02\n已运行 00:00:01 第1轮");
  run.Tick(3040);
  EXPECT_EQ(AgingStatusText(run), "老化：纯色 红 剩余 00:00:01\n已运行 00:00:03 第2轮");
}

TEST(AgingRun, LogBesideTheSettingsFile) {
  struct CCase {
    const char* szIni;
    const char* szLog;
  };
  const CCase kCases[] = {
      {"/home/u/.config/glowbench/glowbench.ini", "/home/u/.config/glowbench/glowbench-aging.log"},
      {"C:\\LED\\Glowbench.exe.ini", "C:\\LED\\Glowbench.exe-aging.log"},
      {"settings", "settings-aging.log"},
  };
  for (const CCase& c : kCases) {
    EXPECT_EQ(AgingLogPath(c.szIni), c.szLog);
  }
  CAgingRun run;
  ASSERT_TRUE(run.Start(TwoSteps(), 0, 0));
  run.Tick(50);
  run.Tick(550); // late
  run.Tick(6000);
  const std::string strLine = AgingLogLine(1000000, 990000, "cycle", run);
  // "<now> cycle start=<start> ...", both times "YYYY-MM-DD HH:MM:SS".
  const std::string strFields = " cycles=2 elapsed=00:00:06 late_ticks=2 longest_gap_ms=5450";
  ASSERT_EQ(strLine.size(), 19 + std::string(" cycle start=").size() + 19 + strFields.size())
      << strLine;
  EXPECT_EQ(strLine.substr(19, 13), " cycle start=");
  EXPECT_EQ(strLine.substr(51), strFields);
  for (std::size_t nAt : {std::size_t{0}, std::size_t{32}}) {
    EXPECT_EQ(strLine[nAt + 4], '-');
    EXPECT_EQ(strLine[nAt + 10], ' ');
    EXPECT_EQ(strLine[nAt + 13], ':');
  }
  // 10000 s apart: the two times differ.
  EXPECT_NE(strLine.substr(0, 19), strLine.substr(32, 19));

  test::CTempDir dir;
  const std::string strLog = (dir / "glowbench-aging.log").string();
  EXPECT_TRUE(AppendAgingLog(strLog, "first"));
  EXPECT_TRUE(AppendAgingLog(strLog, "second"));
  EXPECT_EQ(test::ReadBytes(strLog), "first\nsecond\n");
  EXPECT_FALSE(AppendAgingLog((dir / "missing/x.log").string(), "x"));
}

} // namespace
} // namespace gb
