#pragma once

// One banner pane: a web view that looks like part of the panel. It has no
// border, margins or scroll bars, opens no context menu and carries out none
// of the browser's own shortcuts (reload, print, zoom, back, find, copy...):
// keys that reach the pane go on to the panel instead, so the panel's own
// keys (Esc, Tab) still work.

#include <QString>
#include <QWebEngineView>

class QWebEngineProfile;

class CWebBrowser : public QWebEngineView {
  Q_OBJECT
public:
  CWebBrowser(QWebEngineProfile* pProfile, QWidget* pParent);

  // Starts loading address (res:, http or https; anything else is refused).
  void Navigate2(const QString& address);
  // Runs script in the shown document, apart from the page's own scripts.
  void RunHostScript(const QString& script);

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
  [[nodiscard]] bool FilterInput(QEvent* pEvent);
};
