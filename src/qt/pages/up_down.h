#pragma once

#include <QToolButton>
#include <QWidget>

class QLineEdit;

// An up-down control beside its buddy edit. A click (and every auto-repeat)
// or an arrow key in the buddy moves the value by the step within the
// range, stopping at the bounds, and writes it into the buddy as plain
// decimal digits; the buddy's change notification then reaches the page.
// The value starts from the buddy's text when that reads as a number inside
// the range, else from the control's last position.
class CUpDown : public QWidget {
  Q_OBJECT
public:
  CUpDown(QWidget* pParent, QLineEdit* pBuddy);

  void SetRange(int nLow, int nHigh) noexcept;
  void SetStep(int nStep) noexcept { m_nStep = nStep; }
  [[nodiscard]] int Low() const noexcept { return m_nLow; }
  [[nodiscard]] int High() const noexcept { return m_nHigh; }
  [[nodiscard]] int Step() const noexcept { return m_nStep; }

  // One click up (+1) or down (-1).
  void StepBy(int nDirection);

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

private:
  QLineEdit* m_pBuddy = nullptr;
  QToolButton m_btnUp;
  QToolButton m_btnDown;
  int m_nLow = 0;
  int m_nHigh = 100;
  int m_nStep = 1;
  int m_nPos = 0;
};
