#include "qt/banner/banner_request_interceptor.h"

#include <QWebEngineUrlRequestInfo>

#include "core/banner/banner_policy.h"

void CBannerRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QByteArray scheme = info.requestUrl().scheme().toLatin1();
  const std::string_view s(scheme.constData(), static_cast<std::size_t>(scheme.size()));
  const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
  const bool bFrame = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
                      type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
  if (!(bFrame ? gb::IsPaneNavigationAllowed(s) : gb::IsSubresourceAllowed(s))) {
    info.block(true);
  }
}
