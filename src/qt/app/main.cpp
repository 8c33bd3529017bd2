#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>

#include <xcb/xcb.h>

#include "core/export/render_command.h"
#include "export/render_main.h"
#include "qt/app/main_app.h"
#include "qt/app/ui_language.h"

namespace {

// The options Qt itself reads from the command line (QGuiApplication's,
// the xcb platform's and QApplication's): they still reach Qt, and alone
// they open the windows as usual.
constexpr gb::CToolkitOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"qmljsdebugger", true},
    {"session", true},         {"display", true},
    {"geometry", true},        {"name", true},
    {"title", true},           {"visual", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

// Why the windows have no display to open on, or an empty string when they
// have one. Qt ends the process with an abort when its platform finds none;
// this is asked first, so the user gets a message and exit status 1. Only
// the X11 platform is tried here (the one the program chooses itself);
// another that the user names, or a display given to Qt with -display,
// is left to Qt.
std::string MissingDisplay(const std::vector<std::string_view>& args) {
  for (const std::string_view arg : args) {
    if (arg == "-display" || arg == "--display" || arg.starts_with("-display=") ||
        arg.starts_with("--display=")) {
      return "";
    }
  }
  const char* szPlatform = std::getenv("QT_QPA_PLATFORM");
  const char* szDisplay = std::getenv("DISPLAY");
  const char* szWayland = std::getenv("WAYLAND_DISPLAY");
  const bool bNamed = szPlatform != nullptr && *szPlatform != '\0';
  if (!bNamed) {
    return szWayland != nullptr && *szWayland != '\0'
               ? ""
               : "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  if (std::string_view(szPlatform).substr(0, 3) != "xcb") {
    return "";
  }
  xcb_connection_t* pConn = xcb_connect(nullptr, nullptr);
  const bool bFailed = xcb_connection_has_error(pConn) != 0;
  xcb_disconnect(pConn);
  if (!bFailed) {
    return "";
  }
  return szDisplay != nullptr && *szDisplay != '\0'
             ? std::string("cannot open the display \"") + szDisplay + "\""
             : "no display (DISPLAY is not set)";
}

} // namespace

int main(int argc, char* argv[]) {
  // The command line runs before anything of Qt exists: no display needed.
  const std::vector<std::string_view> all(argv + 1, argv + argc);
  const std::vector<std::string_view> own = gb::ProgramArguments(all, kQtOptions);
  if (gb::IsRenderCommandLine(own)) {
    CCommandContext context;
    context.system = SystemUiLanguage();
    std::string strOut;
    std::string strErr;
    int nStatus = RunRenderCommand(own, context, strOut, strErr);
    std::fwrite(strErr.data(), 1, strErr.size(), stderr);
    // Text that cannot be written in full (a closed pipe, a full disk) is
    // a failure of the command.
    if (std::fwrite(strOut.data(), 1, strOut.size(), stdout) != strOut.size() ||
        std::fflush(stdout) != 0) {
      nStatus = nStatus == 0 ? 1 : nStatus;
    }
    return nStatus;
  }
  CMainApp::PreparePlatform();
  const std::string strNoDisplay = MissingDisplay(all);
  if (!strNoDisplay.empty()) {
    std::fprintf(stderr,
                 "glowbench: %s: the windows need one; the command line (glowbench --help) "
                 "does not\n",
                 strNoDisplay.c_str());
    return 1;
  }
  CGuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("glowbench"));
  QApplication::setQuitOnLastWindowClosed(false);
  CMainApp::LoadTranslations();
  CMainApp mainApp;
  return mainApp.Run();
}
