#pragma once

// The page of a banner pane, with the host policy of everything it shows:
// the pane navigates only to res:, http and https; a new window that the
// user asked for with a click opens in the system's browser when it is an
// http or https address, and the pane keeps its page; a new window that a
// page opens by itself is refused.

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

class CBannerPage : public QWebEnginePage {
  Q_OBJECT
public:
  CBannerPage(QWebEngineProfile* pProfile, QObject* pParent);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool bMainFrame) override;

private:
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
};
