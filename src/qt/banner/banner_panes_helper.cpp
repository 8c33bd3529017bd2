#include "qt/banner/banner_panes.h"

// The program's banner panes: two places in the panel, filled by a helper
// process of our own (glowbench-banner) that runs the web engine and puts a
// window into each place. The program itself never loads the engine, so
// its start-up and its 20 ms ticks carry none of the engine's cost, and a
// crash, hang or kill of the engine cannot stop the test window: the places
// show the panel's background until the helper, started again after a
// growing delay, fills them again. The helper's output (and the engine's)
// reaches the program's log only with GLOWBENCH_BANNER_LOG set.

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/banner/banner_address.h"
#include "core/banner/banner_helper_policy.h"
#include "core/banner/banner_settings.h"
#include "core/banner/banner_state.h"

namespace {

// Without a first picture of the panel (it is hidden), the helper starts
// this long after InitBanners all the same.
constexpr int kCreateFallbackMs = 500;
constexpr const char* kHelperName = "glowbench-banner";
// A killed helper is gone at once; this is only the bound of the wait for
// the system to report it.
constexpr int kReapMs = 2000;

[[nodiscard]] gb::RECT ToRect(const QRect& rc) {
  return {rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

[[nodiscard]] QRect FromRect(const gb::RECT& rc) {
  return {rc.left, rc.top, rc.Width(), rc.Height()};
}

// The helper lies beside the program (the build tree, a copy for one user)
// or in the private folder of an installed one (<prefix>/libexec/glowbench).
[[nodiscard]] QString FindHelper() {
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& path :
       {dir + QLatin1Char('/') + QLatin1String(kHelperName),
        dir + QLatin1String("/../libexec/glowbench/") + QLatin1String(kHelperName)}) {
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) {
      return info.canonicalFilePath();
    }
  }
  return {};
}

} // namespace

void PrepareBannerEngine() {
  // The places are native windows; their siblings (the tab control, the
  // buttons) need not be.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

class CBannerPanes::CImpl : public QObject {
public:
  explicit CImpl(QWidget* pPanel) : m_pPanel(pPanel) {
    m_ping.setInterval(gb::kHelperPingMs);
    connect(&m_ping, &QTimer::timeout, this, [this] { Ping(); });
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, [this] { StartHelper(); });
    m_clock.start();
  }

  ~CImpl() override {
    CloseBanners();
    // The panel goes: the helper ends now (it was told to; a kill makes
    // sure), and is reaped here, so that nothing is left running.
    if (m_pHelper != nullptr && m_pHelper->state() != QProcess::NotRunning) {
      m_pHelper->disconnect(this);
      m_pHelper->kill();
      m_pHelper->waitForFinished(kReapMs);
    }
    for (QProcess* pOld : findChildren<QProcess*>()) {
      if (pOld->state() != QProcess::NotRunning) {
        pOld->kill();
        pOld->waitForFinished(kReapMs);
      }
    }
  }

  void InitBanners(const QRect& rcTop, const QRect& rcBottom) {
    if (m_bInitRequested || m_pPanel == nullptr) {
      return;
    }
    m_bInitRequested = true;
    m_rcTop = FromRect(gb::BannerPaneRect(gb::BannerPane::kTop, ToRect(rcTop)));
    m_rcBottom = FromRect(gb::BannerPaneRect(gb::BannerPane::kBottom, ToRect(rcBottom)));
    m_pPanel->installEventFilter(this);
    if (m_pPanel->isVisible()) {
      m_pPanel->update();
    }
    QTimer::singleShot(kCreateFallbackMs, this, [this] { CreatePanes(); });
  }

  void CloseBanners() {
    if (m_bClosed) {
      return;
    }
    m_bClosed = true;
    m_ping.stop();
    m_restart.stop();
    Send("quit");
  }

  int m_nTimeoutMs = 0;
  bool m_bRemote = true;
  int m_nTopState = gb::kBannerStateBuiltIn;
  int m_nBottomState = gb::kBannerStateBuiltIn;
  QPointer<QWidget> m_pTopPlace;
  QPointer<QWidget> m_pBottomPlace;

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pWatched != m_pPanel) {
      return false;
    }
    switch (pEvent->type()) {
    case QEvent::Paint:
      if (!m_bCreated) {
        QTimer::singleShot(0, this, [this] { CreatePanes(); });
      }
      break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
      SendShown();
      break;
    case QEvent::Move:
      Send("moved");
      break;
    default:
      break;
    }
    return false;
  }

