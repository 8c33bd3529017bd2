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

  const QFont font = DialogFont(8);
  setFont(font);
  const gb::DialogBaseUnits base = MeasureBaseUnits(font);
  const QRect rc = DluRect(0, 0, 79, 27, base);
  setFixedSize(rc.size());
  m_rcWindow = QRect(QPoint(0, 0), rc.size());

  m_label.setObjectName(QStringLiteral("1013"));
  m_label.setGeometry(DluRect(2, 1, 76, 25, base));
  m_label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_label.setTextFormat(Qt::PlainText);
  m_label.setText(QString::fromUtf8(gb::kTipTemplateText));
}

void CDlgTip::SetCells(int nBoxCol, int nBoxRow, int nModuleCol, int nModuleRow) {
  const gb::CLedSettings* pSettings = gb::GetSettings();
  const gb::CellSizes sizes{pSettings->m_nModuleWidth, pSettings->m_nModuleHeight,
                            pSettings->m_nBoxWidth, pSettings->m_nBoxHeight};
  const gb::CellNumbers cells{nBoxCol, nBoxRow, nModuleCol, nModuleRow};
  m_label.setText(QString::fromStdString(gb::FormatTipText(cells, sizes)));
}
