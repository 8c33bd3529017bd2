#include "win32/app/panel_menu.h"

#include "core/remote/remote_settings.h"
#include "win32/res/resource.h"

namespace gbw {

namespace {

struct CPanelCommand {
  UINT nId;     // the system command
  UINT nTextId; // its text in the string table
};

// In menu order. Other commands of the panel join here.
constexpr CPanelCommand kPanelCommands[] = {
    {gb::kRemoteCommandId, IDS_REMOTE}, // "远程控制..."
    {IDM_ABOUTBOX, IDS_ABOUTBOX},       // "关于本软件(&A)..."
};

// Appends the commands whose texts load, after a separator when bSeparator
// (only when there is a command); returns how many went in.
int AppendCommands(HMENU hMenu, bool bSeparator) {
  int nAdded = 0;
  for (const CPanelCommand& command : kPanelCommands) {
    wchar_t szText[64] = {};
    if (::LoadStringW(::GetModuleHandleW(nullptr), command.nTextId, szText, 64) <= 0) {
      continue;
    }
    if (nAdded == 0 && bSeparator) {
      ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    }
    ::AppendMenuW(hMenu, MF_STRING, command.nId, szText);
    ++nAdded;
  }
  return nAdded;
}

} // namespace

void AppendPanelCommands(HMENU hMenu) {
  AppendCommands(hMenu, true);
}

UINT TrackPanelMenu(HWND hPanel, POINT ptScreen, const std::function<void(HMENU)>& extra) {
  HMENU hMenu = ::CreatePopupMenu();
  if (hMenu == nullptr) {
    return 0;
  }
  UINT nCommand = 0;
  const int nAdded = AppendCommands(hMenu, false);
  if (extra) {
    extra(hMenu);
  }
  if (nAdded > 0 || extra) {
    nCommand = static_cast<UINT>(::TrackPopupMenu(
        hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY,
        ptScreen.x, ptScreen.y, 0, hPanel, nullptr));
  }
  ::DestroyMenu(hMenu);
  return nCommand;
}

} // namespace gbw
