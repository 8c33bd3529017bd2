#include <gtest/gtest.h>

#include <vector>

#include <QAbstractButton>
#include <QTabBar>

#include "qt_test_support.h"

namespace {

// The id of a widget: its object name (the template id), 1000 for the tab
// control's tab row.
int IdOf(CDlgMain& dlg, QWidget* pWidget) {
  if (pWidget == &dlg.Tab().Bar()) {
    return 1000;
  }
  bool bOk = false;
  const int nId = pWidget->objectName().toInt(&bOk);
  if (!bOk) {
    ADD_FAILURE() << "Tab reaches a " << pWidget->metaObject()->className() << " \""
                  << pWidget->objectName().toStdString() << "\"";
  }
  return bOk ? nId : -1;
}

// The widgets that Tab visits, in the order it visits them from the Close
// button: Qt's focus chain, taking each widget that accepts the focus by
// Tab, is shown and enabled, and of an exclusive radio group only the
// checked button (Qt's own rules for the Tab key).
std::vector<int> TabOrder(CDlgMain& dlg) {
  std::vector<int> ids;
  QWidget* pStart = dlg.findChild<QWidget*>(QStringLiteral("1"));
  QWidget* p = pStart;
  do {
    const auto* pButton = qobject_cast<QAbstractButton*>(p);
    const bool bUncheckedRadio = pButton != nullptr && pButton->autoExclusive() &&
                                 pButton->isCheckable() && !pButton->isChecked();
    if ((p->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && p->isVisibleTo(&dlg) &&
        p->isEnabled() && !bUncheckedRadio) {
      ids.push_back(IdOf(dlg, p));
    }
    p = p->nextInFocusChain();
  } while (p != pStart && ids.size() < 100);
  return ids;
}

TEST(PanelKeys, TabGoesRoundTheCloseButtonTheTabControlAndTheShownPageInLayoutOrder) {
  CPanelFixture f;
  // The Close button, the tab control, then the shown page's stops as they
  // stand, top to bottom and left to right (a radio group by its checked
  // button): on the grid page the colour buttons come before the step
  // interval below them.
  const std::vector<int> kPageStops[] = {
      {1001, 1002, 1005, 1007, 1009, 1010},
      {1014, 1015, 1016, 1019, 1021, 1017},
      {1022, 1009, 1010, 1026, 1028},
      {1028, 1030},
      // 接线检查: both pairs of options are stops of their own.
      {2101, 2103, 2104, 2106, 2107, 2108, 2109, 2110, 2113, 2114, 2115, 2116, 2117, 2118, 2119,
       2122},
      // 更多图案: row by row, each edit beside its list.
      {2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208, 2209, 2210, 2211, 2220,
       2212, 2222, 2213, 2214, 2224, 2226, 2215, 2228, 2230, 2232, 2240, 2241},
  };
  for (int nTab = 0; nTab < 6; ++nTab) {
    SCOPED_TRACE(nTab);
    f.SelectTab(nTab);
    std::vector<int> expected{1, 1000};
    expected.insert(expected.end(), kPageStops[nTab].begin(), kPageStops[nTab].end());
    EXPECT_EQ(TabOrder(f.Dlg()), expected);
  }
}

} // namespace
