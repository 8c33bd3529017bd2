#include "qt/banner/web_browser.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWebEngineScript>
#include <QWheelEvent>

#include "qt/banner/banner_page.h"

CWebBrowser::CWebBrowser(QWebEngineProfile* pProfile, QWidget* pParent) : QWebEngineView(pParent) {
  setPage(new CBannerPage(pProfile, this));
  setContextMenuPolicy(Qt::NoContextMenu);
  setContentsMargins(0, 0, 0, 0);
  setAcceptDrops(false);
  // The engine draws into a child widget that it creates (and may replace)
  // later; every child gets the input filter as it arrives.
  installEventFilter(this);
}

void CWebBrowser::Navigate2(const QString& address) {
  setUrl(QUrl(address));
}

void CWebBrowser::RunHostScript(const QString& script) {
  page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void CWebBrowser::contextMenuEvent(QContextMenuEvent* pEvent) {
  pEvent->accept();
}

bool CWebBrowser::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == this) {
    if (pEvent->type() == QEvent::ChildAdded || pEvent->type() == QEvent::ChildPolished) {
      QObject* pChild = static_cast<QChildEvent*>(pEvent)->child();
      if (pChild->isWidgetType()) {
        pChild->removeEventFilter(this);
        pChild->installEventFilter(this);
      }
    }
    return FilterInput(pEvent);
  }
  return FilterInput(pEvent) || QWebEngineView::eventFilter(pWatched, pEvent);
}

// True when the event must not reach the engine.
bool CWebBrowser::FilterInput(QEvent* pEvent) {
  switch (pEvent->type()) {
  case QEvent::ShortcutOverride:
    // Not accepted: the panel's own shortcuts stay in force.
    pEvent->ignore();
    return true;
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
    if (QWidget* pPanel = parentWidget()) {
      auto* pKey = static_cast<QKeyEvent*>(pEvent);
      QKeyEvent copy(pKey->type(), pKey->key(), pKey->modifiers(), pKey->text(),
                     pKey->isAutoRepeat(), static_cast<ushort>(pKey->count()));
      QApplication::sendEvent(pPanel, &copy);
    }
    return true;
  case QEvent::Wheel:
    // Ctrl + wheel would zoom the page; a banner does not scroll either.
    return true;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick: {
    // The side buttons would go back and forward in the pane's history.
    const Qt::MouseButton button = static_cast<QMouseEvent*>(pEvent)->button();
    return button == Qt::BackButton || button == Qt::ForwardButton;
  }
  case QEvent::ContextMenu:
    return true;
  default:
    return false;
  }
}
