#include "qt/pages/color_swatch.h"

#include <QPainter>
#include <QPen>

#include "core/ui/swatch_box.h"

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
  const gb::CSwatchBox box =
      gb::SwatchBox(fm.horizontalAdvance(QStringLiteral("    ")), fm.height(), width(), height());
  const QRect rcBox(box.rcBox.left, box.rcBox.top, box.rcBox.Width(), box.rcBox.Height());
  painter.fillRect(rcBox,
                   QColor(static_cast<int>(gb::RedOf(m_cr)), static_cast<int>(gb::GreenOf(m_cr)),
                          static_cast<int>(gb::BlueOf(m_cr))));
  if (box.bBorder) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rcBox.adjusted(0, 0, -1, -1));
  }
}
