#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "core/remote/remote_command.h"
#include "qt_test_support.h"

namespace {

constexpr int kGray = 1;
constexpr int kGrid = 2;
constexpr int kMap = 4;
constexpr int kMore = 5;

// A command as the remote control delivers it, from its path and body.
gb::CRemoteCommand Command(const char* szPath, const char* szBody) {
  gb::CRemoteCommand command;
  gb::CRemoteError error;
  EXPECT_TRUE(gb::ParseRemoteCommand(szPath, szBody, 6, command, error)) << error.strMessage;
  return command;
}

// Every remote command takes the panel's own road: the control shows the
// value, the handler stores it, the page redraws.
TEST(RemoteOnThePanel, CommandsChangeTheControlsAndTheSettings) {
  CPanelFixture f("[Gray]\r\nAuto=0\r\nLevel=10\r\nRed=1\r\nGreen=0\r\nBlue=0\r\n");
  CDlgMain& dlg = f.Dlg();
  dlg.RunRemoteCommand(Command("tab", "{\"tab\":1}"));
  EXPECT_EQ(dlg.Tab().GetCurSel(), 1);
  EXPECT_EQ(dlg.ActivePage(), &f.Page(kGray));

  dlg.RunRemoteCommand(Command("gray/level", "{\"level\":180}"));
  EXPECT_EQ(f.Edit(kGray, 1019)->text(), QStringLiteral("180"));
  EXPECT_EQ(dlg.Settings().m_nGrayLevel, 180);
  EXPECT_EQ(f.Page(kGray).TakeDirty(), 1);
  dlg.RunRemoteCommand(Command("gray/step", "{\"delta\":100}"));
  EXPECT_EQ(f.Edit(kGray, 1019)->text(), QStringLiteral("255"));

  dlg.RunRemoteCommand(Command("gray/channels", "{\"blue\":true,\"red\":false}"));
  EXPECT_FALSE(f.Button(kGray, 1014)->isChecked());
  EXPECT_FALSE(f.Button(kGray, 1015)->isChecked());
  EXPECT_TRUE(f.Button(kGray, 1016)->isChecked());
  EXPECT_EQ((std::array{dlg.Settings().m_bGrayRed, dlg.Settings().m_bGrayGreen,
                        dlg.Settings().m_bGrayBlue}),
            (std::array{0, 0, 1}));
  dlg.OnTimer();
  EXPECT_EQ(f.Pixel(3, 3), gb::MakeRgb(0, 0, 255));

  dlg.RunRemoteCommand(Command("gray/auto", "{\"auto\":true}"));
  EXPECT_TRUE(f.Button(kGray, 1021)->isChecked());
  EXPECT_EQ(dlg.Settings().m_bGrayAuto, 1);

  dlg.RunRemoteCommand(Command("lines/type", "{\"type\":\"vertical\"}"));
  EXPECT_TRUE(f.Button(kGrid, 1024)->isChecked());
  EXPECT_FALSE(f.Button(kGrid, 1022)->isChecked());
  dlg.RunRemoteCommand(Command("lines/pause", "{\"paused\":true}"));
  EXPECT_TRUE(static_cast<CDlgGrid&>(f.Page(kGrid)).IsPaused());

  // The state document tells what the panel shows.
  const std::string doc = dlg.RemoteState();
  for (const char* szPart : {"\"tab\":1,", "\"lines\":{\"type\":\"vertical\",\"paused\":true}",
                             "\"Level\":255", "\"Blue\":1"}) {
    EXPECT_NE(doc.find(szPart), std::string::npos) << szPart << "\n" << doc;
  }
}

// The wiring map's walk and the more-patterns tab take the same road: the
// walk's buttons show its state, the pattern's list follows, the document
// tells it all.
TEST(RemoteOnThePanel, WalkAndPatternCommandsRunThePagesButtons) {
  CPanelFixture f("");
  CDlgMain& dlg = f.Dlg();
  auto& map = static_cast<CDlgMap&>(f.Page(kMap));
  QAbstractButton* pStart = f.Button(kMap, 2113);
  ASSERT_NE(pStart, nullptr);
  // The walk is for the wall: its command brings the map's tab forward.
  EXPECT_EQ(dlg.Tab().GetCurSel(), 0);
  dlg.RunRemoteCommand(Command("walk/startpause", "{}"));
  EXPECT_EQ(dlg.ActivePage(), &f.Page(kMap));
  EXPECT_TRUE(map.Walk().IsRunning());
  EXPECT_EQ(pStart->text(), QString::fromUtf8("暂停"));
  dlg.RunRemoteCommand(Command("walk/startpause", "{}"));
  EXPECT_TRUE(map.Walk().IsPaused());
  EXPECT_EQ(pStart->text(), QString::fromUtf8("继续"));
  dlg.RunRemoteCommand(Command("walk/next", "{}"));
  dlg.RunRemoteCommand(Command("walk/next", "{}"));
  EXPECT_EQ(map.Walk().Step(), 2);
  dlg.RunRemoteCommand(Command("walk/prev", "{}"));
  EXPECT_EQ(map.Walk().Step(), 1);
  std::string doc = dlg.RemoteState();
  const std::string label = map.WalkLabel();
  EXPECT_FALSE(label.empty());
  EXPECT_NE(
      doc.find("\"walk\":{\"active\":true,\"paused\":true,\"step\":1,\"label\":\"" + label + "\"}"),
      std::string::npos)
      << doc;
  dlg.RunRemoteCommand(Command("walk/stop", "{}"));
  EXPECT_FALSE(map.Walk().IsActive());
  EXPECT_EQ(pStart->text(), QString::fromUtf8("开始走位"));
  EXPECT_NE(dlg.RemoteState().find("\"walk\":{\"active\":false,"), std::string::npos);

  // A pattern of the more tab chosen by name: the tab comes forward (the
  // wall shows the pattern), its list shows it and the setting holds it.
  dlg.RunRemoteCommand(Command("patterns/select", "{\"pattern\":\"crosshatch\"}"));
  EXPECT_EQ(dlg.Settings().m_patterns.m_nKind, static_cast<int>(gb::EMoreKind::kCrosshatch));
  EXPECT_EQ(dlg.ActivePage(), &f.Page(kMore));
  dlg.RunRemoteCommand(Command("patterns/select", "{\"pattern\":\"walk-module\"}"));
  EXPECT_EQ(dlg.Settings().m_patterns.m_nPixelMode, static_cast<int>(gb::EPixelMode::kWalkModule));
  EXPECT_NE(dlg.RemoteState().find("\"more\":{\"pattern\":\"walk-module\",\"aging\":false"),
            std::string::npos);
  // Aging brings its tab forward and runs; stopping it twice is harmless.
  dlg.RunRemoteCommand(Command("patterns/aging", "{\"running\":true}"));
  EXPECT_EQ(dlg.ActivePage(), &f.Page(kMore));
  EXPECT_TRUE(dlg.MorePage().State().Aging().IsRunning());
  dlg.RunRemoteCommand(Command("patterns/aging", "{\"running\":true}"));
  EXPECT_TRUE(dlg.MorePage().State().Aging().IsRunning());
  EXPECT_NE(dlg.RemoteState().find("\"aging\":true"), std::string::npos);
  dlg.RunRemoteCommand(Command("patterns/aging", "{\"running\":false}"));
  EXPECT_FALSE(dlg.MorePage().State().Aging().IsRunning());
  dlg.RunRemoteCommand(Command("patterns/aging", "{\"running\":false}"));
  EXPECT_FALSE(dlg.MorePage().State().Aging().IsRunning());
}

// Sends a key press to a widget through the application, as the platform
// delivers it (the panel's filter sees it first).
bool Press(QWidget* pTarget, int nKey, Qt::KeyboardModifiers mods = Qt::NoModifier,
           const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, nKey, mods, text);
  QApplication::sendEvent(pTarget, &event);
  return event.isAccepted();
}

