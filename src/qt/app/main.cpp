#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>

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
  CGuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("glowbench"));
  QApplication::setQuitOnLastWindowClosed(false);
  CMainApp::LoadTranslations();
  CMainApp mainApp;
  return mainApp.Run();
}
