#include "qt/app/main_app.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include "qt/app/dlg_main.h"
#include "qt/banner/banner_panes.h"

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  const char c = 1;
  // Only an async-signal-safe write here; the event loop does the rest.
  [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &c, 1);
}

} // namespace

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

int CMainApp::Run() {
  CDlgMain dlg;
  QObject::connect(&dlg, &QDialog::finished, qApp, &QCoreApplication::quit);

  if (pipe(g_signalPipe) == 0) {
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
  return QApplication::exec();
}
