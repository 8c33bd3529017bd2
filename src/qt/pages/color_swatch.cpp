#include "qt/pages/color_swatch.h"

#include <QPainter>
#include <QPen>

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
  const QRect rcBox = rcText.intersected(rect());
  painter.fillRect(rcBox,
                   QColor(static_cast<int>(gb::RedOf(m_cr)), static_cast<int>(gb::GreenOf(m_cr)),
                          static_cast<int>(gb::BlueOf(m_cr))));
  // A one-pixel border in the text colour, so that a swatch in the
  // dialog's own colour (or white) still shows where it is.
  if (rcBox.width() > 2 && rcBox.height() > 2) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rcBox.adjusted(0, 0, -1, -1));
  }
}
