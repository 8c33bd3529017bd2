#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "core/remote/remote_command.h"
#include "qt_test_support.h"

namespace {

constexpr int kGray = 1;
constexpr int kGrid = 2;

// A command as the remote control delivers it, from its path and body.
gb::CRemoteCommand Command(const char* szPath, const char* szBody) {
  gb::CRemoteCommand command;
  gb::CRemoteError error;
  EXPECT_TRUE(gb::ParseRemoteCommand(szPath, szBody, 4, command, error)) << error.strMessage;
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

} // namespace
