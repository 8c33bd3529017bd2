#include "qt/banner/banner_panes.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>

#include "core/banner/banner_address.h"
#include "core/banner/banner_load_meter.h"
#include "core/banner/banner_settings.h"
#include "core/banner/banner_state.h"
#include "qt/banner/banner_request_interceptor.h"
#include "qt/banner/banner_sink.h"
#include "qt/banner/res_scheme_handler.h"
#include "qt/banner/web_browser.h"

// The resources of a static library are registered by hand, outside any
// namespace, or the linker drops them.
static void InitBannerResources() {
  Q_INIT_RESOURCE(banner);
}

namespace {

// Without a first picture of the panel (it is hidden), the panes are made
// this long after InitBanners all the same.
constexpr int kCreateFallbackMs = 500;

// The body of a banner document: no scroll bars, border, margin or padding.
constexpr const char* kStyleScript = R"JS((function () {
  var body = document.body;
  if (!body) return;
  body.setAttribute('scroll', 'no ');
  var s = body.style;
  s.borderStyle = 'none';
  s.margin = '0';
  s.padding = '0';
  s.overflow = 'hidden';
})();)JS";

// A marquee moves the way the classic control moves it: by its step
// (scrollamount, 6 px) once every scroll delay (at least 60 ms), not in
// the engine's 60 frames a second, which cost the pane a fifth of a core
// for a crawl of 30 px a second. The common kind (scrolling to the left)
// is replaced by a box of the same style whose content steps left and
// comes in again from the right; it stands still under the pointer.
constexpr const char* kMarqueeScript = R"JS((function () {
  var list = document.querySelectorAll('marquee');
  Array.prototype.forEach.call(list, function (m) {
    var attr = function (n, d) { return (m.getAttribute(n) || d).toLowerCase(); };
    if (attr('direction', 'left') !== 'left' || attr('behavior', 'scroll') !== 'scroll') return;
    var step = parseInt(m.getAttribute('scrollamount'), 10);
    if (!(step > 0)) step = 6;
    var delay = parseInt(m.getAttribute('scrolldelay'), 10);
    if (!(delay >= 60)) delay = 85;
    var box = document.createElement('div');
    box.style.cssText = m.style.cssText;
    box.style.overflow = 'hidden';
    box.style.position = 'relative';
    box.style.whiteSpace = 'nowrap';
    var mover = document.createElement('div');
    mover.style.cssText = 'position:absolute;left:0;top:0;height:100%;display:inline-block;will-change:transform';
    while (m.firstChild) mover.appendChild(m.firstChild);
    box.appendChild(mover);
    m.parentNode.replaceChild(box, m);
    var x = box.clientWidth, still = false, held = false;
    var place = function () { mover.style.transform = 'translateX(' + x + 'px)'; };
    place();
    box.addEventListener('mouseenter', function () { still = true; });
    box.addEventListener('mouseleave', function () { still = false; });
    // The host may take the stepping over (it then draws the steps itself).
    window.__gbMarquees = window.__gbMarquees || [];
    window.__gbMarquees.push({box: box, mover: mover, step: step, delay: delay,
      getX: function () { return x; },
      setX: function (v) { x = v; place(); },
      hold: function (h) { held = h; run(); }});
    // A held marquee has no timer at all: the page then wakes for nothing.
    var timer = null;
    var run = function () {
      if (held && timer !== null) { clearInterval(timer); timer = null; }
      if (!held && timer === null) timer = setInterval(tick, delay);
    };
    var tick = function () {
      if (still) return;
      x -= step;
      if (x < -mover.offsetWidth) x = box.clientWidth;
      place();
    };
    run();
  });
})();)JS";

