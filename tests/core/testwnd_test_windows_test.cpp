/*
 * Tests how test windows are placed on screens, numbered, stored in the settings file and driven
 * by menu commands. Screens go in as names and rectangles, and the snap list built from them turns
 * into menu entries whose command ids lead back to a rectangle or a window index. The window tests
 * share one INI path in a temporary directory: text is written or saved there, a settings object
 * loads it, and the count and rectangles are compared. A window's index starts at 0, while its
 * section and its shown name count from 1, so index 1 is "Window2". Changes reach the disk only
 * through Save, which is why the restart tests load a second object afterwards.
 */
#include "core/testwnd/test_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/remote/remote_settings.h"
#include "core/settings/ini_document.h"
#include "core/settings/led_settings.h"
#include "core/testwnd/screen_snap.h"
#include "core/testwnd/window_drag.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

using test::CTempDir;
using test::ReadBytes;
using test::WriteBytes;

// The size is worked out from the edges, so left -1280 and right 0 give 1280, and top -200 and
// bottom 824 give 1024. A screen without a name is called by its index plus one in the language
// asked for: index 1 becomes "Screen 2".
TEST(ScreenSnap, EntryTextsNameSizeAndCorner) {
  struct Case {
    CScreenInfo screen;
    int nIndex;
    ELanguage language;
    const char* szExpected;
  } const cases[] = {
      {{"HDMI-1", {1920, 0, 3840, 1080}}, 1, ELanguage::kChinese, "HDMI-1  1920×1080 @ 1920,0"},
      {{"DP-2", {0, 0, 3840, 2160}}, 0, ELanguage::kEnglish, "DP-2  3840×2160 @ 0,0"},
      {{"DISPLAY3", {-1280, -200, 0, 824}},
       2,
       ELanguage::kChinese,
       "DISPLAY3  1280×1024 @ -1280,-200"},
      {{"", {0, 1080, 800, 1680}}, 1, ELanguage::kChinese, "屏幕 2  800×600 @ 0,1080"},
      {{"", {0, 1080, 800, 1680}}, 1, ELanguage::kEnglish, "Screen 2  800×600 @ 0,1080"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapItemText(c.screen, c.nIndex, c.language), c.szExpected);
  }
  // The list's last entry, the whole desktop, in the language asked for.
  const CScreenInfo screens[] = {{"HDMI-1", {0, 0, 1920, 1080}}};
  // Without a language argument the texts come in Chinese, so callers that want English have to
  // say so.
  EXPECT_EQ(SnapItems(screens).back().strText, "整个桌面");
  EXPECT_EQ(SnapItems(screens, ELanguage::kEnglish).back().strText, "Whole desktop");
}

// A rectangle is moved before it is cut. For {32000, 0, 33920, 1080} the width 1920 is kept and
// the right edge pulled back to 32767, which puts the left edge at 30847. Only a size larger than
// the coordinate range is shortened. A 10 by 10 rectangle grows to 48 by 32 from its own corner,
// giving {10, 10, 58, 42}.
TEST(ScreenSnap, SnapRectFollowsTheWindowsRectangleRules) {
  struct Case {
    const char* szWhat;
    RECT rc;
    RECT expected;
  } const cases[] = {
      {"a screen at the origin", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
      {"a second screen to the right", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}},
      {"a 4K screen below", {0, 1080, 3840, 3240}, {0, 1080, 3840, 3240}},
      {"up to the largest coordinate", {30767, 0, 32767, 100}, {30767, 0, 32767, 100}},
      {"left of the origin moves right, size kept", {-1280, 0, 0, 1024}, {0, 0, 1280, 1024}},
      {"above the origin moves down", {0, -600, 800, 0}, {0, 0, 800, 600}},
      {"smaller than the smallest window", {10, 10, 20, 20}, {10, 10, 58, 42}},
      {"beyond the largest coordinate moves back",
       {32000, 0, 33920, 1080},
       {30847, 0, 32767, 1080}},
      {"wider than the coordinates is cut", {0, 0, 40000, 40000}, {0, 0, 32767, 32767}},
      {"a corner at the limit keeps the smallest size",
       {32767, 32767, 32767, 32767},
       {32767 - kMinWindowWidth, 32767 - kMinWindowHeight, 32767, 32767}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapRect(c.rc), c.expected) << c.szWhat;
  }
}

