#include "qt/banner/banner_panes.h"

// The build without the web engine: both places stay empty.

class CBannerPanes::CImpl {};

void PrepareBannerEngine() {}

CBannerPanes::CBannerPanes(QWidget* /*pPanel*/) {}
CBannerPanes::CBannerPanes(QWidget* /*pTopParent*/, QWidget* /*pBottomParent*/) {}
CBannerPanes::~CBannerPanes() = default;
void CBannerPanes::InitBanners(const QRect& /*rcTop*/, const QRect& /*rcBottom*/) {}
void CBannerPanes::CloseBanners() {}
void CBannerPanes::SetProgramPath(const QString& /*path*/) {}
void CBannerPanes::SetRemoteTimeoutMs(int /*nTimeoutMs*/) {}
void CBannerPanes::SetRemotePages(bool /*bRemote*/) {}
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
