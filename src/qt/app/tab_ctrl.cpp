#include "qt/app/tab_ctrl.h"

#include <QProxyStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QToolButton>

#include "core/ui/text_fit.h"

namespace {

// The application's style with the core's narrower tab padding.
class CTabRowStyle : public QProxyStyle {
public:
  CTabRowStyle() : QProxyStyle(nullptr) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* pOption,
                  const QWidget* pWidget) const override {
    if (metric == PM_TabBarTabHSpace) {
      return 2 * gb::kTabPaddingPx;
    }
    return QProxyStyle::pixelMetric(metric, pOption, pWidget);
  }
};

} // namespace

CTabCtrl::CTabCtrl(QWidget* pParent) : QWidget(pParent), m_bar(this) {
  auto* pStyle = new CTabRowStyle;
  pStyle->setParent(&m_bar);
  m_bar.setStyle(pStyle);
  m_bar.setDrawBase(false);
  m_bar.setExpanding(false);
  m_bar.setFocusPolicy(Qt::StrongFocus);
  // The tab row's scroll arrows (shown when the tabs do not fit) take no
  // focus: Tab goes from the tab row into the shown page.
  for (QToolButton* pArrow : m_bar.findChildren<QToolButton*>()) {
    pArrow->setFocusPolicy(Qt::NoFocus);
  }
  connect(&m_bar, &QTabBar::currentChanged, this, [this] { emit SelChange(); });
}

int CTabCtrl::InsertItem(int nIndex, const QString& text) {
  const QSignalBlocker block(m_bar);
  return m_bar.insertTab(nIndex, text);
}

void CTabCtrl::SetCurSel(int nIndex) {
  const QSignalBlocker block(m_bar);
  m_bar.setCurrentIndex(nIndex);
}

void CTabCtrl::resizeEvent(QResizeEvent*) {
  m_bar.setGeometry(0, 0, width(), m_bar.sizeHint().height());
}

void CTabCtrl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame option;
  option.initFrom(this);
  option.shape = QTabBar::RoundedNorth;
  option.tabBarSize = m_bar.sizeHint();
  option.rect =
      QRect(0, m_bar.sizeHint().height() - 1, width(), height() - m_bar.sizeHint().height() + 1);
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}
