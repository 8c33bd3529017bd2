#include <gtest/gtest.h>

#include "core/settings/led_settings.h"
#include "qt/pages/dlg_grid.h"
#include "qt_test_support.h"

namespace {

constexpr int kModule = 0;
constexpr int kGray = 1;
constexpr int kGrid = 2;
constexpr int kColor = 3;

// Types text into an edit the way a user does: select all, then type.
void Type(QLineEdit* pEdit, const QString& text) {
  pEdit->selectAll();
  pEdit->del();
  QTest::keyClicks(pEdit, text);
}

TEST(ModulePage, UpDownStepsByEightWithinItsRangeAndStoresEveryStep) {
  CPanelFixture f("[Module]\r\nBoxWidth=992\r\n");
  QLineEdit* pEdit = f.Edit(kModule, 1005);
  ASSERT_TRUE(pEdit->isReadOnly());
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    f.UpDown(kModule, 1006)->StepBy(+1);
    seen.push_back(f.Dlg().Settings().m_nBoxWidth);
    EXPECT_EQ(pEdit->text(), QString::number(seen.back()));
  }
  EXPECT_EQ(seen, (std::vector<int>{1000, 1008, 1016, 1024, 1024}));
  f.UpDown(kModule, 1003)->StepBy(-1);
  f.UpDown(kModule, 1003)->StepBy(-1);
  f.UpDown(kModule, 1003)->StepBy(-1);
  f.UpDown(kModule, 1003)->StepBy(-1);
  EXPECT_EQ(f.Dlg().Settings().m_nModuleWidth, 8); // 32 down to the bottom of 8..512
  EXPECT_EQ(f.Edit(kModule, 1001)->text(), QStringLiteral("8"));
}

TEST(ModulePage, EditsAreFilledAtStartAndEveryChangeRedraws) {
  CPanelFixture f(
      "[Module]\r\nModuleWidth=24\r\nModuleHeight=8\r\nBoxWidth=96\r\nBoxHeight=64\r\n");
  EXPECT_EQ(f.Edit(kModule, 1001)->text(), QStringLiteral("24"));
  EXPECT_EQ(f.Edit(kModule, 1002)->text(), QStringLiteral("8"));
  EXPECT_EQ(f.Edit(kModule, 1005)->text(), QStringLiteral("96"));
  EXPECT_EQ(f.Edit(kModule, 1007)->text(), QStringLiteral("64"));
  // The fills ran the change handlers, which raised the page's flag.
  EXPECT_EQ(f.Page(kModule).TakeDirty(), 1);
  EXPECT_EQ(f.Page(kModule).TakeDirty(), 0);
  f.UpDown(kModule, 1004)->StepBy(+1);
  EXPECT_EQ(f.Dlg().Settings().m_nModuleHeight, 16);
  EXPECT_EQ(f.Page(kModule).TakeDirty(), 1);
  // The next tick draws the new grid: a dotted row at y = 16 now.
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Pixel(1, 16), gb::MakeRgb(0, 0, 0));
  EXPECT_EQ(f.Pixel(4, 16), gb::MakeRgb(127, 127, 127));
}

TEST(GrayPage, HandlersStoreWhatTheyShouldAndRaiseTheFlagOnlyForThePicture) {
  CPanelFixture f;
  gb::CLedSettings& s = f.Dlg().Settings();
  CDlgTestPage& page = f.Page(kGray);
  // Filling the edits at start was ignored: nothing raised.
  EXPECT_EQ(page.TakeDirty(), 0);

  Type(f.Edit(kGray, 1019), QStringLiteral("300"));
  EXPECT_EQ(s.m_nGrayLevel, 300);
  EXPECT_EQ(page.TakeDirty(), 1);

  f.Button(kGray, 1016)->click(); // blue on
  EXPECT_EQ(s.m_bGrayBlue, 1);
  EXPECT_EQ(page.TakeDirty(), 1);

  Type(f.Edit(kGray, 1017), QStringLiteral("-20"));
  EXPECT_EQ(s.m_nGrayInterval, -20);
  f.Button(kGray, 1021)->click(); // automatic stepping off
  EXPECT_EQ(s.m_bGrayAuto, 0);
  EXPECT_EQ(page.TakeDirty(), 0);

  Type(f.Edit(kGray, 1017), QStringLiteral("abc"));
  EXPECT_EQ(s.m_nGrayInterval, 0);
}

