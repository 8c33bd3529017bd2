#include "qt/banner/banner_panes.h"

// Built without a browser engine: the two places stay empty.

void PrepareBannerEngine() {}

CBannerPanes::CBannerPanes(QWidget*) {}
CBannerPanes::~CBannerPanes() = default;
void CBannerPanes::InitBanners(const QRect&, const QRect&) {}
void CBannerPanes::CloseBanners() {}
int CBannerPanes::TopState() const {
  return 0;
}
int CBannerPanes::BottomState() const {
  return 0;
}
QWidget* CBannerPanes::TopPane() const {
  return nullptr;
}
QWidget* CBannerPanes::BottomPane() const {
  return nullptr;
}
