#pragma once

// Every request of a banner page, frames and subresources included, passes
// here: a frame may show only res:, http and https; a subresource may also
// come from data: and blob:. Everything else (file: above all) is blocked.

#include <QWebEngineUrlRequestInterceptor>

class CBannerRequestInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