private:
  void CreatePanes() {
    if (m_bCreated || m_bClosed) {
      return;
    }
    m_bCreated = true;
    // The helper's windows go into the places as X11 windows: on any other
    // platform (offscreen, a Wayland compositor chosen by hand) the places
    // stay empty.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      return;
    }
    m_helperPath = FindHelper();
    for (auto [ppPlace, rc] : {std::pair{&m_pBottomPlace, m_rcBottom}, {&m_pTopPlace, m_rcTop}}) {
      auto* pPlace = new QWidget(m_pPanel);
      pPlace->setAttribute(Qt::WA_NativeWindow);
      pPlace->setGeometry(rc);
      pPlace->show();
      *ppPlace = pPlace;
    }
    StartHelper();
  }

  void StartHelper() {
    if (m_bClosed || m_helperPath.isEmpty() || !m_pTopPlace || !m_pBottomPlace) {
      return;
    }
    StopHelper();
    m_pHelper = new QProcess(this);
    if (qEnvironmentVariableIsSet("GLOWBENCH_BANNER_LOG")) {
      m_pHelper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
      m_pHelper->setStandardErrorFile(QProcess::nullDevice());
    }
    QStringList args{QStringLiteral("--exe"), QCoreApplication::applicationFilePath()};
    for (const auto& [szName, pPlace] :
         {std::pair{"--top", m_pTopPlace.data()}, {"--bottom", m_pBottomPlace.data()}}) {
      args << QLatin1String(szName) << QString::number(pPlace->winId())
           << QString::number(pPlace->width()) << QString::number(pPlace->height());
    }
    if (m_nTimeoutMs > 0) {
      args << QStringLiteral("--timeout-ms") << QString::number(m_nTimeoutMs);
    }
    if (!m_bRemote) {
      args << QStringLiteral("--built-in-only");
    }
    QProcess* pHelper = m_pHelper;
    connect(pHelper, &QProcess::readyReadStandardOutput, this, [this, pHelper] {
      if (pHelper == m_pHelper) {
        ReadAnswers();
      }
    });
    connect(pHelper, &QProcess::finished, this,
            [this, pHelper](int nExitCode, QProcess::ExitStatus status) {
              if (pHelper != m_pHelper) {
                return;
              }
              if (qEnvironmentVariableIsSet("GLOWBENCH_BANNER_LOG")) {
                std::fprintf(stderr, "banner helper ended: %s %d\n",
                             status == QProcess::CrashExit ? "signal" : "exit", nExitCode);
              }
              OnHelperGone();
            });
    connect(pHelper, &QProcess::errorOccurred, this, [this, pHelper](QProcess::ProcessError e) {
      if (pHelper == m_pHelper && e == QProcess::FailedToStart) {
        OnHelperGone();
      }
    });
    m_bAnswered = false;
    m_nLastAnswerMs = static_cast<std::uint64_t>(m_clock.elapsed());
    pHelper->start(m_helperPath, args);
    m_ping.start();
    SendShown();
  }

  void StopHelper() {
    if (m_pHelper == nullptr) {
      return;
    }
    QProcess* pHelper = m_pHelper;
    m_pHelper = nullptr;
    pHelper->disconnect(this);
    if (pHelper->state() != QProcess::NotRunning) {
      pHelper->kill();
      // Reaped in the background: the panel never waits for the helper.
      connect(pHelper, &QProcess::finished, pHelper, &QObject::deleteLater);
    } else {
      pHelper->deleteLater();
    }
  }

  void OnHelperGone() {
    m_ping.stop();
    if (m_bClosed) {
      return;
    }
    m_restart.start(gb::HelperRestartDelayMs(++m_nRestarts));
  }

  void Ping() {
    if (m_pHelper == nullptr) {
      return;
    }
    const auto nNowMs = static_cast<std::uint64_t>(m_clock.elapsed());
    if (gb::IsHelperHung(nNowMs, m_nLastAnswerMs, m_bAnswered)) {
      if (qEnvironmentVariableIsSet("GLOWBENCH_BANNER_LOG")) {
        std::fprintf(stderr, "banner helper hung: killed\n");
      }
      StopHelper();
      OnHelperGone();
      return;
    }
    Send("ping");
  }

  void ReadAnswers() {
    while (m_pHelper != nullptr && m_pHelper->canReadLine()) {
      const QList<QByteArray> words = m_pHelper->readLine(256).trimmed().split(' ');
      if (words.size() == 3 && words[0] == "pong") {
        m_bAnswered = true;
        m_nLastAnswerMs = static_cast<std::uint64_t>(m_clock.elapsed());
        m_nTopState = words[1].toInt();
        m_nBottomState = words[2].toInt();
      }
    }
  }

  void SendShown() {
    const bool bShown = m_pPanel->isVisible() && !m_pPanel->isMinimized();
    Send(bShown ? "show" : "hide");
  }

  void Send(const char* szLine) {
    if (m_pHelper != nullptr && m_pHelper->state() == QProcess::Running) {
      m_pHelper->write(QByteArray(szLine) + '\n');
    }
  }

  QWidget* m_pPanel = nullptr;
  QRect m_rcTop;
  QRect m_rcBottom;
  QString m_helperPath;
  QProcess* m_pHelper = nullptr; // child of this
  QTimer m_ping;
  QTimer m_restart;
  QElapsedTimer m_clock;
  std::uint64_t m_nLastAnswerMs = 0;
  bool m_bAnswered = false;
  int m_nRestarts = 0;
  bool m_bInitRequested = false;
  bool m_bCreated = false;
  bool m_bClosed = false;
};