// The entries keep the order of the screens, so an entry's index is also the screen's index, and
// the index after the last screen is the whole desktop. The menu commands rely on this order.
TEST(ScreenSnap, ListHasEveryScreenThenTheWholeDesktop) {
  const std::vector<CScreenInfo> screens = {{"DP-1", {0, 0, 1920, 1080}},
                                            {"HDMI-1", {1920, 0, 3840, 1080}},
                                            {"HDMI-2", {-1024, 0, 0, 768}}};
  const std::vector<CSnapItem> items = SnapItems(screens);
  // This has to be an ASSERT: the lines below index up to items[3], which would read past the end
  // of a shorter list.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].strText, "DP-1  1920×1080 @ 0,0");
  EXPECT_EQ(items[0].rc, (RECT{0, 0, 1920, 1080}));
  EXPECT_TRUE(items[0].bEnabled);
  EXPECT_EQ(items[1].strText, "HDMI-1  1920×1080 @ 1920,0");
  EXPECT_EQ(items[1].rc, (RECT{1920, 0, 3840, 1080}));
  EXPECT_TRUE(items[1].bEnabled);
  // Left of the origin: no window rectangle can hold it exactly.
  EXPECT_FALSE(items[2].bEnabled);
  EXPECT_EQ(items[3].strText, kWholeDesktopText);
  // The desktop is the bounding rectangle of the screens: the smallest left is -1024, the largest
  // right 3840 and the largest bottom 1080. Its negative left edge disables the entry, even though
  // two of the three screens could be used.
  EXPECT_EQ(DesktopRect(screens), (RECT{-1024, 0, 3840, 1080}));
  EXPECT_FALSE(items[3].bEnabled);

  // Without the screen at -1024 the bounding rectangle starts at 0, so the same whole-desktop
  // entry becomes usable.
  const std::vector<CScreenInfo> two = {screens[0], screens[1]};
  const std::vector<CSnapItem> twoItems = SnapItems(two);
  ASSERT_EQ(twoItems.size(), 3u);
  EXPECT_EQ(twoItems[2].rc, (RECT{0, 0, 3840, 1080}));
  EXPECT_TRUE(twoItems[2].bEnabled);

  // No screens means no entries, not a lone whole-desktop entry with an empty rectangle.
  EXPECT_TRUE(SnapItems({}).empty());
}

// Twenty screens are more than the menu has ids for. The list is cut so that its last place still
// goes to the whole desktop, which leaves room for kMaxSnapItems - 1 screens.
TEST(ScreenSnap, ListStopsAtItsCommandRange) {
  std::vector<CScreenInfo> screens;
  for (int i = 0; i < 20; ++i)
    screens.push_back({"S" + std::to_string(i), {i * 100, 0, i * 100 + 100, 100}});
  const std::vector<CSnapItem> items = SnapItems(screens);
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kMaxSnapItems));
  EXPECT_EQ(items.back().strText, kWholeDesktopText);
  // The last screen, i = 19, ends at 19 * 100 + 100 = 2000, so the right edge proves that the
  // bounding rectangle is taken before the list is cut.
  EXPECT_EQ(items.back().rc, (RECT{0, 0, 2000, 100})); // every screen, also those not listed
}

