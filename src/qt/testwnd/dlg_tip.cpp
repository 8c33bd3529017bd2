#include "qt/testwnd/dlg_tip.h"

#include "core/settings/led_settings.h"
#include "qt/app/dialog_layout.h"

CDlgTip::CDlgTip(QWidget* pOwner)
    : QWidget(pOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput),
      m_label(this) {
  setObjectName(QStringLiteral("130"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // The system's standard dialog colours, as a dialog has them.
  setPalette(QPalette());
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
  m_label.setObjectName(QStringLiteral("1013"));
}

// The tip's size comes from its font, and the first measure of a font reads
// the system's font configuration: that waits until the test window shows
// its first picture (the tip shows only later, over that picture).
void CDlgTip::EnsureLayout() {
  if (m_bLaidOut) {
    return;
  }
  m_bLaidOut = true;
  const QFont font = DialogFont(8);
  setFont(font);
  const gb::DialogBaseUnits base = MeasureBaseUnits(font);
  const QRect rc = DluRect(0, 0, 79, 27, base);
  setFixedSize(rc.size());
  m_rcWindow = QRect(QPoint(0, 0), rc.size());

  m_label.setGeometry(DluRect(2, 1, 76, 25, base));
  m_label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_label.setTextFormat(Qt::PlainText);
  m_label.setText(QString::fromUtf8(gb::kTipTemplateText));
  m_nBaseHeight = rc.height();
  m_nLabelBaseHeight = m_label.height();
  m_nLinePx = DluRect(0, 0, 1, 8, base).height();
}

void CDlgTip::SetPlan(const gb::CPortPlan* pPlan) {
  EnsureLayout();
  if (pPlan == m_pPlan) {
    if (pPlan != nullptr) {
      ShowText(); // the plan itself may have changed
    }
    return;
  }
  const bool bFourLines = pPlan != nullptr;
  m_pPlan = pPlan;
  const int nExtra = bFourLines ? m_nLinePx : 0;
  setFixedSize(m_rcWindow.width(), m_nBaseHeight + nExtra);
  m_rcWindow.setHeight(m_nBaseHeight + nExtra);
  m_label.resize(m_label.width(), m_nLabelBaseHeight + nExtra);
  ShowText();
}

void CDlgTip::SetCells(int nBoxCol, int nBoxRow, int nModuleCol, int nModuleRow) {
  EnsureLayout();
  m_cells = gb::CellNumbers{nBoxCol, nBoxRow, nModuleCol, nModuleRow};
  m_bCellsSet = true;
  ShowText();
}

void CDlgTip::ShowText() {
  if (!m_bCellsSet) {
    return; // the template's text until the pointer first moves
  }
  const gb::CLedSettings* pSettings = gb::GetSettings();
  const gb::CellSizes sizes{pSettings->m_nModuleWidth, pSettings->m_nModuleHeight,
                            pSettings->m_nBoxWidth, pSettings->m_nBoxHeight};
  std::string text = gb::FormatTipText(m_cells, sizes);
  if (m_pPlan != nullptr) {
    text += "\n" + gb::MapTipLine(*m_pPlan, m_cells.nBoxCol, m_cells.nBoxRow);
  }
  m_label.setText(QString::fromStdString(text));
}
