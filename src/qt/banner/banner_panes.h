#pragma once

#include <QRect>

class QWidget;

// Prepares the browser engine before the application object exists.
void PrepareBannerEngine();

// The control panel's two banner panes.
class CBannerPanes {
public:
  explicit CBannerPanes(QWidget* pPanel);
  ~CBannerPanes();
  CBannerPanes(const CBannerPanes&) = delete;
  CBannerPanes& operator=(const CBannerPanes&) = delete;

  void InitBanners(const QRect& rcTop, const QRect& rcBottom);
  void CloseBanners();

  [[nodiscard]] int TopState() const;
  [[nodiscard]] int BottomState() const;
  [[nodiscard]] QWidget* TopPane() const;
  [[nodiscard]] QWidget* BottomPane() const;
};
