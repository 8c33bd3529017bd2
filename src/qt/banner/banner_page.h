#pragma once

// The page of a banner pane, with the host policy of everything it shows:
// the pane navigates only to res:, http and https; a new window that the
// user asked for with a click opens in the system's browser when it is an
// http or https address, and the pane keeps its page; a new window that a
// page opens by itself is refused.
//
// A banner page opens no window and asks the user nothing: every script
// dialog is refused at once and without a window (alert does nothing,
// confirm answers false, prompt answers null), and so are file choosers,
// logins, permission requests, full screen, protocol handlers and client
// certificates. A "leave this page?" question is answered yes, so that no
// page can keep the pane from going to its next address. The page's console
// stays out of the program's output.

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

class CBannerPage : public QWebEnginePage {
  Q_OBJECT
public:
  CBannerPage(QWebEngineProfile* pProfile, QObject* pParent);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool bMainFrame) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                        QString* pResult) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int nLineNumber, const QString& sourceId) override;

private:
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
};
