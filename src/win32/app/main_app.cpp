#include "win32/app/main_app.h"

#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "win32/app/command_console.h"
#include "win32/app/dlg_main.h"
#include "win32/banner/web_browser.h"

namespace gbw {

int CMainApp::InitInstance() {
  // OLE rather than bare COM: the hosted browser control needs OLE's
  // in-place activation and drag-and-drop services.
  ::OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_USEREX_CLASSES;
  ::InitCommonControlsEx(&icc);
  CWebBrowser::RegisterHostClass();
  {
    CDlgMain dlg;
    dlg.DoModal();
  }
  ::OleUninitialize();
  return FALSE;
}

} // namespace gbw

int WINAPI wWinMain(HINSTANCE /*hInstance*/, HINSTANCE /*hPrevInstance*/, PWSTR /*pszCmdLine*/,
                    int /*nCmdShow*/) {
  // Any argument makes the run the command line (as on Linux): the export,
  // the list and the usage, without a window.
  const std::vector<std::string> args = gbw::CommandArguments();
  if (!args.empty()) {
    return gbw::RunCommandLine(args, gbw::ECommandConsole::kParentOrNone);
  }
  gbw::CMainApp app;
  return app.InitInstance();
}
