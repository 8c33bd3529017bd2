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
  m_nLabelBaseWidth = m_label.width();
  m_label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_label.setTextFormat(Qt::PlainText);
  m_label.setText(QString::fromUtf8(gb::UiText(gb::kTipTemplateText, m_language)));
  m_nBaseHeight = rc.height();
  m_nBaseWidth = rc.width();
  m_nLabelBaseHeight = m_label.height();
  m_nLinePx = DluRect(0, 0, 1, 8, base).height();
  FitWidth();
}

void CDlgTip::SetLanguage(gb::ELanguage language) {
  if (language == m_language) {
    return;
  }
  m_language = language;
  if (!m_bLaidOut) {
    return;
  }
  if (!m_bCellsSet) {
    m_label.setText(QString::fromUtf8(gb::UiText(gb::kTipTemplateText, m_language)));
  }
  FitWidth();
  ShowText();
}

// The template's width is the Chinese lines'; the longer lines of another
// language (the template's widest numbers, the wiring line) widen the tip
// and its label by what they lack.
void CDlgTip::FitWidth() {
  int nExtra = 0;
  if (m_language != gb::ELanguage::kChinese) {
    const QFontMetrics fm(m_label.font());
    const std::string strLines = std::string(gb::UiText(gb::kTipTemplateText, m_language)) + "\n" +
                                 gb::UiFormat(m_language, "接线：%d口第%.2d个", 88, 888);
    for (const QString& line : QString::fromStdString(strLines).split('\n')) {
      nExtra = std::max(nExtra, fm.horizontalAdvance(line) + 2 - m_nLabelBaseWidth);
    }
  }
  const int nWidth = m_nBaseWidth + nExtra;
  m_label.resize(m_nLabelBaseWidth + nExtra, m_label.height());
  setFixedSize(nWidth, height());
  m_rcWindow.setWidth(nWidth);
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
  std::string text = gb::FormatTipText(m_cells, sizes, m_language);
  if (m_pPlan != nullptr) {
    text += "\n" + gb::MapTipLine(*m_pPlan, m_cells.nBoxCol, m_cells.nBoxRow, m_language);
  }
  m_label.setText(QString::fromStdString(text));
}
