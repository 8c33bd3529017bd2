// A stand-in for the control panel that carries the two banner panes, for
// the end-to-end tests and the start-up measurements. It shows a panel of
// the control panel's size, places the panes the way the panel does and
// writes what the panes do to a JSON status file a few times a second.
//
//   banner_host --status FILE [--no-panes] [--timeout-ms N] [--quit-file FILE]
//               [--probe ADDRESS]...
//
// --probe loads ADDRESS as an image inside the top pane once it shows a
// built-in page again for good, and reports "load" or "error" for it.
// The host closes (CloseBanners, then exit 0) when the quit file appears.

#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>

#include "qt/banner/banner_panes.h"

namespace {

QElapsedTimer g_clock;

// The panel's dialog units in pixels for its 9-point dialog font: a unit is
// a quarter of the font's average character width (7 px) across and an
// eighth of its height (14 px) down.
constexpr int kBaseUnitXPx = 7;
constexpr int kBaseUnitYPx = 14;

struct CDluRect {
  int x, y, cx, cy;
};
constexpr CDluRect kPanelDlu = {0, 0, 243, 152};
constexpr CDluRect kTopPlaceDlu = {7, 1, 229, 23};
constexpr CDluRect kBottomPlaceDlu = {7, 131, 176, 14};

QRect FromDlu(const CDluRect& r) {
  const auto x = [](int v) { return (v * kBaseUnitXPx + 2) / 4; };
  const auto y = [](int v) { return (v * kBaseUnitYPx + 4) / 8; };
  return QRect(x(r.x), y(r.y), x(r.cx), y(r.cy));
}

// Read back in every pane's shown document (apart from its own scripts).
// "seen" counts the pointer events the document has received, "now" is the
// document's clock when it was read: the tests wait on both.
constexpr const char* kProbeScript = R"JS((function () {
  var b = document.body, cs = b ? getComputedStyle(b) : null, a = document.querySelector('a');
  var r = a ? a.getBoundingClientRect() : null;
  var seen = window.gbSeen;
  if (!seen) {
    seen = window.gbSeen = {contextmenu: 0, mousedown: 0, mousemove: 0};
    Object.keys(seen).forEach(function (t) {
      addEventListener(t, function () { seen[t]++; }, true);
    });
  }
  return JSON.stringify({
    seen: seen, now: performance.now(),
    scroll: b ? b.getAttribute('scroll') : null,
    margin: cs ? cs.margin : null, padding: cs ? cs.padding : null,
    overflow: cs ? cs.overflow : null, border: b ? b.style.borderStyle : null,
    selection: String(getSelection()).length,
    href: location.href, charset: document.characterSet,
    linkText: a ? a.textContent : null, linkHref: a ? a.href : null,
    link: r ? [r.left, r.top, r.width, r.height] : null,
    images: Array.prototype.map.call(document.images, function (i) { return i.naturalWidth; }),
    text: b ? b.innerText.slice(0, 80) : null
  });
})())JS";

class CPanel : public QWidget {
public:
  qint64 m_nFirstPaintMs = -1;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(0xd4, 0xd0, 0xc8));
    if (m_nFirstPaintMs < 0) {
      m_nFirstPaintMs = g_clock.elapsed();
    }
  }
};

struct CPaneWatch {
  QWebEngineView* pView = nullptr;
  int nLoadsStarted = 0;
  // Every state the pane was in at a tick, in order, each run once: a
  // state that lasts a moment shows here after it is gone.
  QJsonArray states;
  qint64 nFirstLoadMs = -1;
  QJsonObject js;
};

class CHost : public QObject {
public:
  CHost(QStringList args) {
    for (int i = 1; i < args.size(); ++i) {
      const QString& a = args[i];
      const QString next = i + 1 < args.size() ? args[i + 1] : QString();
      if (a == "--no-panes") {
        m_bPanes = false;
      } else if (a == "--status") {
        m_statusPath = next, ++i;
      } else if (a == "--quit-file") {
        m_quitPath = next, ++i;
      } else if (a == "--timeout-ms") {
        m_nTimeoutMs = next.toInt(), ++i;
      } else if (a == "--probe") {
        m_probes << next, ++i;
      }
    }
    m_panel.setWindowTitle("banner host");
    m_panel.setGeometry(FromDlu(kPanelDlu).translated(0, 0));
    m_panel.move(0, 0);
    if (m_bPanes) {
      m_pPanes = std::make_unique<CBannerPanes>(&m_panel);
      if (m_nTimeoutMs > 0) {
        m_pPanes->SetRemoteTimeoutMs(m_nTimeoutMs);
      }
    }
    m_panel.show();
    if (m_pPanes) {
      m_pPanes->InitBanners(FromDlu(kTopPlaceDlu), FromDlu(kBottomPlaceDlu));
    }
    connect(&m_tick, &QTimer::timeout, this, [this] { Tick(); });
    m_tick.start(100);
  }

