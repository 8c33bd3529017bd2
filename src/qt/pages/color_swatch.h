#pragma once

#include <QWidget>

#include "core/types.h"

// A colour swatch: a static text of four blanks whose text background is
// painted in a colour, on the dialog's normal background.
class CColorSwatch : public QWidget {
  Q_OBJECT
public:
  explicit CColorSwatch(QWidget* pParent);

  // Sets the colour and repaints, background included.
  void SetColor(gb::COLORREF cr);
  [[nodiscard]] gb::COLORREF Color() const noexcept { return m_cr; }

protected:
  void paintEvent(QPaintEvent* pEvent) override;

private:
  gb::COLORREF m_cr = 0;
};