[[nodiscard]] gb::RECT ToRect(const QRect& rc) {
  return {rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

[[nodiscard]] QRect FromRect(const gb::RECT& rc) {
  return {rc.left, rc.top, rc.Width(), rc.Height()};
}

[[nodiscard]] QString FromStd(const std::string& s) {
  return QString::fromUtf8(s);
}

// The CPU time of a process in milliseconds, from /proc; empty when it is
// gone or unreadable.
[[nodiscard]] std::optional<std::uint64_t> ProcessCpuMs(qint64 nPid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(nPid));
  if (nPid <= 0 || !file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray stat = file.read(4096);
  const std::optional<std::uint64_t> nTicks = gb::ProcStatCpuTicks(
      std::string_view(stat.constData(), static_cast<std::size_t>(stat.size())));
  static const long s_nTicksPerSecond = sysconf(_SC_CLK_TCK);
  if (!nTicks || s_nTicksPerSecond <= 0) {
    return std::nullopt;
  }
  return *nTicks * 1000 / static_cast<std::uint64_t>(s_nTicksPerSecond);
}

// Each live thread of a process with the time it has waited for a core;
// empty when the process is gone or the kernel keeps no such figures.
[[nodiscard]] std::vector<gb::CThreadWaitSum::CThread> ThreadWaits(qint64 nPid) {
  std::vector<gb::CThreadWaitSum::CThread> threads;
  if (nPid <= 0) {
    return threads;
  }
  const QString dir = QStringLiteral("/proc/%1/task").arg(nPid);
  const QStringList tids = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  threads.reserve(static_cast<std::size_t>(tids.size()));
  for (const QString& tid : tids) {
    bool bNumber = false;
    const std::uint64_t nTid = tid.toULongLong(&bNumber);
    QFile file(dir + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
    if (!bNumber || !file.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QByteArray text = file.read(256);
    const std::optional<std::uint64_t> nWaitNs = gb::ProcSchedstatWaitNs(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (nWaitNs) {
      threads.push_back({nTid, *nWaitNs});
    }
  }
  return threads;
}

void EnsureBannerResources() {
  static const bool bDone = (InitBannerResources(), true);
  (void)bDone;
}

} // namespace

void PrepareBannerEngine() {
  EnsureBannerResources();
  CResSchemeHandler::RegisterScheme();
  // The engine's sandbox cannot start for root (CI, containers).
  if (geteuid() == 0) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox")) {
      flags += flags.isEmpty() ? "--no-sandbox" : " --no-sandbox";
      qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The engine's start-up report is for its developers, not our users.
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
    qputenv("QT_LOGGING_RULES", "qt.webenginecontext=false");
  }
}

class CBannerPanes::CImpl : public QObject {
public:
  CImpl(QWidget* pPanel, QWidget* pBottomParent)
      : m_pPanel(pPanel), m_pBottomParent(pBottomParent != nullptr ? pBottomParent : pPanel),
        m_sinkBottom([this] { OnDocumentCompleteBottom(); }, [this] { OnNavigateErrorBottom(); }),
        m_sinkTop([this] { OnDocumentCompleteTop(); }, [this] { OnNavigateErrorTop(); }) {
    EnsureBannerResources();
    // The panes draw through OpenGL, and a window that gains such a child
    // after it is shown gets a new native window (a visible flicker, and a
    // new window id for the window manager). A hidden OpenGL child from the
    // start makes the panel's window an OpenGL surface from its creation.
    // (Not when the panes are drawn in software: the hint would make the
    // window a GL surface for nothing.)
    const bool bSoftware = QQuickWindow::graphicsApi() == QSGRendererInterface::Software;
    for (QWidget* pParent : {m_pPanel, m_pBottomParent}) {
      if (!bSoftware && pParent != nullptr && pParent->findChild<QOpenGLWidget*>() == nullptr) {
        auto* pSurfaceHint = new QOpenGLWidget(pParent);
        pSurfaceHint->setObjectName(QStringLiteral("BannerSurfaceHint"));
        pSurfaceHint->setGeometry(0, 0, 1, 1);
        pSurfaceHint->hide();
      }
    }
    m_loadTimer.setInterval(gb::kBannerLoadSampleMs);
    connect(&m_loadTimer, &QTimer::timeout, this, [this] { SampleLoad(); });
  }

  ~CImpl() override {
    CloseBanners();
    // The engine wants every page gone before its profile; the panes are
    // the panel's children, but the profile ends here, with this object.
    delete m_pWndBannerTop.data();
    delete m_pWndBannerBottom.data();
  }

  void InitBanners(const QRect& rcTop, const QRect& rcBottom) {
    if (m_bInitRequested || m_pPanel == nullptr) {
      return;
    }
    m_bInitRequested = true;
    m_rcTop = FromRect(gb::BannerPaneRect(gb::BannerPane::kTop, ToRect(rcTop)));
    m_rcBottom = FromRect(gb::BannerPaneRect(gb::BannerPane::kBottom, ToRect(rcBottom)));
    // Starting the engine takes a while on the GUI thread: wait for the
    // panel's first picture, then make the panes in the next loop round.
    m_pPanel->installEventFilter(this);
    if (m_pPanel->isVisible()) {
      m_pPanel->update();
    }
    QTimer::singleShot(kCreateFallbackMs, this, [this] { CreatePanes(); });
  }

  void CloseBanners() {
    m_bClosed = true;
    m_loadTimer.stop();
    m_sinkBottom.Disconnect();
    m_sinkTop.Disconnect();
  }

  int m_nTimeoutMs = gb::kBannerRemoteTimeoutMs;
  QString m_programPath;
  int m_nBannerStateTop = gb::kBannerStateBuiltIn;
  int m_nBannerStateBottom = gb::kBannerStateBuiltIn;
  QPointer<CWebBrowser> m_pWndBannerBottom;
  QPointer<CWebBrowser> m_pWndBannerTop;

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pWatched == m_pPanel && pEvent->type() == QEvent::Paint) {
      m_pPanel->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { CreatePanes(); });
    }
    return false;
  }

private:
  void CreatePanes() {
    if (m_bCreated || m_bClosed) {
      return;
    }
    m_bCreated = true;
    m_pPanel->removeEventFilter(this);

    const std::string exePath =
        (m_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_programPath)
            .toStdString();
    m_serverBase = gb::BannerServerBase(qgetenv("GLOWBENCH_BANNER_BASE").constData());

    // A profile of the panes' own, kept in memory only: nothing of the
    // banners reaches the disk, and the res: scheme lives only here.
    // (Children go in the order they were made: the profile first.)
    m_pProfile = new QWebEngineProfile(this);
    m_pResHandler = new CResSchemeHandler(QString::fromStdString(exePath), this);
    m_pInterceptor = new CBannerRequestInterceptor(this);
    m_pProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_pProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_pProfile->installUrlSchemeHandler(CResSchemeHandler::kScheme, m_pResHandler);
    m_pProfile->setUrlRequestInterceptor(m_pInterceptor);

    m_pWndBannerBottom = new CWebBrowser(m_pProfile, m_pBottomParent);
    m_pWndBannerBottom->setGeometry(m_rcBottom);
    m_pWndBannerTop = new CWebBrowser(m_pProfile, m_pPanel);
    m_pWndBannerTop->setGeometry(m_rcTop);
    for (CWebBrowser* pPane : {m_pWndBannerBottom.data(), m_pWndBannerTop.data()}) {
      pPane->show();
    }

    m_sinkBottom.SetTimeoutMs(m_nTimeoutMs);
    m_sinkTop.SetTimeoutMs(m_nTimeoutMs);
    m_sinkBottom.Connect(m_pWndBannerBottom);
    m_sinkTop.Connect(m_pWndBannerTop);

    // A renderer that crashed or was killed leaves its pane blank.
    connect(m_pWndBannerTop->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { OnBannerEvent(gb::BannerPane::kTop, gb::BannerEvent::kRendererGone); });
    connect(m_pWndBannerBottom->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { OnBannerEvent(gb::BannerPane::kBottom, gb::BannerEvent::kRendererGone); });

    NavigateBanner(m_pWndBannerTop, FromStd(gb::BuiltInAddress(exePath, gb::BannerPane::kTop)));
    NavigateBanner(m_pWndBannerBottom,
                   FromStd(gb::BuiltInAddress(exePath, gb::BannerPane::kBottom)));
    m_loadTimer.start();
  }

  // One sample of each pane's renderer. A busy one is killed (a page in an
  // endless loop would not let go of its process otherwise) and its pane
  // goes to its built-in page for good. Two panes that share a renderer
  // share its verdict.
  struct CLoadWatch {
    qint64 nPid = 0;
    gb::CBannerLoadMeter meter;
    gb::CThreadWaitSum waits;
  };
  void SampleLoad() {
    if (m_bClosed) {
      return;
    }
    const std::uint64_t nNowMs = static_cast<std::uint64_t>(m_clock.elapsed());
    const struct {
      gb::BannerPane pane;
      CWebBrowser* pView;
      CLoadWatch* pWatch;
    } kPanes[] = {{gb::BannerPane::kTop, m_pWndBannerTop.data(), &m_watchTop},
                  {gb::BannerPane::kBottom, m_pWndBannerBottom.data(), &m_watchBottom}};
    for (const auto& p : kPanes) {
      if (p.pView == nullptr) {
        continue;
      }
      const qint64 nPid = p.pView->page()->renderProcessPid();
      if (nPid != p.pWatch->nPid) {
        p.pWatch->nPid = nPid;
        p.pWatch->meter.Reset();
        p.pWatch->waits.Reset();
      }
      const std::optional<std::uint64_t> nCpuMs = ProcessCpuMs(nPid);
      if (!nCpuMs) {
        continue;
      }
      const std::uint64_t nDemandMs = *nCpuMs + p.pWatch->waits.Update(ThreadWaits(nPid));
      if (!p.pWatch->meter.Sample(nNowMs, nDemandMs)) {
        continue;
      }
      p.pWatch->meter.Reset();
      p.pWatch->waits.Reset();
      p.pWatch->nPid = 0;
      if (nPid != getpid()) {
        ::kill(static_cast<pid_t>(nPid), SIGKILL);
      }
      OnBannerEvent(p.pane, gb::BannerEvent::kRendererBusy);
    }
  }

  static void NavigateBanner(CWebBrowser* pPane, const QString& address) {
    if (pPane != nullptr) {
      pPane->Navigate2(address);
    }
  }

  static void StyleBannerDocument(CWebBrowser* pPane) {
    if (pPane != nullptr) {
      pPane->RunHostScript(QString::fromLatin1(kStyleScript));
      pPane->RunHostScript(QString::fromLatin1(kMarqueeScript));
    }
  }

  void OnBannerEvent(gb::BannerPane pane, gb::BannerEvent event) {
    const bool bTop = pane == gb::BannerPane::kTop;
    int& nState = bTop ? m_nBannerStateTop : m_nBannerStateBottom;
    CWebBrowser* pPane = bTop ? m_pWndBannerTop.data() : m_pWndBannerBottom.data();
    const gb::CBannerStep step = gb::BannerStep(nState, event);
    if (qEnvironmentVariableIsSet("GLOWBENCH_BANNER_LOG")) {
      static constexpr const char* kEventNames[] = {"document complete", "navigate error",
                                                    "renderer busy", "renderer gone"};
      const QByteArray url = (bTop ? m_sinkTop : m_sinkBottom).ReportedUrl().toEncoded();
      std::fprintf(stderr, "banner %s: %s, state %d -> %d, at %s\n", bTop ? "top" : "bottom",
                   kEventNames[static_cast<int>(event)], nState, step.nNextState, url.constData());
    }
    if (step.bStyle) {
      StyleBannerDocument(pPane);
    }
    nState = step.nNextState;
    switch (step.navigate) {
    case gb::BannerNavigation::kNone:
      break;
    case gb::BannerNavigation::kRemote:
      NavigateBanner(pPane, FromStd(gb::RemoteAddress(m_serverBase, pane)));
      break;
    case gb::BannerNavigation::kFallback:
      NavigateBanner(pPane, FromStd(gb::FallbackAddress(pane)));
      break;
    }
  }

  void OnDocumentCompleteTop() {
    OnBannerEvent(gb::BannerPane::kTop, gb::BannerEvent::kDocumentComplete);
  }
  void OnDocumentCompleteBottom() {
    OnBannerEvent(gb::BannerPane::kBottom, gb::BannerEvent::kDocumentComplete);
  }
  void OnNavigateErrorTop() {
    OnBannerEvent(gb::BannerPane::kTop, gb::BannerEvent::kNavigateError);
  }
  void OnNavigateErrorBottom() {
    OnBannerEvent(gb::BannerPane::kBottom, gb::BannerEvent::kNavigateError);
  }

  QWidget* m_pPanel = nullptr;
  QWidget* m_pBottomParent = nullptr;
  CBannerSink m_sinkBottom;
  CBannerSink m_sinkTop;
  QWebEngineProfile* m_pProfile = nullptr;             // child of this
  CResSchemeHandler* m_pResHandler = nullptr;          // child of this
  CBannerRequestInterceptor* m_pInterceptor = nullptr; // child of this
  QRect m_rcTop;
  QRect m_rcBottom;
  std::string m_serverBase;
  bool m_bInitRequested = false;
  bool m_bCreated = false;
  bool m_bClosed = false;
  QTimer m_loadTimer;
  QElapsedTimer m_clock = StartedClock();
  CLoadWatch m_watchTop;
  CLoadWatch m_watchBottom;

  static QElapsedTimer StartedClock() {
    QElapsedTimer t;
    t.start();
    return t;
  }
};

