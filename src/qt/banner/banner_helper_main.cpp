// glowbench-banner: the helper process that carries the control panel's two
// banner panes. The panel starts it with the X ids of the two places it
// keeps for the panes; the helper puts a window of its own into each place
// and shows the panes there, over the web engine. So the engine never runs
// inside the program: a crash, a hang or a kill of the engine stays here,
// and the panel only loses its pictures until it starts the helper again.
//
//   glowbench-banner --exe PATH --top WID W H --bottom WID W H [--timeout-ms N]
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
#include <memory>

#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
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
