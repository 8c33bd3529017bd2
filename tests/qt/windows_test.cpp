#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/testwnd/screen_snap.h"
#include "core/testwnd/test_windows.h"
#include "qt_test_support.h"

namespace {

constexpr const char* kTwoWindows = "[App]\r\nLeft=0\r\nTop=0\r\nRight=320\r\nBottom=160\r\n"
                                    "[Window2]\r\nLeft=400\r\nTop=0\r\nRight=560\r\nBottom=96\r\n";

// Ticks until nothing asks for a render any more.
void Settle(CPanelFixture& f) {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    f.Dlg().OnTimer();
  }
}

gb::COLORREF PixelOf(CLedWnd& wnd, int x, int y) {
  return wnd.GetBackBuffer().GetMemDC()->GetPixel(x, y);
}

TEST(TestWindows, EachWindowIsDrawnAtItsOwnSizeAndOnlyWhenItsPictureChanged) {
  CPanelFixture f(kTwoWindows);
  CTestWindowSet& windows = f.Dlg().TestWindows();
  ASSERT_EQ(windows.Count(), 2);
  EXPECT_EQ(windows.Window(1).GetScreenRect(), (gb::RECT{400, 0, 560, 96}));
  Settle(f);
  // The module grid from each window's own corner: a cabinet line at x 0
  // and 64, a module dot line at 32, the background between.
  for (int i = 0; i < 2; ++i) {
    CLedWnd& wnd = windows.Window(i);
    EXPECT_EQ(wnd.GetBackBuffer().GetRect()->Width(), wnd.GetScreenRect().Width()) << i;
    EXPECT_EQ(PixelOf(wnd, 64, 10), gb::MakeRgb(0, 0, 0)) << i;
    EXPECT_EQ(PixelOf(wnd, 40, 10), gb::MakeRgb(127, 127, 127)) << i;
  }
  const long nSettled = f.Dlg().RenderCount();
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Dlg().RenderCount(), nSettled); // nothing changed: nothing drawn

  // A resize of the second window redraws that window alone.
  windows.Window(1).SetScreenRect(gb::RECT{400, 0, 600, 120});
  QCoreApplication::processEvents();
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Dlg().RenderCount(), nSettled + 1);
  EXPECT_EQ(windows.Window(1).GetBackBuffer().GetRect()->Width(), 200);
  EXPECT_EQ(gb::WindowRectOf(f.Dlg().Settings(), 1), (gb::RECT{400, 0, 600, 120}));
  EXPECT_EQ(gb::WindowRectOf(f.Dlg().Settings(), 0), (gb::RECT{0, 0, 320, 160}));

  // A change of the page redraws both, with the new module width.
  f.Edit(0, 1001)->setText(QStringLiteral("40")); // the module width
  const long nBefore = f.Dlg().RenderCount();
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Dlg().RenderCount(), nBefore + 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(PixelOf(windows.Window(i), 40, 7), gb::MakeRgb(0, 0, 0)) << i; // a dot of x = 40
}

TEST(TestWindows, MenuCommandsAddSelectSnapAndRemove) {
  CPanelFixture f;
  CTestWindowSet& windows = f.Dlg().TestWindows();
  ASSERT_EQ(windows.Count(), 1);
  EXPECT_FALSE(windows.RemoveSelected()); // the first window stays
  f.Dlg().OnSysCommand(gb::kNewWindowCommandId);
  ASSERT_EQ(windows.Count(), 2);
  EXPECT_EQ(windows.Selected(), 1);
  EXPECT_EQ(gb::WindowCount(f.Dlg().Settings()), 2);
  // The snap list's first entry: the first screen, for the selected window.
  const std::vector<gb::CSnapItem> items = gb::SnapItems(CurrentScreens());
  ASSERT_FALSE(items.empty());
  f.Dlg().OnSysCommand(gb::kSnapFirstCommandId);
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.Window(1).GetScreenRect(), items[0].rc);
  EXPECT_EQ(gb::WindowRectOf(f.Dlg().Settings(), 1), items[0].rc);
  EXPECT_NE(windows.Window(0).GetScreenRect(), items[0].rc);
  for (int i = 2; i < gb::kMaxTestWindows; ++i)
    f.Dlg().OnSysCommand(gb::kNewWindowCommandId);
  EXPECT_EQ(windows.Count(), gb::kMaxTestWindows);
  f.Dlg().OnSysCommand(gb::kNewWindowCommandId); // full: nothing more
  EXPECT_EQ(windows.Count(), gb::kMaxTestWindows);
  f.Dlg().OnSysCommand(gb::kSelectWindowFirstCommandId + 1);
  EXPECT_EQ(windows.Selected(), 1);
  f.Dlg().OnSysCommand(gb::kRemoveWindowCommandId);
  EXPECT_EQ(windows.Count(), gb::kMaxTestWindows - 1);
  EXPECT_EQ(windows.Selected(), 0);
  // The windows after it moved up and keep writing their own rectangles.
  windows.Window(1).SetScreenRect(gb::RECT{10, 20, 110, 120});
  QCoreApplication::processEvents();
  EXPECT_EQ(gb::WindowRectOf(f.Dlg().Settings(), 1), (gb::RECT{10, 20, 110, 120}));
}

} // namespace
