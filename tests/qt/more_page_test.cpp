// The 更多图案 page bound to the core: its buttons, lists and edits store
// what they should, the moving bar follows the clock, and an aging run
// steps, shows its status, logs and stops when the tab is left.

#include <fstream>
#include <iterator>
#include <sstream>

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include "core/pages/more_patterns.h"
#include "core/pages/patterns_model.h"
#include "qt_test_support.h"

namespace {

template <typename T> T* MoreControl(CPanelFixture& f, int nId) {
  return f.Dlg().MorePage().findChild<T*>(QString::number(nId));
}

int MoreTabIndex(CPanelFixture& f) {
  for (int i = 0; i < CDlgMain::kPageCount; ++i) {
    if (f.Dlg().Page(i) == &f.Dlg().MorePage()) {
      return i;
    }
  }
  return -1;
}

void Type(QLineEdit* pEdit, const QString& text) {
  pEdit->selectAll();
  pEdit->del();
  QTest::keyClicks(pEdit, text);
}

std::string ReadAll(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MorePage, ButtonsListsAndEditsStoreTheirSettings) {
  CPanelFixture f("[App]\r\nRight=64\r\nBottom=48\r\n[Patterns]\r\nKind=2\r\n");
  const int nTab = MoreTabIndex(f);
  ASSERT_GE(nTab, 4);
  f.SelectTab(nTab);
  gb::CLedSettings& s = f.Dlg().Settings();
  // The bars at start: white at the left, black at the right.
  EXPECT_EQ(f.Pixel(0, 0), gb::MakeRgb(255, 255, 255));
  EXPECT_EQ(f.Pixel(63, 47), gb::MakeRgb(0, 0, 0));

  struct CCase {
    int nButton;
    gb::COLORREF cr;
  };
  for (const CCase& c :
       {CCase{2201, gb::MakeRgb(255, 0, 0)}, CCase{2204, gb::MakeRgb(0, 255, 255)},
        CCase{2208, gb::MakeRgb(0, 0, 0)}, CCase{2209, gb::MakeRgb(255, 128, 0)}}) {
    MoreControl<QAbstractButton>(f, c.nButton)->click();
    f.Dlg().OnTimer();
    EXPECT_EQ(f.Pixel(10, 10), c.cr) << c.nButton;
    EXPECT_EQ(s.m_patterns.m_nKind, 0);
    EXPECT_EQ(s.m_patterns.m_nSolidColor, c.nButton - 2201);
    EXPECT_EQ(MoreControl<QComboBox>(f, 2211)->currentIndex(), 0);
  }
  // The level: a number in 0..255 is stored, one outside keeps the last.
  Type(MoreControl<QLineEdit>(f, 2220), QStringLiteral("100"));
  EXPECT_EQ(s.m_patterns.m_nSolidLevel, 100);
  Type(MoreControl<QLineEdit>(f, 2220), QStringLiteral("300"));
  EXPECT_EQ(s.m_patterns.m_nSolidLevel, 30); // "30" on the way to "300"
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Pixel(10, 10), gb::MakeRgb(30, 15, 0)); // custom (255, 128, 0) at 30

  MoreControl<QComboBox>(f, 2211)->setCurrentIndex(4); // wedges
  Type(MoreControl<QLineEdit>(f, 2226), QStringLiteral("4"));
  MoreControl<QComboBox>(f, 2215)->setCurrentIndex(2); // green only
  f.Dlg().OnTimer();
  EXPECT_EQ(s.m_patterns.m_nKind, 4);
  EXPECT_EQ(s.m_patterns.m_nWedgeSteps, 4);
  EXPECT_EQ(f.Pixel(40, 0), gb::MakeRgb(0, gb::WedgeLevel(2, 4), 0));
  Type(MoreControl<QLineEdit>(f, 2226), QStringLiteral("1"));
  EXPECT_EQ(s.m_patterns.m_nWedgeSteps, 4); // 1 is below 2: kept