CBannerPanes::CBannerPanes(QWidget* pPanel) : m_pImpl(std::make_unique<CImpl>(pPanel, nullptr)) {}
CBannerPanes::CBannerPanes(QWidget* pTopParent, QWidget* pBottomParent)
    : m_pImpl(std::make_unique<CImpl>(pTopParent, pBottomParent)) {}
CBannerPanes::~CBannerPanes() = default;

void CBannerPanes::InitBanners(const QRect& rcTop, const QRect& rcBottom) {
  m_pImpl->InitBanners(rcTop, rcBottom);
}
void CBannerPanes::CloseBanners() {
  m_pImpl->CloseBanners();
}
void CBannerPanes::SetProgramPath(const QString& path) {
  m_pImpl->m_programPath = path;
}
void CBannerPanes::SetRemoteTimeoutMs(int nTimeoutMs) {
  m_pImpl->m_nTimeoutMs = nTimeoutMs;
}
void CBannerPanes::SetRemotePages(bool bRemote) {
  m_pImpl->m_nBannerStateTop = m_pImpl->m_nBannerStateBottom =
      gb::InitialBannerState(gb::CBannerSettings{bRemote ? 1 : 0});
}
int CBannerPanes::TopState() const {
  return m_pImpl->m_nBannerStateTop;
}
int CBannerPanes::BottomState() const {
  return m_pImpl->m_nBannerStateBottom;
}
QWidget* CBannerPanes::TopPane() const {
  return m_pImpl->m_pWndBannerTop.data();
}
QWidget* CBannerPanes::BottomPane() const {
  return m_pImpl->m_pWndBannerBottom.data();
}
