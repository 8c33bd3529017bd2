#pragma once

// The event sink of one banner pane: turns the engine's loading reports
// into the two events the pane logic knows. A document that finished
// loading is DocumentComplete; a navigation that failed (no connection, a
// DNS failure, an HTTP error status, a web navigation still unfinished
// after the timeout) is NavigateError, followed by DocumentComplete when
// the engine shows a page in its place. An aborted load (replaced by the
// next navigation) reports nothing.

#include <functional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "core/banner/banner_address.h"

class CWebBrowser;
class QWebEngineLoadingInfo;

class CBannerSink : public QObject {
  Q_OBJECT
public:
  using Handler = std::function<void()>;

  CBannerSink(Handler onDocumentComplete, Handler onNavigateError);
  ~CBannerSink() override;

  // Connects to browser (which may be null), dropping any earlier browser.
  void Connect(CWebBrowser* pBrowser);
  void Disconnect();
  void SetTimeoutMs(int nTimeoutMs) { m_nTimeoutMs = nTimeoutMs; }
  // The address of the load the last event came from (for the log).
  [[nodiscard]] const QUrl& ReportedUrl() const { return m_reportedUrl; }

private:
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnTimeout();

  Handler m_onDocumentComplete;
  Handler m_onNavigateError;
  QPointer<CWebBrowser> m_pBrowser;
  QMetaObject::Connection m_connection;
  QTimer m_timer;
  QUrl m_reportedUrl;
  int m_nTimeoutMs = gb::kBannerRemoteTimeoutMs;
};