  // A command from outside selects a pattern through the same page.
  EXPECT_TRUE(f.Dlg().MorePage().SelectPattern(gb::kPatternPixelCheck + 2));
  EXPECT_EQ(MoreControl<QComboBox>(f, 2211)->currentIndex(), 5);
  EXPECT_EQ(MoreControl<QComboBox>(f, 2212)->currentIndex(), 2);
  EXPECT_FALSE(f.Dlg().MorePage().SelectPattern(gb::kPatternModule));
}

TEST(MorePage, MovingBarCountsTheClocksTicks) {
  CPanelFixture f("[App]\r\nRight=200\r\nBottom=48\r\n[Patterns]\r\nKind=6\r\nBarWidth=10\r\n"
                  "BarStep=3\r\n");
  f.SelectTab(MoreTabIndex(f));
  EXPECT_EQ(f.Pixel(0, 0), gb::MakeRgb(255, 255, 255));
  for (gb::DWORD dwStep : {20u, 20u, 40u, 10u, 10u}) {
    f.m_clock.m_dwNow += dwStep;
    f.Dlg().OnTimer();
  }
  // 100 ms: frame 5, the bar at 15 (a late tick of 40 ms skipped frame 3).
  EXPECT_EQ(f.Pixel(14, 0), gb::MakeRgb(0, 0, 0));
  EXPECT_EQ(f.Pixel(15, 0), gb::MakeRgb(255, 255, 255));
  EXPECT_EQ(f.Dlg().MorePage().State().Step(), 5u);
}

TEST(MorePage, AgingRunStepsShowsItsStatusLogsAndStopsWhenTheTabIsLeft) {
  CPanelFixture f("[App]\r\nRight=64\r\nBottom=48\r\n[Patterns]\r\nKind=2\r\n"
                  "AgingPattern1=8\r\nAgingSeconds1=1\r\nAgingPattern2=14\r\nAgingSeconds2=2\r\n"
                  "AgingPattern3=0\r\nAgingPattern4=0\r\n");
  const int nTab = MoreTabIndex(f);
  f.SelectTab(nTab);
  QLabel* pStatus = MoreControl<QLabel>(f, 2242);
  EXPECT_EQ(pStatus->text(), QString::fromUtf8("老化：未运行"));
  MoreControl<QAbstractButton>(f, 2240)->click();
  EXPECT_EQ(MoreControl<QAbstractButton>(f, 2240)->text(), QString::fromUtf8("停止老化"));
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Pixel(10, 10), gb::MakeRgb(255, 0, 0));
  for (int i = 0; i < 60; ++i) { // 1.2 s
    f.m_clock.m_dwNow += 20;
    f.Dlg().OnTimer();
  }
  EXPECT_EQ(f.Pixel(10, 10), gb::MakeRgb(255, 255, 255));
  EXPECT_EQ(pStatus->text(),
            QString::fromUtf8("老化：纯色 白 剩余 00:00:02\n已运行 00:00:01 第1轮"));
  for (int i = 0; i < 100; ++i) { // to 3.2 s: the second cycle
    f.m_clock.m_dwNow += 20;
    f.Dlg().OnTimer();
  }
  EXPECT_EQ(f.Pixel(10, 10), gb::MakeRgb(255, 0, 0));

  f.SelectTab(0);
  EXPECT_FALSE(f.Dlg().MorePage().State().Aging().IsRunning());
  const std::string strLog = ReadAll(f.m_ini.substr(0, f.m_ini.size() - 4) + "-aging.log");
  std::istringstream lines(strLog);
  std::string strLine;
  std::vector<std::string> events;
  while (std::getline(lines, strLine)) {
    events.push_back(strLine.substr(20, strLine.find(' ', 20) - 20));
  }
  EXPECT_EQ(events, (std::vector<std::string>{"start", "cycle", "stop"})) << strLog;
  EXPECT_NE(strLog.find("cycles=1 elapsed=00:00:03 late_ticks=0 longest_gap_ms=20"),
            std::string::npos)
      << strLog;
}

} // namespace
