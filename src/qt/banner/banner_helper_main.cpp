// glowbench-banner: the helper process that carries the control panel's two
// banner panes. The panel starts it with the X ids of the two places it
// keeps for the panes; the helper puts a window of its own into each place
// and shows the panes there, over the web engine. So the engine never runs
// inside the program: a crash, a hang or a kill of the engine stays here,
// and the panel only loses its pictures until it starts the helper again.
//
//   glowbench-banner --exe PATH --top WID W H --bottom WID W H [--timeout-ms N]
//                    [--built-in-only]
//
// PATH is the program's own path (the res: pages name it). On its standard
// input the helper takes one command a line: "ping" (answered with
// "pong <top state> <bottom state>" on standard output), "hide" and "show"
// (the panel was minimised or hidden, and shown again: hidden panes draw
// nothing), "moved" (the panel moved on the screen), "quit". It ends when its
// input closes or the panel goes.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include "qt/banner/banner_panes.h"

namespace {

// The engine's set-up for two small panes on any machine, GPU or none (the
// figures behind it are in BENCHMARKS.md): pictures composed in software
// rather than through a GL rasteriser.
void PrepareBannerHelperEngine() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  for (const char* szFlag : {"--disable-gpu", "--disable-gpu-compositing"}) {
    if (!flags.contains(szFlag)) {
      flags += flags.isEmpty() ? QByteArray(szFlag) : QByteArray(" ") + szFlag;
    }
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  // What still needs GL (the engine's shared context) runs on the calling
  // thread instead of a rasteriser thread per core.
  if (qEnvironmentVariableIsEmpty("LP_NUM_THREADS")) {
    qputenv("LP_NUM_THREADS", "0");
  }
  // The panes' pictures reach the screen through Qt Quick: in software,
  // into the windows' own memory, with no GL context behind them.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

struct CPlace {
  WId nWindow = 0;
  int nWidth = 0;
  int nHeight = 0;
};

struct CArgs {
  QString exePath;
  CPlace top;
  CPlace bottom;
  int nTimeoutMs = 0;
  bool bBuiltInOnly = false;
};

bool ParseArgs(const QStringList& args, CArgs& out) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const auto more = [&](int n) { return i + n < args.size(); };
    if (a == QLatin1String("--exe") && more(1)) {
      out.exePath = args[++i];
    } else if ((a == QLatin1String("--top") || a == QLatin1String("--bottom")) && more(3)) {
      CPlace& p = a == QLatin1String("--top") ? out.top : out.bottom;
      p.nWindow = args[i + 1].toULongLong(nullptr, 0);
      p.nWidth = args[i + 2].toInt();
      p.nHeight = args[i + 3].toInt();
      i += 3;
    } else if (a == QLatin1String("--timeout-ms") && more(1)) {
      out.nTimeoutMs = args[++i].toInt();
    } else if (a == QLatin1String("--built-in-only")) {
      out.bBuiltInOnly = true;
    }
  }
  return !out.exePath.isEmpty() && out.top.nWindow != 0 && out.bottom.nWindow != 0 &&
         out.top.nWidth > 0 && out.top.nHeight > 0 && out.bottom.nWidth > 0 &&
         out.bottom.nHeight > 0;
}

// A key pressed over a pane belongs to the panel: the helper's windows do
// not take key events, so the X server hands them on to the panel's place
// (the parent) and the panel's own keys (Esc, Enter, Tab) keep working.
void LeaveKeysToTheParent(QWidget& host) {
  auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (pX11 == nullptr) {
    return;
  }
  xcb_connection_t* pConn = pX11->connection();
  const auto window = static_cast<xcb_window_t>(host.winId());
  xcb_get_window_attributes_reply_t* pReply =
      xcb_get_window_attributes_reply(pConn, xcb_get_window_attributes(pConn, window), nullptr);
  if (pReply == nullptr) {
    return;
  }
  const std::uint32_t nMask =
      pReply->your_event_mask &
      ~static_cast<std::uint32_t>(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE);
  std::free(pReply);
  xcb_change_window_attributes(pConn, window, XCB_CW_EVENT_MASK, &nMask);
  xcb_flush(pConn);
}

