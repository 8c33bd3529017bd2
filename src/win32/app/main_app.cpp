#include "win32/app/main_app.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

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
  gbw::CMainApp app;
  return app.InitInstance();
}
