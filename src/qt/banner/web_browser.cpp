#include "qt/banner/web_browser.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineScript>
#include <QWheelEvent>

#include "qt/banner/banner_page.h"

namespace {

// True when w is a window whose parent chain leads to a pane.
[[nodiscard]] bool IsWindowOfPane(const QWidget* w) {
  if (w == nullptr || !w->isWindow()) {
    return false;
  }
  for (const QObject* p = w->parent(); p != nullptr; p = p->parent()) {
    if (qobject_cast<const CWebBrowser*>(p) != nullptr) {
      return true;
    }
  }
  return false;
}

// The show event reaches a window before it is put on the screen; a window
// that must not show is kept off it and closed on the next loop round (a
// dialog is rejected, which also ends its own loop).
class CWindowRefuser : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pEvent->type() != QEvent::Show || !pWatched->isWidgetType()) {
      return false;
    }
    auto* pWidget = static_cast<QWidget*>(pWatched);
    if (!IsWindowOfPane(pWidget)) {
      return false;
    }
    // Never modal either: a modal window kept off the screen would leave
    // the application's list of modal windows out of step.
    pWidget->setWindowModality(Qt::NonModal);
    pWidget->setAttribute(Qt::WA_DontShowOnScreen);
    QPointer<QWidget> pGuard(pWidget);
    QTimer::singleShot(0, this, [pGuard] {
      if (!pGuard) {
        return;
      }
      if (auto* pDialog = qobject_cast<QDialog*>(pGuard.data())) {
        pDialog->reject();
      } else {
        pGuard->close();
      }
    });
    return false;
  }
};

} // namespace

void CWebBrowser::RefuseWindowsOfPanes() {
  static CWindowRefuser* s_pRefuser = nullptr;
  if (s_pRefuser == nullptr && qApp != nullptr) {
    s_pRefuser = new CWindowRefuser(qApp);
    qApp->installEventFilter(s_pRefuser);
  }
}

CWebBrowser::CWebBrowser(QWebEngineProfile* pProfile, QWidget* pParent) : QWebEngineView(pParent) {
  setPage(new CBannerPage(pProfile, this));
  setContextMenuPolicy(Qt::NoContextMenu);
  setContentsMargins(0, 0, 0, 0);
  setAcceptDrops(false);
  // The engine draws into a child widget that it creates (and may replace)
  // later; that widget gets the input filter as it arrives. A window (a
  // dialog, a pop-up) is never filtered: its keys are its own.
  installEventFilter(this);
  RefuseWindowsOfPanes();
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
        if (!static_cast<QWidget*>(pChild)->isWindow()) {
          pChild->installEventFilter(this);
        }
      }
    }
    return FilterInput(pEvent);
  }
  // A child that became a window after it arrived keeps its own input.
  if (pWatched->isWidgetType() && static_cast<QWidget*>(pWatched)->isWindow()) {
    pWatched->removeEventFilter(this);
    return QWebEngineView::eventFilter(pWatched, pEvent);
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
