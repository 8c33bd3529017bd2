// Text typed or pasted into every editable field of the four pages, the way
// a user enters it (key by key, or Ctrl+V over the selection): nothing
// crashes, the field shows what its style lets through, and the setting
// holds exactly what the page's rule makes of that text.

#include <gtest/gtest.h>

#include <climits>

#include <QApplication>
#include <QClipboard>

#include "core/pages/dlg_item_int.h"
#include "core/pages/module_sizes.h"
#include "core/settings/led_settings.h"
#include "qt_test_support.h"

namespace {

using S = gb::CLedSettings;

constexpr int kModule = 0;
constexpr int kGray = 1;
constexpr int kGrid = 2;
constexpr int kColor = 3;

// Every field starts from a value of its own, so that a refused entry shows
// as that value kept. Automatic gray stepping is off: the ticks between the
// cases must not move the level.
constexpr const char* kStartIni = "[Module]\r\nModuleWidth=24\r\nModuleHeight=16\r\n"
                                  "BoxWidth=64\r\nBoxHeight=32\r\n"
                                  "[Gray]\r\nAuto=0\r\nLevel=77\r\nInterval=500\r\n"
                                  "[Grid]\r\nRollSpan=300\r\nLineSpace=24\r\n"
                                  "[Color]\r\nWidth=40\r\n";

enum class EEntry {
  kTyped,  // Ctrl+A, Backspace, then the text key by key
  kPasted, // Ctrl+A, then Ctrl+V with the text on the clipboard
};

// How the page reads the field back; the row's value is checked against it
// as well, so a row cannot hold a value the rule would not give.
enum class ERule {
  kModuleWidth,
  kModuleHeight,
  kBoxWidth,
  kBoxHeight,
  kSigned,
  kRange4To1024Or16,
  kRange2To512Or16
};

struct CInputCase {
  int nPage;
  int nEdit;
  EEntry entry;
  const char* szInput; // UTF-8
  const char* szShown; // the field's text afterwards
  int S::*pnField;
  int nStored;
  ERule rule;
};

const CInputCase kCases[] = {
    // Module sizes: digits only, each in its range, else its fallback.
    {kModule, 1001, EEntry::kTyped, "48", "48", &S::m_nModuleWidth, 48, ERule::kModuleWidth},
    {kModule, 1001, EEntry::kTyped, "52", "52", &S::m_nModuleWidth, 52, ERule::kModuleWidth},
    {kModule, 1002, EEntry::kPasted, "99", "99", &S::m_nModuleHeight, 99, ERule::kModuleHeight},
    {kModule, 1005, EEntry::kTyped, "abc-1", "1", &S::m_nBoxWidth, 32, ERule::kBoxWidth},
    {kModule, 1007, EEntry::kPasted, "12345678901234567890", "12345678901234567890",
     &S::m_nBoxHeight, 16, ERule::kBoxHeight},
    {kModule, 1001, EEntry::kPasted, "8", "8", &S::m_nModuleWidth, 8, ERule::kModuleWidth},
    {kModule, 1001, EEntry::kPasted, "5 2", "24", &S::m_nModuleWidth, 24, ERule::kModuleWidth},
    {kModule, 1002, EEntry::kTyped, "512", "512", &S::m_nModuleHeight, 512, ERule::kModuleHeight},
    {kModule, 1002, EEntry::kTyped, "513", "513", &S::m_nModuleHeight, 8, ERule::kModuleHeight},
    {kModule, 1005, EEntry::kTyped, "2048", "2048", &S::m_nBoxWidth, 2048, ERule::kBoxWidth},
    {kModule, 1005, EEntry::kPasted, "", "", &S::m_nBoxWidth, 32, ERule::kBoxWidth},
    {kModule, 1007, EEntry::kTyped, "1025", "1025", &S::m_nBoxHeight, 16, ERule::kBoxHeight},
    {kModule, 1007, EEntry::kTyped, "\t", "", &S::m_nBoxHeight, 16, ERule::kBoxHeight},
    // Gray level: digits only, signed reading, no range.
    {kGray, 1019, EEntry::kTyped, "255", "255", &S::m_nGrayLevel, 255, ERule::kSigned},
    {kGray, 1019, EEntry::kTyped, "1a2b3", "123", &S::m_nGrayLevel, 123, ERule::kSigned},
    {kGray, 1019, EEntry::kTyped, "-7", "7", &S::m_nGrayLevel, 7, ERule::kSigned},
    {kGray, 1019, EEntry::kTyped, "+9", "9", &S::m_nGrayLevel, 9, ERule::kSigned},
    {kGray, 1019, EEntry::kTyped, "2147483647", "2147483647", &S::m_nGrayLevel, INT_MAX,
     ERule::kSigned},
    {kGray, 1019, EEntry::kTyped, "99999999999", "99999999999", &S::m_nGrayLevel, 0,
     ERule::kSigned},
    {kGray, 1019, EEntry::kPasted, "42", "42", &S::m_nGrayLevel, 42, ERule::kSigned},
    {kGray, 1019, EEntry::kPasted, "4x2", "77", &S::m_nGrayLevel, 77, ERule::kSigned},
    {kGray, 1019, EEntry::kPasted, "-5", "77", &S::m_nGrayLevel, 77, ERule::kSigned},
    // Gray interval: any text, signed reading, no range.
    {kGray, 1017, EEntry::kTyped, "+5", "+5", &S::m_nGrayInterval, 5, ERule::kSigned},
    {kGray, 1017, EEntry::kTyped, "  7", "  7", &S::m_nGrayInterval, 7, ERule::kSigned},
    {kGray, 1017, EEntry::kTyped, "12abc", "12abc", &S::m_nGrayInterval, 12, ERule::kSigned},
    {kGray, 1017, EEntry::kTyped, "-2147483648", "-2147483648", &S::m_nGrayInterval, INT_MIN,
     ERule::kSigned},
    {kGray, 1017, EEntry::kTyped, "2147483648", "2147483648", &S::m_nGrayInterval, 0,
     ERule::kSigned},
    {kGray, 1017, EEntry::kTyped, "1234567890123456789012345678901234567890",
     "1234567890123456789012345678901234567890", &S::m_nGrayInterval, 0, ERule::kSigned},
    {kGray, 1017, EEntry::kTyped, "--3", "--3", &S::m_nGrayInterval, 0, ERule::kSigned},
    {kGray, 1017, EEntry::kPasted, "1e3", "1e3", &S::m_nGrayInterval, 1, ERule::kSigned},
    {kGray, 1017, EEntry::kPasted, "\t-15 ms", "\t-15 ms", &S::m_nGrayInterval, -15,
     ERule::kSigned},
    {kGray, 1017, EEntry::kPasted, "一百", "一百", &S::m_nGrayInterval, 0, ERule::kSigned},
    {kGray, 1017, EEntry::kPasted, "１２", "１２", &S::m_nGrayInterval, 0, ERule::kSigned},
    // Grid step interval: digits only, signed reading, no range.
    {kGrid, 1026, EEntry::kTyped, "0", "0", &S::m_nRollSpan, 0, ERule::kSigned},
    {kGrid, 1026, EEntry::kTyped, "2147483647", "2147483647", &S::m_nRollSpan, INT_MAX,
     ERule::kSigned},
    {kGrid, 1026, EEntry::kTyped, "2147483648", "2147483648", &S::m_nRollSpan, 0, ERule::kSigned},
    {kGrid, 1026, EEntry::kTyped, "-50", "50", &S::m_nRollSpan, 50, ERule::kSigned},
    {kGrid, 1026, EEntry::kPasted, "75", "75", &S::m_nRollSpan, 75, ERule::kSigned},
    {kGrid, 1026, EEntry::kPasted, "7 5", "300", &S::m_nRollSpan, 300, ERule::kSigned},
    // Grid line spacing: digits only, 4 to 1024, else 16.
    {kGrid, 1028, EEntry::kTyped, "4294967295", "4294967295", &S::m_nLineSpace, 16,
     ERule::kRange4To1024Or16},
    {kGrid, 1028, EEntry::kTyped, "4294967300", "4294967300", &S::m_nLineSpace, 16,
     ERule::kRange4To1024Or16},
    {kGrid, 1028, EEntry::kTyped, "0004", "0004", &S::m_nLineSpace, 4, ERule::kRange4To1024Or16},
    {kGrid, 1028, EEntry::kTyped, "1a0b2c4", "1024", &S::m_nLineSpace, 1024,
     ERule::kRange4To1024Or16},
    {kGrid, 1028, EEntry::kPasted, "8", "8", &S::m_nLineSpace, 8, ERule::kRange4To1024Or16},
    {kGrid, 1028, EEntry::kPasted, "-8", "24", &S::m_nLineSpace, 24, ERule::kRange4To1024Or16},
    {kGrid, 1028, EEntry::kPasted, "99999999999999999999", "99999999999999999999", &S::m_nLineSpace,
     16, ERule::kRange4To1024Or16},
    // Colour bar width: digits only, 2 to 512, else 16.
    {kColor, 1028, EEntry::kTyped, "-3", "3", &S::m_nColorWidth, 3, ERule::kRange2To512Or16},
    {kColor, 1028, EEntry::kTyped, "0512", "0512", &S::m_nColorWidth, 512, ERule::kRange2To512Or16},
    {kColor, 1028, EEntry::kTyped, "99999999999", "99999999999", &S::m_nColorWidth, 16,
     ERule::kRange2To512Or16},
    {kColor, 1028, EEntry::kPasted, "2", "2", &S::m_nColorWidth, 2, ERule::kRange2To512Or16},
    {kColor, 1028, EEntry::kPasted, "2.5", "40", &S::m_nColorWidth, 40, ERule::kRange2To512Or16},
    {kColor, 1028, EEntry::kPasted, "", "", &S::m_nColorWidth, 16, ERule::kRange2To512Or16},
};

void Enter(QLineEdit* pEdit, EEntry entry, const QString& input) {
  QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
  if (entry == EEntry::kTyped) {
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    QTest::keyClicks(pEdit, input);
  } else {
    QApplication::clipboard()->setText(input);
    QTest::keyClick(pEdit, Qt::Key_V, Qt::ControlModifier);
  }
}

// What the page's rule makes of the text.
int ByRule(ERule rule, const std::string& strText, int nHeld) {
  switch (rule) {
  case ERule::kModuleWidth:
    return gb::SizeFromText(strText, gb::kModuleWidthRule);
  case ERule::kModuleHeight:
    return gb::SizeFromText(strText, gb::kModuleHeightRule);
  case ERule::kBoxWidth:
    return gb::SizeFromText(strText, gb::kBoxWidthRule);
  case ERule::kBoxHeight:
    return gb::SizeFromText(strText, gb::kBoxHeightRule);
  case ERule::kSigned:
    return gb::ReadDlgItemIntSigned(strText);
  case ERule::kRange4To1024Or16:
    return gb::DlgItemIntInRange(strText, 4, 1024, 16);
  case ERule::kRange2To512Or16:
    return gb::DlgItemIntInRange(strText, 2, 512, 16);
  }
  return nHeld;
}

TEST(InputPages, TypedAndPastedTextStoresWhatEachFieldDefines) {
  for (const CInputCase& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "page " << c.nPage << ", edit " << c.nEdit << ", "
                 << (c.entry == EEntry::kTyped ? "typed" : "pasted") << " \"" << c.szInput << "\"");
    CPanelFixture f(kStartIni);
    f.SelectTab(c.nPage);
    QLineEdit* pEdit = f.Edit(c.nPage, c.nEdit);
    ASSERT_NE(pEdit, nullptr);
    const int nBefore = f.Dlg().Settings().*c.pnField;

    Enter(pEdit, c.entry, QString::fromUtf8(c.szInput));

    EXPECT_EQ(pEdit->text().toStdString(), c.szShown);
    const int nStored = f.Dlg().Settings().*c.pnField;
    EXPECT_EQ(nStored, c.nStored);
    EXPECT_EQ(nStored, ByRule(c.rule, pEdit->text().toStdString(), nBefore));
    // The pattern goes on with whatever the field now holds.
    for (int i = 0; i < 3; ++i) {
      f.m_clock.m_dwNow += 20;
      f.Dlg().OnTimer();
    }
    EXPECT_EQ(f.Dlg().ActivePage(), &f.Page(c.nPage));
  }
}

TEST(InputPages, EveryEditableFieldOfThePagesIsInTheTable) {
  // A field added to a page without rows here fails this test.
  CPanelFixture f(kStartIni);
  for (int nPage = 0; nPage < 4; ++nPage) {
    for (const QLineEdit* pEdit : f.Page(nPage).findChildren<QLineEdit*>()) {
      const int nId = pEdit->objectName().toInt();
      bool bTyped = false;
      bool bPasted = false;
      for (const CInputCase& c : kCases) {
        if (c.nPage == nPage && c.nEdit == nId) {
          bTyped = bTyped || c.entry == EEntry::kTyped;
          bPasted = bPasted || c.entry == EEntry::kPasted;
        }
      }
      EXPECT_TRUE(bTyped && bPasted) << "page " << nPage << ", edit " << nId;
    }
  }
}

} // namespace
