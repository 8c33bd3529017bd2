#include "qt/pages/up_down.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>

#include "core/pages/dlg_item_int.h"

CUpDown::CUpDown(QWidget* pParent, QLineEdit* pBuddy)
    : QWidget(pParent), m_pBuddy(pBuddy), m_btnUp(this), m_btnDown(this) {
  for (QToolButton* pButton : {&m_btnUp, &m_btnDown}) {
    pButton->setAutoRepeat(true);
    pButton->setFocusPolicy(Qt::NoFocus);
  }
  m_btnUp.setArrowType(Qt::UpArrow);
  m_btnDown.setArrowType(Qt::DownArrow);
  connect(&m_btnUp, &QToolButton::clicked, this, [this] { StepBy(+1); });
  connect(&m_btnDown, &QToolButton::clicked, this, [this] { StepBy(-1); });
  if (m_pBuddy) {
    m_pBuddy->installEventFilter(this);
  }
}

void CUpDown::SetRange(int nLow, int nHigh) noexcept {
  m_nLow = nLow;
  m_nHigh = nHigh;
}

void CUpDown::StepBy(int nDirection) {
  const int nLo = std::min(m_nLow, m_nHigh);
  const int nHi = std::max(m_nLow, m_nHigh);
  if (m_pBuddy) {
    const gb::DlgItemInt value = gb::ReadDlgItemInt(m_pBuddy->text().toStdString(), true);
    const int n = static_cast<int>(value.nValue);
    if (value.bTranslated && n >= nLo && n <= nHi) {
      m_nPos = n;
    }
  }
  const long long nNext =
      static_cast<long long>(m_nPos) + static_cast<long long>(nDirection) * m_nStep;
  const int nNew = static_cast<int>(std::clamp<long long>(nNext, nLo, nHi));
  if (nNew == m_nPos) {
    return; // at a bound: nothing moves
  }
  m_nPos = nNew;
  if (m_pBuddy) {
    m_pBuddy->setText(QString::number(m_nPos));
  }
}

bool CUpDown::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == m_pBuddy && pEvent->type() == QEvent::KeyPress) {
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
      StepBy(nKey == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(pWatched, pEvent);
}

void CUpDown::resizeEvent(QResizeEvent*) {
  const int nHalf = height() / 2;
  m_btnUp.setGeometry(0, 0, width(), nHalf);
  m_btnDown.setGeometry(0, nHalf, width(), height() - nHalf);
}
