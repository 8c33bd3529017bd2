#include "qt/app/main_app.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include "qt/app/dlg_main.h"
#include "qt/banner/banner_panes.h"

namespace {

int g_signalPipe[2] = {-1, -1};

// The running panel's settings, from the start of the event loop to its end.
gb::CLedSettings* g_pRunningSettings = nullptr;

extern "C" void OnTerminationSignal(int) {
  const int nErrno = errno;
  const char c = 1;
  // Only an async-signal-safe write here; the event loop does the rest. The
  // pipe does not block: a flood of signals finds it full and is dropped,
  // one byte in it is enough.
  [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &c, 1);
  errno = nErrno;
}

// A write to a connection whose other end has gone (the X server killed a
// moment before the event thread saw it, a remote client that hung up)
// must fail with EPIPE, not end the program on the spot without saving.
// A handler, not SIG_IGN: programs this one starts get the default back.
extern "C" void OnBrokenPipe(int) {}

// The platform plugin ends the process with exit() when the display
// connection breaks (the X server went away): the panel can no longer close
// itself, but its settings can still be written.
extern "C" void SaveOnExit() {
  if (g_pRunningSettings) {
    g_pRunningSettings->Save();
  }
}

} // namespace

bool CGuardedApplication::notify(QObject* pReceiver, QEvent* pEvent) {
  try {
    return QApplication::notify(pReceiver, pEvent);
  } catch (...) {
    return false;
  }
}

void CMainApp::PreparePlatform() {
  // One pattern pixel is one physical screen pixel, at any desktop scale:
  // the switch alone does not stop the explicit factors, so clear them too.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  unsetenv("QT_SCALE_FACTOR");
  unsetenv("QT_SCREEN_SCALE_FACTORS");
  unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  // Placing a window at screen coordinates needs X11 (XWayland under
  // Wayland), unless the user chose a platform explicitly.
  const char* szPlatform = std::getenv("QT_QPA_PLATFORM");
  const char* szDisplay = std::getenv("DISPLAY");
  if ((szPlatform == nullptr || *szPlatform == '\0') && szDisplay && *szDisplay) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  PrepareBannerEngine();
}

namespace {
QTranslator* g_pQtTranslator = nullptr; // the loaded Chinese translations, or null
bool g_bQtTranslatorInstalled = false;
} // namespace

void CMainApp::LoadTranslations() {
  auto* pTranslator = new QTranslator(qApp); // lives as long as the application
  const QLocale language(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
  if (pTranslator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(pTranslator);
    g_pQtTranslator = pTranslator;
    g_bQtTranslatorInstalled = true;
  }
}

void CMainApp::UseTranslations(bool bChinese) {
  if (g_pQtTranslator == nullptr || bChinese == g_bQtTranslatorInstalled) {
    return;
  }
  if (bChinese) {
    QCoreApplication::installTranslator(g_pQtTranslator);
  } else {
    QCoreApplication::removeTranslator(g_pQtTranslator);
  }
  g_bQtTranslatorInstalled = bChinese;
}

int CMainApp::Run() {
  CDlgMain dlg;
  QObject::connect(&dlg, &QDialog::finished, qApp, &QCoreApplication::quit);

  struct sigaction brokenPipe {};
  brokenPipe.sa_handler = OnBrokenPipe;
  sigemptyset(&brokenPipe.sa_mask);
  brokenPipe.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &brokenPipe, nullptr);

  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    auto* pNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &dlg);
    QObject::connect(pNotifier, &QSocketNotifier::activated, &dlg, [&dlg] {
      char c = 0;
      [[maybe_unused]] const ssize_t n = read(g_signalPipe[0], &c, 1);
      dlg.reject(); // ends as the close box does: the settings are saved
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
      sigaction(nSignal, &action, nullptr);
    }
  }

  dlg.Run();
  // Once the panel has closed it has saved; an exit() after that has
  // nothing more to write.
  QObject::connect(&dlg, &QDialog::finished, [] { g_pRunningSettings = nullptr; });
  g_pRunningSettings = &dlg.Settings();
  static const bool bAtExit = std::atexit(SaveOnExit) == 0;
  static_cast<void>(bAtExit);
  const int nResult = QApplication::exec();
  g_pRunningSettings = nullptr;
  return nResult;
}