// A stepping marquee drawn by the helper itself. Each step through the
// engine (a frame of its renderer, its compositor, Qt Quick and the X
// server) cost about 6 ms of CPU, 5 times a second, for a box whose content
// only moves: the helper takes the pictures of the content once, from the
// engine, and then draws the steps from them (a copy of two small images).
// Under the pointer the marquee stands still, as it does in the page: the
// overlay then steps aside and the engine's own picture, placed at the same
// offset, takes the pointer (hover, click) as before.
//
// The overlay is a window of its own inside the host's window, not a plain
// child widget: a repaint of a child of the host composes the host's whole
// window with the engine's picture through the GL rasteriser (the engine's
// view is a Qt Quick widget), about 0.7 ms a step; a window of its own is
// a copy of 264 x 21 pixels to the X server. It takes no input: the pointer
// and the keys reach the host below it, as they did before.
class CMarqueeOverlay : public QWidget {
public:
  CMarqueeOverlay(QWidget* pHost, QWebEngineView* pView)
      : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus),
        m_pHost(pHost), m_pView(pView) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    winId();
    windowHandle()->setParent(pHost->windowHandle());
    LeaveKeysToTheParent(*this);
    hide();
    m_step.setTimerType(Qt::CoarseTimer);
    connect(&m_step, &QTimer::timeout, this, [this] { Step(); });
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] { OnWait(); });
  }

  // A new page: whatever was taken over ends; a page with one stepping
  // marquee is taken over again once its picture is there.
  void Reset() {
    m_step.stop();
    m_wait.stop();
    hide();
    m_bActive = false;
    m_bCovering = false;
    m_pieces.clear();
    ++m_nGeneration;
    m_nProbes = 0;
  }

  void Arm() {
    Reset();
    m_wait.start(kProbeDelayMs);
    m_phase = Phase::kProbe;
  }

  void SetShown(bool bShown) {
    m_bShown = bShown;
    if (!m_bActive) {
      if (m_bCovering) {
        setVisible(bShown);
      }
      return;
    }
    if (bShown) {
      m_step.start();
      if (!m_bStill) {
        show();
      }
    } else {
      m_step.stop();
      hide();
    }
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, m_background);
    for (int i = 0; i < static_cast<int>(m_pieces.size()); ++i) {
      const int nLeft = m_nX + i * m_rcBox.width();
      if (nLeft < width() && nLeft + m_rcBox.width() > 0) {
        painter.drawImage(nLeft, 0, m_pieces[static_cast<std::size_t>(i)]);
      }
    }
  }

