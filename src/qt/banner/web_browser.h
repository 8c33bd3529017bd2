#pragma once

// One banner pane: a web view that looks like part of the panel. It has no
// border, margins or scroll bars, opens no context menu and carries out none
// of the browser's own shortcuts (reload, print, zoom, back, find, copy...):
// keys that reach the pane go on to the panel instead, so the panel's own
// keys (Esc, Tab) still work. Only the engine's own render widget is
// filtered, never a window.
//
// The pane opens no window of its own: a window the engine makes for it
// (a colour chooser, a drop-down list, a tooltip, anything whose parent is
// the pane) is never put on the screen and is closed at once.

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

  // Watches the application for windows of a pane and refuses them; once
  // per application.
  static void RefuseWindowsOfPanes();

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
  [[nodiscard]] bool FilterInput(QEvent* pEvent);
};
