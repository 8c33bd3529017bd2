#include <QApplication>

#include "export/render_main.h"
#include "qt/app/main_app.h"

int main(int argc, char* argv[]) {
  // The export command runs before anything of Qt exists: no display needed.
  if (IsRenderInvocation(argc, argv)) {
    return RunRenderCommand(argc, argv, stdout, stderr);
  }
  CMainApp::PreparePlatform();
  CGuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("glowbench"));
  QApplication::setQuitOnLastWindowClosed(false);
  CMainApp::LoadTranslations();
  CMainApp mainApp;
  return mainApp.Run();
}
