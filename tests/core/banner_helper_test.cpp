#include "core/banner/banner_helper_policy.h"
#include "core/banner/banner_load_meter.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace gb {
namespace {

TEST(BannerHelperPolicy, RestartDelayDoublesUpToAMinute) {
  const int kExpected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(HelperRestartDelayMs(i + 1), kExpected[i]) << "restart " << i + 1;
  }
  EXPECT_EQ(HelperRestartDelayMs(1000), kHelperMaxRestartMs);
  EXPECT_EQ(HelperRestartDelayMs(0), kHelperFirstRestartMs);
}

TEST(BannerHelperPolicy, HungAfterItsAllowance) {
  struct {
    std::uint64_t nNow, nLast;
    bool bAnswered, bHung;
  } const kCases[] = {
      {1000, 1000, true, false},   {16000, 1000, true, false},   {16001, 1000, true, true},
      {16001, 1000, false, false}, {121000, 1000, false, false}, {121001, 1000, false, true},
      {500, 1000, true, false}, // a clock that went back is no hang
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsHelperHung(c.nNow, c.nLast, c.bAnswered), c.bHung)
        << c.nNow << " " << c.nLast << " " << c.bAnswered;
  }
}

// Feeds samples once a second with the renderer using permille of a core
// in each second; returns the second (1-based) of the first busy verdict.
std::optional<int> FirstBusySecond(const std::vector<int>& permillePerSecond) {
  CBannerLoadMeter meter;
  std::uint64_t nCpuMs = 0;
  if (meter.Sample(0, 0)) {
    return 0;
  }
  for (std::size_t i = 0; i < permillePerSecond.size(); ++i) {
    nCpuMs += static_cast<std::uint64_t>(permillePerSecond[i]);
    if (meter.Sample((i + 1) * 1000, nCpuMs)) {
      return static_cast<int>(i + 1);
    }
  }
  return std::nullopt;
}

TEST(BannerLoadMeter, HalfACoreOverTenSeconds) {
  struct {
    const char* szName;
    std::vector<int> load;
    std::optional<int> busyAt;
  } const kCases[] = {
      {"an endless loop: busy once ten seconds are seen", std::vector<int>(20, 1000), 10},
      {"exactly half a core is not over it", std::vector<int>(20, 500), std::nullopt},
      {"just over half a core", std::vector<int>(20, 510), 10},
      {"an idle page", std::vector<int>(30, 10), std::nullopt},
      {"a busy load of 5 s, then idle",
       {1000, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0, 0, 0},
       std::nullopt},
      {"idle for a while, then an endless loop",
       {0, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   0,
        0, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
       // the window ending at second 21 holds 6 busy seconds
       21},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FirstBusySecond(c.load), c.busyAt) << c.szName;
  }
}

TEST(BannerLoadMeter, ClockOrCpuGoingBackRestarts) {
  CBannerLoadMeter meter;
  for (std::uint64_t t = 0; t < 9; ++t) {
    EXPECT_FALSE(meter.Sample(t * 1000, t * 1000));
  }
  // A new renderer (its CPU time starts at 0 again): nine more seconds of
  // an endless loop are not yet ten.
  for (std::uint64_t t = 0; t < 9; ++t) {
    EXPECT_FALSE(meter.Sample(9000 + t * 1000, t * 1000)) << t;
  }
  EXPECT_TRUE(meter.Sample(19000, 10000));
}

TEST(BannerLoadMeter, UnevenSamplesUseTheLastFullWindow) {
  CBannerLoadMeter meter;
  EXPECT_FALSE(meter.Sample(0, 0));
  EXPECT_FALSE(meter.Sample(250, 250));
  EXPECT_FALSE(meter.Sample(9999, 6000));
  // 10.5 s since the first sample, 6.1 s of CPU time: 581 permille.
  EXPECT_TRUE(meter.Sample(10500, 6100));
  meter.Reset();
  EXPECT_FALSE(meter.Sample(20000, 6100));
  // Many samples in a short time do not push the window's start out.
  for (std::uint64_t t = 1; t <= 200; ++t) {
    EXPECT_FALSE(meter.Sample(20000 + t * 49, 6100 + t * 49)) << t;
  }
  EXPECT_TRUE(meter.Sample(30001, 16101));
}

TEST(BannerLoadMeter, ProcStatCpuTicks) {
  struct {
    const char* szStat;
    std::optional<std::uint64_t> ticks;
  } const kCases[] = {
      {"1234 (QtWebEngineProc) R 1 2 3 4 5 6 7 8 9 10 300 45 0 0 20 0 1 0\n", 345},
      {"77 (a) b) c) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14\n", 23},
      {"77 (name with blanks) S 1 2 3 4 5 6 7 8 9 10 0 0 0\n", 0},
      {"77 (cut) S 1 2 3 4 5 6 7 8 9 10 11", std::nullopt},
      {"77 (x) S 1 2 3 4 5 6 7 8 9 10 -1 2 3", std::nullopt},
      {"no parentheses at all", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ProcStatCpuTicks(c.szStat), c.ticks) << c.szStat;
  }
}

TEST(BannerLoadMeter, ProcSchedstatWaitNs) {
  struct {
    const char* szSchedstat;
    std::optional<std::uint64_t> waitNs;
  } const kCases[] = {
      {"302888 4100 1\n", 4100},
      {"98765432100 12345678901 5321", 12345678901},
      {"7 0 1\n", 0},
      {"7\n", std::nullopt},
      {"7 -3 1\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ProcSchedstatWaitNs(c.szSchedstat), c.waitNs) << c.szSchedstat;
  }
}

TEST(BannerLoadMeter, ThreadWaitsNeverGoBackWhenThreadsEnd) {
  CThreadWaitSum sum;
  constexpr std::uint64_t kMs = 1000000;
  // Two threads, listed in any order; the first reading counts all they
  // have waited so far.
  EXPECT_EQ(sum.Update({{12, 300 * kMs}, {10, 200 * kMs}}), 500u);
  // Thread 10 waits 100 ms more, 12 ends, 15 starts with 40 ms of its own.
  EXPECT_EQ(sum.Update({{15, 40 * kMs}, {10, 300 * kMs}}), 640u);
  // A reused id whose time is below the one before adds nothing.
  EXPECT_EQ(sum.Update({{15, 5 * kMs}, {10, 300 * kMs}}), 640u);
  EXPECT_EQ(sum.Update({}), 640u);
  sum.Reset();
  EXPECT_EQ(sum.Update({{10, 7 * kMs}}), 7u);
}

} // namespace
} // namespace gb
