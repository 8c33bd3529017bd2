#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QCursor>
#include <QMouseEvent>

#include "qt/testwnd/dlg_tip.h"

#include "core/pages/map_model.h"
#include "core/settings/led_settings.h"
#include "qt/pages/dlg_map.h"
#include "qt_test_support.h"

namespace {

constexpr int kMap = 4;
constexpr gb::COLORREF kWhite = gb::MakeRgb(255, 255, 255);
constexpr gb::COLORREF kBlack = gb::MakeRgb(0, 0, 0);

// A 480 x 320 test window of 160 x 160 cabinets: a 3 x 2 wall, chained
// (0,0) (1,0) (2,0) (2,1) (1,1) (0,1).
constexpr const char* kIni =
    "[Module]\r\nBoxWidth=160\r\nBoxHeight=160\r\n[Map]\r\nWalkInterval=200\r\n";

void Type(QLineEdit* pEdit, const QString& text) {
  pEdit->selectAll();
  pEdit->del();
  QTest::keyClicks(pEdit, text);
}

QString TextOf(CPanelFixture& f, int nId) {
  return f.Control<QLabel>(kMap, nId)->text();
}

// The cabinet whose middle shows the walk's white, -1 when none does.
int LitCabinet(CPanelFixture& f) {
  const int cells[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
  int nLit = -1;
  for (int i = 0; i < 6; ++i) {
    if (f.Pixel(cells[i][0] * 160 + 20, cells[i][1] * 160 + 20) == kWhite) {
      EXPECT_EQ(nLit, -1) << "two cabinets lit";
      nLit = i;
    }
  }
  return nLit;
}

TEST(MapPage, WalkStepsOnTheClockPausesAndStepsByHand) {
  CPanelFixture f(kIni);
  f.SelectTab(kMap);
  auto& page = static_cast<CDlgMap&>(f.Page(kMap));
  EXPECT_EQ(f.Pixel(150, 150), gb::MapPortColor(0));
  EXPECT_EQ(LitCabinet(f), -1);

  f.m_clock.m_dwNow = 1000;
  f.Button(kMap, 2113)->click();
  f.Dlg().OnTimer();
  EXPECT_EQ(LitCabinet(f), 0);
  EXPECT_EQ(f.Pixel(170, 20), kBlack);
  EXPECT_EQ(f.Button(kMap, 2113)->text(), QString::fromUtf8("暂停"));
  EXPECT_EQ(TextOf(f, 2112), QString::fromUtf8("当前：1-01"));
  // One step per 200 ms, taken by the ticks.
  struct Step {
    gb::DWORD dwNow;
    int nLit;
  } const steps[] = {{1199, 0}, {1200, 1}, {1399, 1}, {1400, 2},
                     {1600, 3}, {1800, 4}, {2000, 5}, {2200, 0}};
  for (const Step& s : steps) {
    f.m_clock.m_dwNow = s.dwNow;
    f.Dlg().OnTimer();
    EXPECT_EQ(LitCabinet(f), s.nLit) << s.dwNow;
  }
  EXPECT_TRUE(page.Walk().IsRunning());

  // Paused, the clock moves nothing; next and previous do.
  f.Button(kMap, 2113)->click();
  EXPECT_EQ(f.Button(kMap, 2113)->text(), QString::fromUtf8("继续"));
  f.m_clock.m_dwNow = 9000;
  f.Dlg().OnTimer();
  EXPECT_EQ(LitCabinet(f), 0);
  f.Button(kMap, 2115)->click();
  f.Dlg().OnTimer();
  EXPECT_EQ(LitCabinet(f), 1);
  EXPECT_EQ(TextOf(f, 2112), QString::fromUtf8("当前：1-02"));
  f.Button(kMap, 2114)->click();
  f.Button(kMap, 2114)->click();
  f.Dlg().OnTimer();
  EXPECT_EQ(LitCabinet(f), 5);
  // The interval box takes effect at once, within its range.
  Type(f.Edit(kMap, 2119), QStringLiteral("500"));
  EXPECT_EQ(gb::GetSettings()->m_map.m_nWalkInterval, 500);
  f.Button(kMap, 2113)->click(); // on again from 9000
  f.m_clock.m_dwNow = 9499;
  f.Dlg().OnTimer();
  EXPECT_EQ(LitCabinet(f), 5);
  f.m_clock.m_dwNow = 9500;
  f.Dlg().OnTimer();
  EXPECT_EQ(LitCabinet(f), 0);
  // Stop: the map again, the label cleared.
  f.Button(kMap, 2116)->click();
  f.Dlg().OnTimer();
  EXPECT_EQ(LitCabinet(f), -1);
  EXPECT_EQ(f.Pixel(150, 150), gb::MapPortColor(0));
  EXPECT_TRUE(TextOf(f, 2112).isEmpty());
  EXPECT_EQ(f.Button(kMap, 2113)->text(), QString::fromUtf8("开始走位"));
}

TEST(MapPage, PortControlsStoreTheirRangesAndShowThePlan) {
  CPanelFixture f(kIni);
  f.SelectTab(kMap);
  const gb::CMapSettings& m = gb::GetSettings()->m_map;
  // 160 x 160 cabinets are 25,600 pixels.
  struct Case {
    const char* szPixels;
    int nStored;
    const char* szSummary;
  } const cases[] = {
      {"51200", 51200, "网口：3个  每口箱体：2个  最满：100.0%"},
      {"51199", 51199, "网口：6个  每口箱体：1个  最满：50.0%"},
      {"0", 51199, "网口：6个  每口箱体：1个  最满：50.0%"}, // out of range: the last value
      {"25599", 25599, "错误：第1行第1列箱体 25600 像素，超过每口带载 25599 像素"},
      {"655360", 655360, "网口：1个  每口箱体：6个  最满：23.4%"},
  };
  for (const Case& c : cases) {
    Type(f.Edit(kMap, 2107), QString::fromUtf8(c.szPixels));
    f.Dlg().OnTimer();
    EXPECT_EQ(m.m_nPortPixels, c.nStored) << c.szPixels;
    EXPECT_EQ(TextOf(f, 2111), QString::fromUtf8(c.szSummary)) << c.szPixels;
  }
  // By count: 4 a port.
  f.Button(kMap, 2103)->click();
  Type(f.Edit(kMap, 2104), QStringLiteral("4"));
  f.Dlg().OnTimer();
  EXPECT_EQ(m.m_nPortByCount, 1);
  EXPECT_EQ(TextOf(f, 2111), QString::fromUtf8("网口：2个  每口箱体：4个  最满：15.6%"));
  EXPECT_EQ(f.Pixel(150, 310), gb::MapPortColor(1)); // chain 5 = (0, 1): port 2
  // The capacity from 120 Hz and 10 bits: 936,000,000 / 3,600, by pixels again.
  Type(f.Edit(kMap, 2108), QStringLiteral("120"));
  Type(f.Edit(kMap, 2109), QStringLiteral("10"));
  f.Button(kMap, 2110)->click();
  EXPECT_EQ(f.Edit(kMap, 2107)->text(), QStringLiteral("260000"));
  EXPECT_EQ(m.m_nPortPixels, 260000);
  EXPECT_EQ(m.m_nPortByCount, 0);
  EXPECT_TRUE(f.Button(kMap, 2106)->isChecked());
  EXPECT_FALSE(f.Button(kMap, 2103)->isChecked());
}

// The tip's text after the pointer moved to client point pt.
QString TipAfterMove(CPanelFixture& f, QPoint pt) {
  CLedWnd& wnd = f.Dlg().TestWindow();
  // The pointer itself goes there too: each tick places the tip and takes
  // its cell from where the pointer is.
  QCursor::setPos(wnd.mapToGlobal(pt));
  QMouseEvent move(QEvent::MouseMove, QPointF(pt), QPointF(wnd.mapToGlobal(pt)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&wnd, &move);
  return wnd.findChild<CDlgTip*>()->findChild<QLabel*>(QStringLiteral("1013"))->text();
}

TEST(MapPage, TheTipHasAFourthLineOnThisTabOnly) {
  CPanelFixture f(kIni);
  CDlgTip* pTip = f.Dlg().TestWindow().findChild<CDlgTip*>();
  ASSERT_NE(pTip, nullptr);
  const int nThreeLines = pTip->height();
  f.SelectTab(kMap);
  // Cabinet (2, 1) is the fourth in the chain, all on port 1.
  EXPECT_EQ(TipAfterMove(f, QPoint(350, 200)),
            QString::fromUtf8("箱体：02行03列\n模块：03行01列\n绝对：13行11列\n接线：1口第04个"));
  EXPECT_GT(pTip->height(), nThreeLines);
  // The line follows the plan: 2 cabinets a port puts it second on port 2.
  f.Button(kMap, 2103)->click();
  Type(f.Edit(kMap, 2104), QStringLiteral("2"));
  f.Dlg().OnTimer();
  EXPECT_TRUE(TipAfterMove(f, QPoint(351, 200)).endsWith(QString::fromUtf8("接线：2口第02个")));
  f.SelectTab(0);
  EXPECT_EQ(TipAfterMove(f, QPoint(20, 20)),
            QString::fromUtf8("箱体：01行01列\n模块：02行01列\n绝对：02行01列"));
  EXPECT_EQ(pTip->height(), nThreeLines);
}

} // namespace
