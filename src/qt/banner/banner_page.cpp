#include "qt/banner/banner_page.h"

#include <string_view>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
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

  // Every request that would ask the user is refused here, at once.
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::quotaRequested, this,
          [](QWebEngineQuotaRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::selectClientCertificate, this,
          [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
  // A null authenticator cancels the login.
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [](const QUrl&, QAuthenticator* pAuth) { *pAuth = QAuthenticator(); });
  connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl&, QAuthenticator* pAuth, const QString&) { *pAuth = QAuthenticator(); });
}

void CBannerPage::javaScriptAlert(const QUrl& /*securityOrigin*/, const QString& /*msg*/) {}

bool CBannerPage::javaScriptConfirm(const QUrl& /*securityOrigin*/, const QString& msg) {
  // The engine asks its "leave this page?" question of a beforeunload
  // handler through confirm, with its own text: that one is answered yes.
  static const QString s_unload = QCoreApplication::translate(
      "QWebEnginePage",
      "Are you sure you want to leave this page? Changes that you made may not be saved.");
  return msg == s_unload;
}

bool CBannerPage::javaScriptPrompt(const QUrl& /*securityOrigin*/, const QString& /*msg*/,
                                   const QString& /*defaultValue*/, QString* /*pResult*/) {
  return false; // the script sees null
}

QStringList CBannerPage::chooseFiles(FileSelectionMode /*mode*/, const QStringList& /*oldFiles*/,
                                     const QStringList& /*acceptedMimeTypes*/) {
  return {};
}

void CBannerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel /*level*/,
                                           const QString& /*message*/, int /*nLineNumber*/,
                                           const QString& /*sourceId*/) {}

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