// Each id is given to both lookups, and -1 means "not mine". An id inside one range must give -1
// in the other, or one menu click would both snap and select. The cases sit on the first and last
// id of a range and on the one after it.
TEST(ScreenSnap, CommandIdsAreTheirOwn) {
  struct Case {
    unsigned nId;
    int nSnap;
    int nSelect;
  } const cases[] = {
      {kNewWindowCommandId, -1, -1},
      {kRemoveWindowCommandId, -1, -1},
      {kSnapFirstCommandId, 0, -1},
      {kSnapFirstCommandId + kMaxSnapItems - 1, kMaxSnapItems - 1, -1},
      {kSnapFirstCommandId + kMaxSnapItems, -1, -1},
      {kSelectWindowFirstCommandId, -1, 0},
      {kSelectWindowFirstCommandId + 7, -1, 7},
      {kSelectWindowFirstCommandId + 8, -1, -1},
      {kRemoteCommandId, -1, -1},
      {16, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapIndexOf(c.nId), c.nSnap) << c.nId;
    EXPECT_EQ(SelectIndexOf(c.nId), c.nSelect) << c.nId;
  }
  // The two system commands keep the low four bits clear; nothing reaches
  // into the remote control's or the About box's commands.
  EXPECT_EQ(kNewWindowCommandId & 0xFu, 0u);
  EXPECT_EQ(kRemoveWindowCommandId & 0xFu, 0u);
  EXPECT_FALSE(IsRemoteCommand(kNewWindowCommandId));
  // One past the last snap id still lies below the first select id, so the ranges cannot meet. If
  // kMaxSnapItems or kMaxSelectItems grows, these two lines tell whether the ids still fit.
  EXPECT_LT(kSnapFirstCommandId + kMaxSnapItems, kSelectWindowFirstCommandId);
  EXPECT_LE(kSelectWindowFirstCommandId + kMaxSelectItems, 2800u);
}

// Records what a command asked of the shell's windows.
class CRecordingWindows : public ITestWindowCommands {
public:
  // Each call appends its name and arguments, closed by a semicolon, so comparing one string
  // checks which calls were made, how often and in what order.
  void SnapSelected(const RECT& rc) override { strCalls += "snap " + Text(rc) + ";"; }
  void Select(int nIndex) override { strCalls += "select " + std::to_string(nIndex) + ";"; }
  // The return values here and in RemoveSelected are fixed, since the recorder holds no windows.
  // The tests look only at the recorded text.
  int AddWindow() override {
    strCalls += "add;";
    return 1;
  }
  bool RemoveSelected() override {
    strCalls += "remove;";
    return true;
  }
  std::string strCalls;

private:
  static std::string Text(const RECT& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom);
  }
};

// The two results are separate. A command can be handled and still call nothing, as with a
// disabled entry, while false tells the caller that the id belongs to someone else. The screens
// are passed with each command, so the entry is looked up in the list as it is at that moment.
TEST(ScreenSnap, MenuCommandsReachTheWindowsOnce) {
  const std::vector<CScreenInfo> screens = {{"DP-1", {0, 0, 1920, 1080}},
                                            {"HDMI-1", {1920, 0, 1960, 20}},
                                            {"HDMI-2", {-1024, 0, 0, 768}}};
  struct Case {
    unsigned nId;
    bool bHandled;
    const char* szCalls;
  } const cases[] = {
      {kSnapFirstCommandId, true, "snap 0,0,1920,1080;"},
      // Not offered: smaller than the smallest window, left of the origin,
      // and the whole desktop with it.
      {kSnapFirstCommandId + 1, true, ""},
      {kSnapFirstCommandId + 2, true, ""},
      {kSnapFirstCommandId + 3, true, ""},
      // An entry of a screen that went since the menu opened.
      {kSnapFirstCommandId + 4, true, ""},
      {kSelectWindowFirstCommandId + 3, true, "select 3;"},
      {kNewWindowCommandId, true, "add;"},
      {kRemoveWindowCommandId, true, "remove;"},
      {kRemoteCommandId, false, ""},
      {16, false, ""},
  };
  for (const Case& c : cases) {
    // A new recorder for each case keeps the calls of earlier ids out of the comparison.
    CRecordingWindows windows;
    EXPECT_EQ(RunTestWindowCommand(c.nId, screens, windows), c.bHandled) << c.nId;
    EXPECT_EQ(windows.strCalls, c.szCalls) << c.nId;
  }
  // With every screen on the desktop's right side, the whole desktop is
  // offered: the bounding rectangle.
  CRecordingWindows windows;
  // With two screens the whole desktop moves to index 2, where three screens had HDMI-2. What a
  // snap id means depends on the number of screens passed in.
  const std::vector<CScreenInfo> two = {screens[0], {"HDMI-1", {1920, 0, 3840, 1080}}};
  EXPECT_TRUE(RunTestWindowCommand(kSnapFirstCommandId + 2, two, windows));
  EXPECT_EQ(windows.strCalls, "snap 0,0,3840,1080;");
}

