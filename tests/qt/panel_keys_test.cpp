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

TEST(PanelKeys, TabGoesRoundTheCloseButtonTheTabControlAndTheShownPageInTemplateOrder) {
  CPanelFixture f;
  // The Close button, the tab control, then the shown page's stops in
  // template order (a radio group by its checked button).
  const std::vector<int> kPageStops[] = {
      {1001, 1002, 1005, 1007, 1009, 1010},
      {1014, 1015, 1016, 1019, 1021, 1017},
      {1022, 1026, 1009, 1010, 1028},
      {1028, 1030},
  };
  for (int nTab = 0; nTab < 4; ++nTab) {
    SCOPED_TRACE(nTab);
    f.SelectTab(nTab);
    std::vector<int> expected{1, 1000};
    expected.insert(expected.end(), kPageStops[nTab].begin(), kPageStops[nTab].end());
    EXPECT_EQ(TabOrder(f.Dlg()), expected);
  }
}

} // namespace
