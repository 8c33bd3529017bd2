#include "qt/app/dialog_layout.h"

#include <QFontMetrics>

QFont DialogFont(int nPointSize) {
  QFont font(QStringLiteral("Sans Serif"), nPointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

gb::DialogBaseUnits MeasureBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int nWidth52 =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return gb::DialogBaseUnits{gb::AverageCharWidth(nWidth52), fm.height()};
}

QRect DluRect(int x, int y, int cx, int cy, const gb::DialogBaseUnits& base) {
  const gb::RECT rc = gb::DluRectToPixels(x, y, cx, cy, base);
  return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}