  ~CHost() override {
    if (m_pPanes) {
      m_pPanes->CloseBanners();
    }
    // A page that goes calls its pending script callbacks with empty
    // results: the panes go while the watches those callbacks fill still live.
    m_pPanes.reset();
  }

private:
  void Watch(CPaneWatch& w, QWidget* pPane) {
    if (w.pView != nullptr || pPane == nullptr) {
      return;
    }
    w.pView = qobject_cast<QWebEngineView*>(pPane);
    if (w.pView == nullptr) {
      return;
    }
    connect(w.pView, &QWebEngineView::loadStarted, this, [&w] { ++w.nLoadsStarted; });
    connect(w.pView, &QWebEngineView::loadFinished, this, [&w](bool) {
      if (w.nFirstLoadMs < 0) {
        w.nFirstLoadMs = g_clock.elapsed();
      }
    });
  }

  void Query(CPaneWatch& w) {
    if (w.pView == nullptr) {
      return;
    }
    w.pView->page()->runJavaScript(kProbeScript, QWebEngineScript::ApplicationWorld,
                                   [&w](const QVariant& v) {
                                     w.js = QJsonDocument::fromJson(v.toString().toUtf8()).object();
                                   });
  }

  void RunProbes() {
    if (m_probes.isEmpty() || m_top.pView == nullptr || m_pPanes->TopState() != 3 ||
        m_top.pView->url().scheme() != "res") {
      return;
    }
    QString script = "(function(){if(!window.gbProbes){window.gbProbes={};";
    for (const QString& p : m_probes) {
      const QString q =
          QString::fromUtf8(QJsonDocument(QJsonArray{p}).toJson(QJsonDocument::Compact));
      script += QString("(function(u){var i=new Image();gbProbes[u]='pending';"
                        "i.onload=function(){gbProbes[u]='load';};"
                        "i.onerror=function(){gbProbes[u]='error';};i.src=u;})(%1[0]);")
                    .arg(q);
    }
    script += "}return JSON.stringify(window.gbProbes);})()";
    m_top.pView->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [this](const QVariant& v) {
          m_probeResults = QJsonDocument::fromJson(v.toString().toUtf8()).object();
        });
  }

  QJsonObject PaneStatus(const CPaneWatch& w, int nState) const {
    QJsonObject o;
    o["state"] = nState;
    o["states"] = w.states;
    o["exists"] = w.pView != nullptr;
    if (w.pView != nullptr) {
      const QRect g(w.pView->mapToGlobal(QPoint(0, 0)), w.pView->size());
      o["url"] = w.pView->url().toString();
      o["geom"] = QJsonArray{g.x(), g.y(), g.width(), g.height()};
      o["local"] = QJsonArray{w.pView->x(), w.pView->y(), w.pView->width(), w.pView->height()};
      o["visible"] = w.pView->isVisible();
      o["loads"] = w.nLoadsStarted;
      o["first_load_ms"] = w.nFirstLoadMs;
      o["zoom"] = w.pView->zoomFactor();
      o["js"] = w.js;
    }
    return o;
  }

  static void NoteState(CPaneWatch& w, int nState) {
    if (w.states.isEmpty() || w.states.last().toInt() != nState) {
      w.states.append(nState);
    }
  }

  void Tick() {
    if (m_pPanes) {
      NoteState(m_top, m_pPanes->TopState());
      NoteState(m_bottom, m_pPanes->BottomState());
      Watch(m_top, m_pPanes->TopPane());
      Watch(m_bottom, m_pPanes->BottomPane());
      Query(m_top);
      Query(m_bottom);
      RunProbes();
    }
    int nTopLevels = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      nTopLevels += w->isVisible() ? 1 : 0;
    }
    QJsonObject s;
    s["t_ms"] = g_clock.elapsed();
    s["first_paint_ms"] = m_panel.m_nFirstPaintMs;
    s["panel"] = QJsonArray{m_panel.x(), m_panel.y(), m_panel.width(), m_panel.height()};
    s["popup"] = QApplication::activePopupWidget() != nullptr;
    s["top_levels"] = nTopLevels;
    s["panes"] = m_pPanes != nullptr;
    if (m_pPanes) {
      s["top"] = PaneStatus(m_top, m_pPanes->TopState());
      s["bottom"] = PaneStatus(m_bottom, m_pPanes->BottomState());
      s["probes"] = m_probeResults;
    }
    if (!m_statusPath.isEmpty()) {
      QSaveFile f(m_statusPath);
      if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(s).toJson(QJsonDocument::Compact));
        f.commit();
      }
    }
    if (!m_quitPath.isEmpty() && QFile::exists(m_quitPath)) {
      m_tick.stop();
      if (m_pPanes) {
        m_pPanes->CloseBanners();
      }
      m_panel.close();
      QApplication::quit();
    }
  }

  bool m_bPanes = true;
  int m_nTimeoutMs = 0;
  QString m_statusPath;
  QString m_quitPath;
  QStringList m_probes;
  QJsonObject m_probeResults;
  CPanel m_panel;
  std::unique_ptr<CBannerPanes> m_pPanes;
  CPaneWatch m_top;
  CPaneWatch m_bottom;
  QTimer m_tick;
};

} // namespace

int main(int argc, char** argv) {
  g_clock.start();
  PrepareBannerEngine();
  QApplication app(argc, argv);
  CHost host(QApplication::arguments());
  return QApplication::exec();
}