private:
  enum class Phase { kProbe, kBackground, kPiece };
  static constexpr int kProbeDelayMs = 400;
  static constexpr int kProbeTries = 10;
  static constexpr int kFrameWaitMs = 300;
  static constexpr int kMaxPieces = 16;

  void Js(const QString& script, const std::function<void(const QVariant&)>& done = {}) {
    if (!m_pView) {
      return;
    }
    const int nGeneration = m_nGeneration;
    m_pView->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                   [this, nGeneration, done](const QVariant& v) {
                                     if (nGeneration == m_nGeneration && done) {
                                       done(v);
                                     }
                                   });
  }

  void OnWait() {
    switch (m_phase) {
    case Phase::kProbe:
      Probe();
      break;
    case Phase::kBackground:
    case Phase::kPiece:
      Capture();
      break;
    }
  }

  // The page's marquee, held still with its content out of the box: the
  // box's rectangle, the content's width, the step and the delay.
  void Probe() {
    Js(QStringLiteral(
           "(function(){var l=window.__gbMarquees;if(!l||l.length!==1)return null;"
           "var q=l[0];if(!q.box.isConnected)return null;var r=q.box.getBoundingClientRect();"
           "q.hold(true);q.setX(r.width);"
           "return [r.left,r.top,r.width,r.height,q.mover.offsetWidth,q.step,q.delay];})()"),
       [this](const QVariant& v) {
         const QVariantList l = v.toList();
         if (l.size() != 7) {
           if (++m_nProbes < kProbeTries) {
             m_wait.start(kProbeDelayMs);
           }
           return;
         }
         m_rcBox = QRect(qRound(l[0].toDouble()), qRound(l[1].toDouble()), qRound(l[2].toDouble()),
                         qRound(l[3].toDouble()));
         m_nContent = qRound(l[4].toDouble());
         m_nStepPx = l[5].toInt();
         // The crawl starts again from the right edge, the content out of
         // the box, as it was when the page came: nothing of it jumps.
         m_nX = m_rcBox.width();
         const int nPieces =
             m_rcBox.width() > 0 ? (m_nContent + m_rcBox.width() - 1) / m_rcBox.width() : 0;
         if (m_rcBox.isEmpty() || nPieces < 1 || nPieces > kMaxPieces || m_nStepPx <= 0 ||
             !m_pView->rect().contains(m_rcBox)) {
           Release();
           return;
         }
         m_nPieces = nPieces;
         m_step.setInterval(l[6].toInt());
         m_phase = Phase::kBackground;
         m_wait.start(kFrameWaitMs);
       });
  }

  // One picture of the box per call, taken once two grabs a moment apart
  // agree (the engine's frame for the new offset has arrived).
  void Capture() {
    const QImage image = m_pView->grab(m_rcBox).toImage();
    if (image.isNull() || image.size() != m_rcBox.size()) {
      Release();
      return;
    }
    if (image != m_last) {
      m_last = image;
      m_wait.start(kFrameWaitMs);
      return;
    }
    m_last = QImage();
    if (m_phase == Phase::kBackground) {
      m_background = image;
      m_phase = Phase::kPiece;
      // The box as it looks now covers the engine's picture while the
      // content is moved through the box for its pictures.
      m_rcOnHost = QRect(m_pView->mapTo(m_pHost, m_rcBox.topLeft()), m_rcBox.size());
      setGeometry(m_rcOnHost);
      raise();
      m_bCovering = true;
      setVisible(m_bShown);
    } else {
      // The first piece holds the start of the content: a picture equal to
      // the background means the engine's frame has not come yet.
      if (m_pieces.empty() && image == m_background) {
        m_wait.start(kFrameWaitMs);
        return;
      }
      m_pieces.push_back(image);
    }
    if (static_cast<int>(m_pieces.size()) == m_nPieces) {
      Start();
      return;
    }
    const int nX = -static_cast<int>(m_pieces.size()) * m_rcBox.width();
    Js(QStringLiteral("window.__gbMarquees[0].setX(%1)").arg(nX));
    m_wait.start(kFrameWaitMs);
  }

  // The content as it was when the helper took over; the overlay draws it.
  void Start() {
    Js(QStringLiteral("window.__gbMarquees[0].setX(%1)").arg(m_nX));
    m_bActive = true;
    m_bStill = false;
    SetShown(m_bShown);
  }

  // Anything unexpected: the page's own stepping goes on.
  void Release() {
    Js(QStringLiteral(
        "window.__gbMarquees&&window.__gbMarquees[0]&&window.__gbMarquees[0].hold(false)"));
    Reset();
  }

  // The pointer over the box, in the host's coordinates (asked of the X
  // server: the host's idea of its place on the screen is not the real one).
  [[nodiscard]] bool PointerOverBox(QPoint& ptHost) const {
    auto* pX11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (pX11 == nullptr) {
      return false;
    }
    xcb_connection_t* pConn = pX11->connection();
    xcb_query_pointer_reply_t* pReply = xcb_query_pointer_reply(
        pConn, xcb_query_pointer(pConn, static_cast<xcb_window_t>(m_pHost->winId())), nullptr);
    if (pReply == nullptr) {
      return false;
    }
    ptHost = QPoint(pReply->win_x, pReply->win_y);
    const bool bOver = pReply->same_screen != 0 && m_rcOnHost.contains(ptHost);
    std::free(pReply);
    return bOver;
  }

  // The pointer came onto the box: the engine's picture of the content at
  // the same offset comes up, and the engine is told of the pointer again
  // once the content is there (so the link under it lights up as before).
  void HoldUnderPointer(QPoint ptHost) {
    m_bStill = true;
    hide();
    QPointer<QWebEngineView> pView = m_pView;
    const QPoint ptView = m_pView->mapFrom(m_pHost, ptHost);
    Js(QStringLiteral("window.__gbMarquees[0].setX(%1)").arg(m_nX),
       [pView, ptView](const QVariant&) {
         if (!pView) {
           return;
         }
         QWidget* pTarget = pView->focusProxy() != nullptr ? pView->focusProxy() : pView.data();
         QMouseEvent move(QEvent::MouseMove, QPointF(ptView), QPointF(pTarget->mapToGlobal(ptView)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
         QCoreApplication::sendEvent(pTarget, &move);
       });
  }

  void Step() {
    QPoint ptHost;
    const bool bStill = PointerOverBox(ptHost);
    if (bStill != m_bStill) {
      if (bStill) {
        HoldUnderPointer(ptHost);
      } else {
        m_bStill = false;
        show();
      }
      return;
    }
    if (bStill) {
      return;
    }
    m_nX -= m_nStepPx;
    if (m_nX < -m_nContent) {
      m_nX = m_rcBox.width();
    }
    update();
  }

  QWidget* m_pHost;
  QPointer<QWebEngineView> m_pView;
  QTimer m_step;
  QTimer m_wait;
  Phase m_phase = Phase::kProbe;
  QRect m_rcBox;
  QRect m_rcOnHost; // the box in the host's coordinates
  int m_nContent = 0;
  int m_nStepPx = 0;
  int m_nX = 0;
  int m_nPieces = 0;
  int m_nProbes = 0;
  int m_nGeneration = 0;
  bool m_bActive = false;
  bool m_bCovering = false; // the background shown while the pictures are taken
  bool m_bStill = false;
  bool m_bShown = true;
  QImage m_background;
  QImage m_last;
  std::vector<QImage> m_pieces;
};

class CHelper : public QObject {
public:
  explicit CHelper(const CArgs& args)
      : m_pTopParent(QWindow::fromWinId(args.top.nWindow)),
        m_pBottomParent(QWindow::fromWinId(args.bottom.nWindow)),
        m_input(STDIN_FILENO, QSocketNotifier::Read) {
    // The panes first: the engine may change what kind of native window a
    // host needs, and each host's native window is made only after that.
    m_pPanes = std::make_unique<CBannerPanes>(&m_top, &m_bottom);
    m_pPanes->SetProgramPath(args.exePath);
    if (args.nTimeoutMs > 0) {
      m_pPanes->SetRemoteTimeoutMs(args.nTimeoutMs);
    }
    m_pPanes->SetRemotePages(!args.bBuiltInOnly);
    const struct {
      QWidget* pHost;
      QWindow* pParent;
      const CPlace* pPlace;
    } kHosts[] = {{&m_top, m_pTopParent, &args.top}, {&m_bottom, m_pBottomParent, &args.bottom}};
    for (const auto& h : kHosts) {
      h.pHost->setWindowFlags(Qt::FramelessWindowHint);
      h.pHost->setAttribute(Qt::WA_NativeWindow);
      h.pHost->resize(h.pPlace->nWidth, h.pPlace->nHeight);
      h.pHost->winId();
      h.pHost->windowHandle()->setParent(h.pParent);
      h.pHost->move(0, 0);
    }
    for (QWidget* pHost : {&m_bottom, &m_top}) {
      pHost->show();
      LeaveKeysToTheParent(*pHost);
    }
    m_pPanes->InitBanners(QRect(0, 0, args.top.nWidth, args.top.nHeight),
                          QRect(0, 0, args.bottom.nWidth, args.bottom.nHeight));
    connect(&m_input, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
    // The panes come a moment after the hosts' first pictures.
    m_waitPanes.setInterval(50);
    connect(&m_waitPanes, &QTimer::timeout, this, [this] {
      if (m_pPanes->TopPane() != nullptr && m_pPanes->BottomPane() != nullptr) {
        m_waitPanes.stop();
        for (QWidget* pPane : {m_pPanes->TopPane(), m_pPanes->BottomPane()}) {
          if (auto* pView = qobject_cast<QWebEngineView*>(pPane)) {
            connect(pView, &QWebEngineView::loadFinished, this, [this] { PlacePanes(); });
            m_overlays.push_back(std::make_unique<CMarqueeOverlay>(pPane->parentWidget(), pView));
            CMarqueeOverlay* pOverlay = m_overlays.back().get();
            connect(pView, &QWebEngineView::loadStarted, pOverlay, &CMarqueeOverlay::Reset);
            connect(pView, &QWebEngineView::loadFinished, pOverlay, [pOverlay](bool bOk) {
              if (bOk) {
                pOverlay->Arm();
              }
            });
            connect(pView->page(), &QWebEnginePage::renderProcessTerminated, pOverlay,
                    &CMarqueeOverlay::Reset);
          }
        }
        PlacePanes();
      }
    });
    m_waitPanes.start();
  }

  ~CHelper() override {
    m_pPanes->CloseBanners();
    m_pPanes.reset();
  }

private:
  // Each host believes itself a window of its own at the screen's corner;
  // only a move of a pane makes the engine work out again where the pane
  // really is on the screen, which it needs to hit the pointer's target.
  // So each pane is moved once it exists, after every page it loads, and
  // whenever the panel reports that it moved.
  void PlacePanes() {
    for (QWidget* pPane : {m_pPanes->TopPane(), m_pPanes->BottomPane()}) {
      if (pPane != nullptr) {
        pPane->move(1, 0);
        pPane->move(0, 0);
      }
    }
  }

  void ReadCommands() {
    char buf[512];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      QCoreApplication::quit(); // the panel went
      return;
    }
    m_pending.append(buf, static_cast<qsizetype>(n));
    qsizetype nEnd = 0;
    while ((nEnd = m_pending.indexOf('\n')) >= 0) {
      const QByteArray line = m_pending.left(nEnd).trimmed();
      m_pending.remove(0, nEnd + 1);
      Command(line);
    }
    if (m_pending.size() > 4096) {
      m_pending.clear();
    }
  }

  void Command(const QByteArray& line) {
    if (line == "ping") {
      std::printf("pong %d %d\n", m_pPanes->TopState(), m_pPanes->BottomState());
      std::fflush(stdout);
    } else if (line == "hide" || line == "show") {
      const bool bShow = line == "show";
      for (QWidget* pPane : {m_pPanes->TopPane(), m_pPanes->BottomPane()}) {
        if (pPane != nullptr) {
          pPane->setVisible(bShow);
        }
      }
      for (const auto& pOverlay : m_overlays) {
        pOverlay->SetShown(bShow);
      }
    } else if (line == "moved") {
      PlacePanes();
    } else if (line == "quit") {
      QCoreApplication::quit();
    }
  }

  QWindow* m_pTopParent = nullptr; // foreign: the panel's places
  QWindow* m_pBottomParent = nullptr;
  QWidget m_top;
  QWidget m_bottom;
  std::unique_ptr<CBannerPanes> m_pPanes;
  QSocketNotifier m_input;
  QByteArray m_pending;
  QTimer m_waitPanes;
  // Windows inside the hosts' windows; they go before the hosts do.
  std::vector<std::unique_ptr<CMarqueeOverlay>> m_overlays;
};

} // namespace

int main(int argc, char** argv) {
  // The helper never outlives the panel that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) {
    return 1;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // The panes yield a core to the test window: the helper and every engine
  // process it starts run at a low priority (not the lowest: beside
  // CPU-bound work at the normal one the panes still come up, in seconds).
  errno = 0;
  [[maybe_unused]] const int nNice = nice(10);
  PrepareBannerHelperEngine();
  PrepareBannerEngine();
  QApplication app(argc, argv);
  CArgs args;
  if (!ParseArgs(QApplication::arguments(), args)) {
    std::fprintf(stderr, "usage: glowbench-banner --exe PATH --top WID W H --bottom WID W H\n");
    return 2;
  }
  CHelper helper(args);
  return QApplication::exec();
}