TEST(GrayPage, StepsFromTheIntervalBoxAndWrapsAbove255) {
  CPanelFixture f("[Gray]\r\nLevel=254\r\nInterval=50\r\n");
  gb::CLedSettings& s = f.Dlg().Settings();
  f.SelectTab(kGray);
  CDlgTestPage& page = f.Page(kGray);
  page.TakeDirty();
  f.m_clock.m_dwNow = 100000;
  std::vector<int> levels;
  for (int i = 0; i < 6; ++i) {
    f.m_clock.m_dwNow += 20;
    f.Dlg().OnTimer();
    levels.push_back(s.m_nGrayLevel);
  }
  // The first tick steps at once (the last step lies far back), then every
  // third tick: never sooner than 50 ms.
  EXPECT_EQ(levels, (std::vector<int>{255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(f.Edit(kGray, 1019)->text(), QStringLiteral("0"));
  EXPECT_EQ(f.Pixel(0, 0), gb::MakeRgb(0, 0, 0));

  // A number being typed takes effect at once.
  Type(f.Edit(kGray, 1017), QStringLiteral("0"));
  const int nBefore = s.m_nGrayLevel;
  f.m_clock.m_dwNow += 20;
  f.Dlg().OnTimer();
  EXPECT_EQ(s.m_nGrayLevel, nBefore + 1);
}

TEST(GridPage, TypedValuesTakeTheirRangesAndFallbacks) {
  CPanelFixture f;
  gb::CLedSettings& s = f.Dlg().Settings();
  CDlgTestPage& page = f.Page(kGrid);
  EXPECT_TRUE(f.Button(kGrid, 1022)->isChecked());
  struct Case {
    const char* szText;
    int nLineSpace;
  } const cases[] = {{"4", 4}, {"1024", 1024}, {"3", 16}, {"1025", 16}, {"", 16}, {"256", 256}};
  for (const Case& c : cases) {
    Type(f.Edit(kGrid, 1028), QString::fromUtf8(c.szText));
    EXPECT_EQ(s.m_nLineSpace, c.nLineSpace) << c.szText;
    EXPECT_EQ(page.TakeDirty(), 1) << c.szText;
  }
  Type(f.Edit(kGrid, 1026), QStringLiteral("99999999999"));
  EXPECT_EQ(s.m_nRollSpan, 0);
  EXPECT_EQ(page.TakeDirty(), 0); // the step interval changes no picture
  // Letters never reach a digits-only edit.
  Type(f.Edit(kGrid, 1026), QStringLiteral("1a2b"));
  EXPECT_EQ(f.Edit(kGrid, 1026)->text(), QStringLiteral("12"));
  EXPECT_EQ(s.m_nRollSpan, 12);
}

TEST(GridPage, UpDownRangesAndTheMovingField) {
  CPanelFixture f("[Grid]\r\nRollSpan=990\r\n");
  gb::CLedSettings& s = f.Dlg().Settings();
  f.UpDown(kGrid, 1027)->StepBy(+1);
  f.UpDown(kGrid, 1027)->StepBy(+1);
  EXPECT_EQ(s.m_nRollSpan, 1010);
  EXPECT_EQ(f.UpDown(kGrid, 1029)->Step(), 8);

  // Vertical lines at the counter's offset, moving one pixel a step.
  f.Button(kGrid, 1024)->click();
  f.SelectTab(kGrid);
  auto& grid = static_cast<CDlgGrid&>(f.Page(kGrid));
  const int nStep = grid.Step();
  EXPECT_EQ(f.Pixel(nStep, 5), gb::MakeRgb(255, 255, 255));
  EXPECT_EQ(f.Pixel(nStep + 1, 5), gb::MakeRgb(0, 0, 0));
  f.m_clock.m_dwNow = 5000;
  f.Dlg().OnTimer(); // steps: far more than 1010 ms since the last step
  EXPECT_EQ(grid.Step(), nStep + 1);
  EXPECT_EQ(f.Pixel(nStep + 1, 5), gb::MakeRgb(255, 255, 255));
}

TEST(ColorPage, WidthFallbacksAndDirectionClicks) {
  CPanelFixture f;
  gb::CLedSettings& s = f.Dlg().Settings();
  CDlgTestPage& page = f.Page(kColor);
  struct Case {
    const char* szText;
    int nWidth;
  } const cases[] = {{"1", 16}, {"600", 16}, {"2", 2}, {"512", 512}, {"40", 40}};
  for (const Case& c : cases) {
    Type(f.Edit(kColor, 1028), QString::fromUtf8(c.szText));
    EXPECT_EQ(s.m_nColorWidth, c.nWidth) << c.szText;
    EXPECT_EQ(page.TakeDirty(), 1);
  }
  f.Button(kColor, 1030)->click(); // already selected: still a redraw
  EXPECT_EQ(s.m_bColorHori, 1);
  EXPECT_EQ(page.TakeDirty(), 1);
  f.Button(kColor, 1031)->click();
  EXPECT_EQ(s.m_bColorHori, 0);
  EXPECT_EQ(page.TakeDirty(), 1);
  EXPECT_EQ(f.UpDown(kColor, 1029)->Low(), 4);
  EXPECT_EQ(f.UpDown(kColor, 1029)->High(), 400);
}

TEST(Panel, TabSwitchRendersAtOnceAndTicksDriveOnlyTheActivePage) {
  CPanelFixture f;
  // The test window's first picture, then once more for the module page's
  // own flag, which the same tick left standing.
  const long nStart = f.Dlg().RenderCount();
  f.Dlg().OnTimer();
  f.Dlg().OnTimer();
  const long nRenders = f.Dlg().RenderCount();
  EXPECT_EQ(nRenders, nStart + 2);
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Dlg().RenderCount(), nRenders); // nothing changed: no render

  // A flag raised on an inactive page waits until its tab is selected, and
  // then brings one more render at the next tick.
  f.Edit(kColor, 1028)->setText(QStringLiteral("20"));
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Dlg().RenderCount(), nRenders);
  f.SelectTab(kColor);
  EXPECT_EQ(f.Dlg().ActivePage(), &f.Page(kColor));
  EXPECT_EQ(f.Dlg().RenderCount(), nRenders + 1);
  EXPECT_TRUE(f.Page(kColor).isVisibleTo(&f.Dlg().Tab()));
  EXPECT_FALSE(f.Page(kModule).isVisibleTo(&f.Dlg().Tab()));
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Dlg().RenderCount(), nRenders + 2);
  f.Dlg().OnTimer();
  EXPECT_EQ(f.Dlg().RenderCount(), nRenders + 2);
  // Colour ramps, width 20: row 20 is the green bar.
  EXPECT_EQ(f.Pixel(7, 20), gb::MakeRgb(0, 7, 0));
}

TEST(Panel, ClosingSavesAll30Keys) {
  std::string ini;
  {
    CPanelFixture f;
    ini = f.m_ini;
    f.UpDown(kModule, 1003)->StepBy(+1);
    f.Dlg().reject(); // Esc and the close box end the panel this way
    FILE* pFile = std::fopen(ini.c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    char sz[4096] = {};
    const size_t n = std::fread(sz, 1, sizeof sz - 1, pFile);
    std::fclose(pFile);
    const std::string text(sz, n);
    EXPECT_NE(text.find("ModuleWidth=40"), std::string::npos) << text;
    EXPECT_NE(text.find("Right=480"), std::string::npos) << text;
    // The 30 keys of the original sections; the sections later features add
    // follow them.
    int nKeys = 0;
    for (char c : text.substr(0, text.find("\r\n[Patterns]\r\n"))) {
      nKeys += c == '=';
    }
    EXPECT_EQ(nKeys, 30);
    EXPECT_NE(text.find("\r\n[Patterns]\r\nKind=0\r\n"), std::string::npos) << text;
  }
}

} // namespace