// A section reaches from its header to the next header or the end of the text, so the comment
// inside it goes too. Names match in any case ("w" removes [W]), all sections of the name are
// removed, and the line ends of the remaining text stay as they were, CRLF or LF.
TEST(IniDocumentRemoveSection, RemovesTheSectionAndNothingElse) {
  struct Case {
    const char* szWhat;
    std::string strText;
    const char* szSection;
    std::string strExpected;
  } const cases[] = {
      {"between two others", "[A]\r\nx=1\r\n[W]\r\n; note\r\nLeft=5\r\n[B]\r\ny=2\r\n", "W",
       "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
      {"the last", "[A]\nx=1\n[W]\nLeft=5\n", "w", "[A]\nx=1\n"},
      {"every one of the name", "[W]\na=1\n[A]\nx=1\n[W]\nb=2\n", "W", "[A]\nx=1\n"},
      {"a missing one", "[A]\nx=1\n", "W", "[A]\nx=1\n"},
      {"an empty text", "", "W", ""},
  };
  for (const Case& c : cases) {
    CIniDocument document(c.strText);
    document.RemoveSection(c.szSection);
    EXPECT_EQ(document.Text(), c.strExpected) << c.szWhat;
    // Reading a key afterwards must find nothing, so the text and the lookups agree about the
    // removal.
    EXPECT_FALSE(document.GetString(c.szSection, "Left").has_value()) << c.szWhat;
  }
}

// RemoveSection has to drop changes made earlier through SetString as well as text that was read
// in. The section N never stood in the original text, and the key z is added ahead of the removed
// lines, so it must survive while what follows it disappears.
TEST(IniDocumentRemoveSection, ChangesToTheSectionGoWithIt) {
  CIniDocument document("[A]\r\nx=1\r\n[W]\r\nLeft=5\r\n");
  document.SetString("W", "Left", "9"); // a value replaced
  document.SetString("W", "Top", "3");  // a key added
  document.SetString("N", "Left", "1"); // a new section
  document.SetString("A", "z", "4");    // a key added before the removed section
  document.RemoveSection("W");
  document.RemoveSection("N");
  EXPECT_EQ(document.Text(), "[A]\r\nx=1\r\nz=4\r\n");
  // Set again after the removal: a section of its own at the end.
  document.SetString("W", "Left", "7");
  EXPECT_EQ(document.Text(), "[A]\r\nx=1\r\nz=4\r\n[W]\r\nLeft=7\r\n");
  // The value is also read back through the document, which shows that the removal does not go on
  // hiding keys set later.
  EXPECT_EQ(document.GetInt("W", "Left", 0), 7u);
}

// GoogleTest builds a new fixture object for each test, so each starts with its own m_dir, and no
// INI file is there until the test writes one.
class TestWindowsTest : public ::testing::Test {
protected:
  [[nodiscard]] std::string IniPath() const { return (m_dir / "glowbench.ini").string(); }
  // Writes the text as the INI file and loads it from there, so the cases pass through the same
  // reading as a real start. A second call in one test overwrites the file of the first.
  CLedSettings Loaded(const std::string& strText) const {
    WriteBytes(IniPath(), strText);
    CLedSettings settings(IniPath().c_str());
    settings.Load();
    return settings;
  }
  CTempDir m_dir;
};

// The ranges are checked key by key, and a value outside its range gives the key's default instead
// of the nearest limit: Right=47 becomes 480, not 48, and Left=32768 becomes 0. Keys are not
// compared with each other, so four times 32767 passes as an empty rectangle. Hexadecimal is read
// (0x10 is 16), and text or an empty value counts as the default.
TEST_F(TestWindowsTest, EachWindowsKeysPassTheRectangleRanges) {
  // Every window section takes the keys of "App" with their ranges: the
  // same value read for window 1 from App and for windows 2 to 8 from
  // their sections gives the same rectangle.
  struct Case {
    const char* szKeys;
    RECT expected;
  } const cases[] = {
      {"Left=100\r\nTop=50\r\nRight=900\r\nBottom=650\r\n", {100, 50, 900, 650}},
      {"Left=1920\r\nTop=0\r\nRight=3840\r\nBottom=1080\r\n", {1920, 0, 3840, 1080}},
      {"Left=-1\r\nTop=-5\r\nRight=47\r\nBottom=31\r\n", {0, 0, 480, 320}},
      {"Left=32767\r\nTop=32767\r\nRight=32767\r\nBottom=32767\r\n", {32767, 32767, 32767, 32767}},
      {"Left=32768\r\nTop=40000\r\nRight=32768\r\nBottom=99999\r\n", {0, 0, 480, 320}},
      {"Right=1000\r\n", {0, 0, 1000, 320}},
      {"Left=0x10\r\nTop=abc\r\nRight=\r\nBottom=64\r\n", {16, 0, 480, 64}},
  };
  for (const Case& c : cases) {
    std::string strText = std::string("[App]\r\n") + c.szKeys;
    // The loop starts at 1 because window 0 has its keys in [App], written the line before.
    for (int i = 1; i < kMaxTestWindows; ++i)
      strText += "[" + std::string(WindowSectionName(i)) + "]\r\n" + c.szKeys;
    const CLedSettings settings = Loaded(strText);
    ASSERT_EQ(WindowCount(settings), kMaxTestWindows) << c.szKeys;
    for (int i = 0; i < kMaxTestWindows; ++i)
      EXPECT_EQ(WindowRectOf(settings, i), c.expected) << c.szKeys << " window " << i + 1;
  }
}

// A window exists when its section holds at least one of the rectangle keys, and the missing ones
// take their defaults: Left=1 alone gives {1, 0, 480, 320}. Window3 and Window5 without the others
// become windows 2 and 3, so a section's number in the file is not a lasting identity.
TEST_F(TestWindowsTest, WindowsAreTheSectionsThatHoldAKey) {
  struct Case {
    const char* szWhat;
    const char* szText;
    std::vector<RECT> expected; // windows 2, 3, ...
  } const cases[] = {
      {"a file of the previous version", "[App]\r\nLeft=5\r\nRight=600\r\n", {}},
      {"one more window", "[Window2]\r\nLeft=800\r\nRight=1600\r\n", {{800, 0, 1600, 320}}},
      {"a section without keys is none", "[Window2]\r\n; empty\r\n", {}},
      {"other keys only are none", "[Window2]\r\nName=x\r\n", {}},
      {"a gap closes",
       "[Window3]\r\nLeft=1\r\n[Window5]\r\nTop=2\r\n",
       {{1, 0, 480, 320}, {0, 2, 480, 320}}},
      {"names in any case", "[window2]\r\nleft=7\r\n", {{7, 0, 480, 320}}},
      {"beyond Window8 is not read", "[Window9]\r\nLeft=7\r\n[Window1]\r\nLeft=7\r\n", {}},
  };
  for (const Case& c : cases) {
    const CLedSettings settings = Loaded(c.szText);
    // The leading 1 is the first window, which exists even when the file says nothing about it.
    // Expected entry i is therefore window index i + 1.
    ASSERT_EQ(WindowCount(settings), 1 + static_cast<int>(c.expected.size())) << c.szWhat;
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(WindowRectOf(settings, static_cast<int>(i) + 1), c.expected[i]) << c.szWhat;
  }
}

// No file exists at the first Load, so the first Save writes the defaults. Loading and saving that
// file again must give the same bytes, which also rules out sections being added or reordered on
// each save.
TEST_F(TestWindowsTest, OneWindowWritesNoWindowSection) {
  // A file of the previous version, saved by a program with one window:
  // what the program wrote before, byte for byte.
  CLedSettings before(IniPath().c_str());
  before.Load();
  before.Save();
  const std::string strFirst = ReadBytes(IniPath());
  EXPECT_EQ(strFirst.find("[Window"), std::string::npos) << strFirst;
  CLedSettings again(IniPath().c_str());
  again.Load();
  EXPECT_EQ(WindowCount(again), 1);
  again.Save();
  EXPECT_EQ(ReadBytes(IniPath()), strFirst);
}

TEST_F(TestWindowsTest, WindowsSurviveARestartAndARemovedWindowLeavesTheFile) {
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  SetWindowRect(settings, 0, RECT{0, 0, 1920, 1080});
  // AddWindow returns the index of the new window, so 1 is the window stored as [Window2].
  ASSERT_EQ(AddWindow(settings, RECT{1920, 0, 3840, 1080}), 1);
  ASSERT_EQ(AddWindow(settings, RECT{0, 1080, 800, 1680}), 2);
  settings.Save();
  const std::string strText = ReadBytes(IniPath());
  EXPECT_NE(strText.find("[Window2]\r\nLeft=1920\r\nTop=0\r\nRight=3840\r\nBottom=1080\r\n"),
            std::string::npos)
      << strText;
  EXPECT_NE(strText.find("[Window3]\r\nLeft=0\r\nTop=1080\r\nRight=800\r\nBottom=1680\r\n"),
            std::string::npos)
      << strText;

  CLedSettings restarted(IniPath().c_str());
  restarted.Load();
  ASSERT_EQ(WindowCount(restarted), 3);
  EXPECT_EQ(WindowRectOf(restarted, 0), (RECT{0, 0, 1920, 1080}));
  EXPECT_EQ(WindowRectOf(restarted, 1), (RECT{1920, 0, 3840, 1080}));
  EXPECT_EQ(WindowRectOf(restarted, 2), (RECT{0, 1080, 800, 1680}));

  // Window 2 closed: window 3 becomes window 2, and Window3 leaves the file.
  ASSERT_TRUE(RemoveWindow(restarted, 1));
  restarted.Save();
  const std::string strAfter = ReadBytes(IniPath());
  EXPECT_NE(strAfter.find("[Window2]\r\nLeft=0\r\nTop=1080\r\nRight=800\r\nBottom=1680\r\n"),
            std::string::npos)
      << strAfter;
  EXPECT_EQ(strAfter.find("[Window3]"), std::string::npos) << strAfter;

  // The last extra window closed: the file is the one-window file again.
  ASSERT_TRUE(RemoveWindow(restarted, 1));
  restarted.Save();
  CLedSettings plain((m_dir / "plain.ini").string().c_str());
  plain.Load();
  SetWindowRect(plain, 0, RECT{0, 0, 1920, 1080});
  plain.Save();
  // The second file comes from settings that never had an extra window. Equal bytes show that
  // adding and removing windows leaves no trace behind.
  EXPECT_EQ(ReadBytes(IniPath()), ReadBytes(m_dir / "plain.ini"));
}

// Fills the windows up to the limit, where AddWindow answers -1 and changes nothing. The indices
// handed out run without gaps from 1 to kMaxTestWindows - 1.
TEST_F(TestWindowsTest, AddAndRemoveFollowTheirLimits) {
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  EXPECT_FALSE(RemoveWindow(settings, 0)); // the first window stays
  EXPECT_FALSE(RemoveWindow(settings, 1)); // there is none
  for (int i = 1; i < kMaxTestWindows; ++i)
    EXPECT_EQ(AddWindow(settings, RECT{i * 100, 0, i * 100 + 100, 100}), i);
  EXPECT_EQ(AddWindow(settings, RECT{0, 0, 100, 100}), -1);
  EXPECT_EQ(WindowCount(settings), kMaxTestWindows);
  // An index past the end gives an empty rectangle, so a caller with an outdated index gets zeros
  // and not another window's place.
  EXPECT_EQ(WindowRectOf(settings, kMaxTestWindows), (RECT{}));
  EXPECT_FALSE(RemoveWindow(settings, kMaxTestWindows));
  // An added rectangle follows the window rules.
  ASSERT_TRUE(RemoveWindow(settings, 3));
  // Window i was added at i * 100, so finding 400 at index 3 shows that the next window moved into
  // the removed one's place.
  EXPECT_EQ(WindowRectOf(settings, 3), (RECT{400, 0, 500, 100}));
  EXPECT_EQ(AddWindow(settings, RECT{-100, 5, -90, 10}), kMaxTestWindows - 1);
  // The rectangle added was 10 by 5 at -100. It moves right to 0 and grows to the smallest size,
  // 48 by 32, so it ends at 0 + 48 and 5 + 32.
  EXPECT_EQ(WindowRectOf(settings, kMaxTestWindows - 1), (RECT{0, 5, 48, 37}));
  // Writing a window that does not exist changes nothing.
  SetWindowRect(settings, kMaxTestWindows, RECT{1, 2, 3, 4});
  SetWindowRect(settings, -1, RECT{1, 2, 3, 4});
  EXPECT_EQ(WindowCount(settings), kMaxTestWindows);
}

// The screens are tried in list order, and the first one that can hold a window and has none is
// taken. Once none is left, the new window takes the selected window's size and is shifted by 32
// in both directions, so that it does not hide the selected one exactly.
TEST(TestWindows, NewWindowGoesToTheFirstScreenWithoutOne) {
  CLedSettings settings("");
  SetWindowRect(settings, 0, RECT{0, 0, 1920, 1080});
  const std::vector<CScreenInfo> screens = {{"DP-1", {0, 0, 1920, 1080}},
                                            {"HDMI-2", {-800, 0, 0, 600}},
                                            {"HDMI-1", {1920, 0, 3840, 1080}}};
  // DP-1 has its window, HDMI-2 lies where no window can be: HDMI-1.
  EXPECT_EQ(NewWindowRect(settings, 0, screens), (RECT{1920, 0, 3840, 1080}));
  ASSERT_EQ(AddWindow(settings, NewWindowRect(settings, 0, screens)), 1);
  // Every screen covered: beside the selected window.
  EXPECT_EQ(NewWindowRect(settings, 1, screens), (RECT{1952, 32, 3872, 1112}));
  EXPECT_EQ(NewWindowRect(settings, 0, screens), (RECT{32, 32, 1952, 1112}));
  // There is no window 5. The result is the same as for index 1, the last window, so an outdated
  // selection still gives a usable place.
  EXPECT_EQ(NewWindowRect(settings, 5, screens), (RECT{1952, 32, 3872, 1112}));
  // Window 2 moved off HDMI-1: HDMI-1 waits for a window again.
  SetWindowRect(settings, 1, RECT{32000, 32000, 32767, 32767});
  EXPECT_EQ(NewWindowRect(settings, 1, screens), (RECT{1920, 0, 3840, 1080}));
  // Beside a window at the largest coordinate: moved back inside, size kept.
  EXPECT_EQ(NewWindowRect(settings, 1, {}), (RECT{32000, 32000, 32767, 32767}));
}

// The selection is limited to 0 through nCount - 1. With four windows, index 4 becomes 3, which is
// what happens to the selection when the last window is closed.
TEST(TestWindows, SelectionStaysOnAWindowThatExists) {
  struct Case {
    int nSelected, nCount, nExpected;
  } const cases[] = {{0, 1, 0}, {3, 4, 3}, {4, 4, 3}, {7, 2, 1}, {-1, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ClampSelected(c.nSelected, c.nCount), c.nExpected) << c.nSelected << "/" << c.nCount;
  EXPECT_EQ(WindowItemText(1, RECT{1920, 0, 3840, 1080}), "测试窗口 2  1920×1080 @ 1920,0");
  EXPECT_EQ(WindowItemText(1, RECT{1920, 0, 3840, 1080}, ELanguage::kEnglish),
            "Test window 2  1920×1080 @ 1920,0");
}

TEST(TestWindows, StateKeysListTheExtraWindows) {
  CLedSettings settings("");
  // The number of keys with one window is measured, not written down, so a new setting elsewhere
  // does not break this test. The extra window's keys are expected right after them.
  const std::size_t nOne = IniKeyValues(settings).size();
  AddWindow(settings, RECT{1920, 0, 3840, 1080});
  const std::vector<CIniKeyValue> values = IniKeyValues(settings);
  // One extra window adds four values, one for each edge. The ASSERT guards the indexing below,
  // where nOne + 2 is the third of them, the right edge.
  ASSERT_EQ(values.size(), nOne + 4);
  EXPECT_STREQ(values[nOne].szSection, "Window2");
  EXPECT_STREQ(values[nOne].szKey, "Left");
  EXPECT_EQ(values[nOne].nValue, 1920);
  EXPECT_EQ(values[nOne + 2].nValue, 3840);
}

} // namespace
} // namespace gb
