#include "qt/banner/banner_sink.h"

#include <cstdio>
#include <utility>

#include <QWebEngineLoadingInfo>

#include "qt/banner/web_browser.h"

namespace {

// The engine's code for a load that was cancelled, by stop() or because the
// pane was sent elsewhere before it finished.
constexpr int kAbortedCode = -3;

// The engine reports an HTTP error status (404, 500, ...) as a failed load
// in this domain; a success may carry the status too.
constexpr int kFirstHttpErrorStatus = 400;

[[nodiscard]] bool IsWeb(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

CBannerSink::CBannerSink(Handler onDocumentComplete, Handler onNavigateError)
    : m_onDocumentComplete(std::move(onDocumentComplete)),
      m_onNavigateError(std::move(onNavigateError)) {
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &CBannerSink::OnTimeout);
}

CBannerSink::~CBannerSink() {
  Disconnect();
}

void CBannerSink::Connect(CWebBrowser* pBrowser) {
  Disconnect();
  m_pBrowser = pBrowser;
  if (pBrowser != nullptr) {
    m_connection = connect(pBrowser->page(), &QWebEnginePage::loadingChanged, this,
                           &CBannerSink::OnLoadingChanged);
  }
}

void CBannerSink::Disconnect() {
  disconnect(m_connection);
  m_connection = {};
  m_timer.stop();
  m_pBrowser = nullptr;
}

void CBannerSink::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  m_reportedUrl = info.url();
  switch (info.status()) {
  case QWebEngineLoadingInfo::LoadStartedStatus:
    if (IsWeb(info.url())) {
      m_timer.start(m_nTimeoutMs);
    } else {
      m_timer.stop();
    }
    return;
  case QWebEngineLoadingInfo::LoadStoppedStatus:
    m_timer.stop();
    return;
  case QWebEngineLoadingInfo::LoadSucceededStatus:
    m_timer.stop();
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
        info.errorCode() >= kFirstHttpErrorStatus) {
      m_onNavigateError();
    }
    m_onDocumentComplete();
    return;
  case QWebEngineLoadingInfo::LoadFailedStatus:
    m_timer.stop();
    if (qEnvironmentVariableIsSet("GLOWBENCH_BANNER_LOG")) {
      std::fprintf(stderr, "banner: load of %s failed: domain %d, code %d (%s)\n",
                   info.url().toEncoded().constData(), static_cast<int>(info.errorDomain()),
                   info.errorCode(), info.errorString().toUtf8().constData());
    }
    if (info.errorCode() == kAbortedCode) {
      return;
    }
    m_onNavigateError();
    // The pane shows the server's error page or the engine's own.
    m_onDocumentComplete();
    return;
  }
}

void CBannerSink::OnTimeout() {
  if (qEnvironmentVariableIsSet("GLOWBENCH_BANNER_LOG")) {
    std::fprintf(stderr, "banner: no answer from %s in %d ms\n",
                 m_reportedUrl.toEncoded().constData(), m_nTimeoutMs);
  }
  if (m_pBrowser) {
    m_pBrowser->stop();
  }
  m_onNavigateError();
}