CBannerPanes::CBannerPanes(QWidget* pPanel) : m_pImpl(std::make_unique<CImpl>(pPanel)) {}
CBannerPanes::CBannerPanes(QWidget* pTopParent, QWidget* /*pBottomParent*/)
    : m_pImpl(std::make_unique<CImpl>(pTopParent)) {}
CBannerPanes::~CBannerPanes() = default;

void CBannerPanes::InitBanners(const QRect& rcTop, const QRect& rcBottom) {
  m_pImpl->InitBanners(rcTop, rcBottom);
}
void CBannerPanes::CloseBanners() {
  m_pImpl->CloseBanners();
}
void CBannerPanes::SetProgramPath(const QString& /*path*/) {}
void CBannerPanes::SetRemoteTimeoutMs(int nTimeoutMs) {
  m_pImpl->m_nTimeoutMs = nTimeoutMs;
}
void CBannerPanes::SetRemotePages(bool bRemote) {
  m_pImpl->m_bRemote = bRemote;
  m_pImpl->m_nTopState = m_pImpl->m_nBottomState =
      gb::InitialBannerState(gb::CBannerSettings{bRemote ? 1 : 0});
}
int CBannerPanes::TopState() const {
  return m_pImpl->m_nTopState;
}
int CBannerPanes::BottomState() const {
  return m_pImpl->m_nBottomState;
}
QWidget* CBannerPanes::TopPane() const {
  return m_pImpl->m_pTopPlace.data();
}
QWidget* CBannerPanes::BottomPane() const {
  return m_pImpl->m_pBottomPlace.data();
}