TEST(KeysOnThePanel, PageKeysNeverTakeAKeyFromAnEdit) {
  CPanelFixture f("[Gray]\r\nAuto=0\r\nLevel=10\r\n");
  CDlgMain& dlg = f.Dlg();
  QWidget* pBar = &dlg.Tab().Bar();
  Press(pBar, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dlg.Tab().GetCurSel(), 1);
  Press(pBar, Qt::Key_Plus, Qt::ShiftModifier, QStringLiteral("+"));
  EXPECT_EQ(dlg.Settings().m_nGrayLevel, 11);
  Press(pBar, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
  Press(pBar, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  EXPECT_EQ(dlg.Settings().m_nGrayLevel, 9);
  // In the level edit the same keys edit; the level stays as typed.
  QLineEdit* pLevel = f.Edit(kGray, 1019);
  Press(pLevel, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
  Press(pLevel, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  EXPECT_EQ(dlg.Settings().m_nGrayLevel, 9);
  EXPECT_EQ(pLevel->text(), QStringLiteral("9"));
  // Tab switching works from the edit too, both ways.
  Press(pLevel, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(dlg.Tab().GetCurSel(), 2);
  Press(pBar, Qt::Key_Space);
  EXPECT_TRUE(static_cast<CDlgGrid&>(f.Page(kGrid)).IsPaused());
  Press(pBar, Qt::Key_Space);
  EXPECT_FALSE(static_cast<CDlgGrid&>(f.Page(kGrid)).IsPaused());
  Press(pBar, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  Press(pBar, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(dlg.Tab().GetCurSel(), 0);
  Press(pBar, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(dlg.Tab().GetCurSel(), dlg.PageCount() - 1);
}

TEST(KeysOnThePanel, SpaceAndArrowsWalkTheMapButNotInAnEdit) {
  CPanelFixture f("");
  CDlgMain& dlg = f.Dlg();
  QWidget* pBar = &dlg.Tab().Bar();
  dlg.RunRemoteCommand(Command("tab", "{\"tab\":4}"));
  auto& map = static_cast<CDlgMap&>(f.Page(kMap));
  // On a push button of the page (the walk's own start button).
  QAbstractButton* pStart = f.Button(kMap, 2113);
  ASSERT_NE(pStart, nullptr);
  Press(pStart, Qt::Key_Space);
  EXPECT_TRUE(map.Walk().IsRunning());
  Press(pStart, Qt::Key_Space);
  EXPECT_TRUE(map.Walk().IsPaused());
  EXPECT_EQ(map.Walk().Step(), 0);
  Press(pStart, Qt::Key_Right);
  Press(pStart, Qt::Key_Right);
  EXPECT_EQ(map.Walk().Step(), 2);
  Press(pStart, Qt::Key_Left);
  EXPECT_EQ(map.Walk().Step(), 1);
  EXPECT_EQ(dlg.Tab().GetCurSel(), 4);
  // In the interval edit the arrows move the caret and Space is typed.
  QLineEdit* pInterval = f.Edit(kMap, 2119);
  ASSERT_NE(pInterval, nullptr);
  pInterval->setFocus();
  pInterval->setCursorPosition(pInterval->text().size());
  Press(pInterval, Qt::Key_Left);
  Press(pInterval, Qt::Key_Right);
  Press(pInterval, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(map.Walk().Step(), 1);
  EXPECT_TRUE(map.Walk().IsPaused());
  // Ctrl+arrows are no walk keys.
  Press(pStart, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(map.Walk().Step(), 1);
  // An option group and the tab row keep their arrows: the unit radio
  // stays a radio key, the tab row walks on to the next tab.
  QAbstractButton* pUnitBox = f.Button(kMap, 2117);
  ASSERT_NE(pUnitBox, nullptr);
  Press(pUnitBox, Qt::Key_Right);
  EXPECT_EQ(map.Walk().Step(), 1);
  Press(pBar, Qt::Key_Space);
  EXPECT_TRUE(map.Walk().IsRunning());
  Press(pBar, Qt::Key_Right);
  EXPECT_EQ(map.Walk().Step(), 1);
  EXPECT_EQ(dlg.Tab().GetCurSel(), 5);
}

} // namespace
