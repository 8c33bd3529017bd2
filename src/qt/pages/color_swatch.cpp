#include "qt/pages/color_swatch.h"

#include <QPainter>

CColorSwatch::CColorSwatch(QWidget* pParent) : QWidget(pParent) {}

void CColorSwatch::SetColor(gb::COLORREF cr) {
  m_cr = cr;
  update();
}

void CColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The four blanks' text box, left-aligned at the top, as a static text
  // draws it; the rest of the control shows the dialog's background.
  const QFontMetrics fm(font());
  const QRect rcText(0, 0, fm.horizontalAdvance(QStringLiteral("    ")), fm.height());
  painter.fillRect(rcText.intersected(rect()),
                   QColor(static_cast<int>(gb::RedOf(m_cr)), static_cast<int>(gb::GreenOf(m_cr)),
                          static_cast<int>(gb::BlueOf(m_cr))));
}
