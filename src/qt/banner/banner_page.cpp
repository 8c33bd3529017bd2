#include "qt/banner/banner_page.h"

#include <string_view>

#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

#include "core/banner/banner_policy.h"

namespace {

[[nodiscard]] QByteArray SchemeOf(const QUrl& url) {
  return url.scheme().toLatin1();
}

[[nodiscard]] std::string_view View(const QByteArray& a) {
  return {a.constData(), static_cast<std::size_t>(a.size())};
}

struct CSetting {
  QWebEngineSettings::WebAttribute attribute;
  bool bOn;
};

// A banner is a small picture with links: no scroll bars, no windows of its
// own, nothing that reaches local files, nothing that takes the focus.
constexpr CSetting kSettings[] = {
    {QWebEngineSettings::ShowScrollBars, false},
    {QWebEngineSettings::JavascriptCanOpenWindows, false},
    {QWebEngineSettings::JavascriptCanAccessClipboard, false},
    {QWebEngineSettings::JavascriptCanPaste, false},
    {QWebEngineSettings::LocalContentCanAccessFileUrls, false},
    {QWebEngineSettings::LocalContentCanAccessRemoteUrls, false},
    {QWebEngineSettings::LocalStorageEnabled, false},
    {QWebEngineSettings::FocusOnNavigationEnabled, false},
    {QWebEngineSettings::NavigateOnDropEnabled, false},
    {QWebEngineSettings::FullScreenSupportEnabled, false},
    {QWebEngineSettings::ScreenCaptureEnabled, false},
    {QWebEngineSettings::PluginsEnabled, false},
    {QWebEngineSettings::PdfViewerEnabled, false},
    {QWebEngineSettings::HyperlinkAuditingEnabled, false},
    {QWebEngineSettings::AllowWindowActivationFromJavaScript, false},
    {QWebEngineSettings::SpatialNavigationEnabled, false},
    {QWebEngineSettings::ScrollAnimatorEnabled, false},
    {QWebEngineSettings::PlaybackRequiresUserGesture, true},
    {QWebEngineSettings::ErrorPageEnabled, true},
};

} // namespace

CBannerPage::CBannerPage(QWebEngineProfile* pProfile, QObject* pParent)
    : QWebEnginePage(pProfile, pParent) {
  QWebEngineSettings* pSettings = settings();
  for (const CSetting& s : kSettings) {
    pSettings->setAttribute(s.attribute, s.bOn);
  }
  // The engine would hand a link of an unknown scheme (mailto:, ...) to the
  // desktop; only web addresses ever leave the pane.
  pSettings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  connect(this, &QWebEnginePage::newWindowRequested, this, &CBannerPage::OnNewWindowRequested);
}

bool CBannerPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                                          bool /*bMainFrame*/) {
  return gb::IsPaneNavigationAllowed(View(SchemeOf(url)));
}

void CBannerPage::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
  // Not opening the request in a page refuses the new window.
  const QUrl url = request.requestedUrl();
  if (gb::NewWindowVerdict(request.isUserInitiated(), View(SchemeOf(url))) ==
      gb::BannerNewWindow::kOpenInSystemBrowser) {
    QDesktopServices::openUrl(url);
  }
}
