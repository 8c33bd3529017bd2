#include <QApplication>

#include "qt/app/main_app.h"

int main(int argc, char* argv[]) {
  CMainApp::PreparePlatform();
  CGuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("glowbench"));
  QApplication::setQuitOnLastWindowClosed(false);
  CMainApp::LoadTranslations();
  CMainApp mainApp;
  return mainApp.Run();
}
