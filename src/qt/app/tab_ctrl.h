#pragma once

#include <QTabBar>
#include <QWidget>

// The tab control: a row of tabs over a framed pane. Pages are children of
// the control, placed by their owner; a user's selection reports SelChange,
// a selection made by code reports nothing.
class CTabCtrl : public QWidget {
  Q_OBJECT
public:
  explicit CTabCtrl(QWidget* pParent);

  int InsertItem(int nIndex, const QString& text);
  [[nodiscard]] int GetCurSel() const { return m_bar.currentIndex(); }
  void SetCurSel(int nIndex);
  [[nodiscard]] QTabBar& Bar() noexcept { return m_bar; }

signals:
  void SelChange();

protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

private:
  QTabBar m_bar;
};
