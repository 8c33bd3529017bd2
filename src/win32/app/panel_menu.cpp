#include "win32/app/panel_menu.h"

#include <string>
#include <vector>

#include "core/profiles/wall_profiles.h"
#include "core/remote/remote_settings.h"
#include "core/settings/led_settings.h"
#include "core/ui/ui_settings.h"
#include "win32/base/ui_language.h"
#include "win32/base/wide_text.h"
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

// The language submenu, its items in the order of gb::ELanguageChoice.
constexpr const char* kLanguageMenu = "语言 / Language";
constexpr const char* kLanguageItems[gb::kLanguageChoiceCount] = {"跟随系统", "中文", "English"};

// The language submenu with the choice of the settings checked.
HMENU LanguageMenu() {
  HMENU hMenu = ::CreatePopupMenu();
  if (hMenu == nullptr) {
    return nullptr;
  }
  const gb::CLedSettings* pSettings = gb::GetSettings();
  const int nChoice = pSettings ? pSettings->m_ui.m_nLanguage : gb::kLanguageSystem;
  for (int n = 0; n < gb::kLanguageChoiceCount; ++n) {
    ::AppendMenuW(hMenu, MF_STRING | (n == nChoice ? MF_CHECKED : MF_UNCHECKED),
                  gb::LanguageCommandId(n), UiWString(kLanguageItems[n]).c_str());
  }
  return hMenu;
}

// The 配置方案 submenu, filled (FillProfileMenu).
HMENU ProfileMenu() {
  HMENU hMenu = ::CreatePopupMenu();
  if (hMenu != nullptr) {
    FillProfileMenu(hMenu);
  }
  return hMenu;
}

} // namespace

void FillProfileMenu(HMENU hMenu) {
  while (::GetMenuItemCount(hMenu) > 0) {
    ::DeleteMenu(hMenu, 0, MF_BYPOSITION);
  }
  ::AppendMenuW(hMenu, MF_STRING, gb::kProfileSaveCommandId,
                UiWString(gb::kProfileSaveText).c_str());
  ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
  const gb::CLedSettings* pSettings = gb::GetSettings();
  const std::vector<gb::CProfileEntry> profiles =
      gb::ListProfiles(pSettings != nullptr ? gb::ProfileFolderOf(pSettings->m_szIniPath) : "");
  for (int i = 0; i < static_cast<int>(profiles.size()) && i < gb::kMaxProfileMenuItems; ++i) {
    // A name is shown as typed: an '&' in it marks no shortcut.
    std::wstring text = Widen(profiles[static_cast<std::size_t>(i)].strName);
    for (std::size_t n = text.find(L'&'); n != std::wstring::npos; n = text.find(L'&', n + 2)) {
      text.insert(n, 1, L'&');
    }
    ::AppendMenuW(hMenu, MF_STRING, gb::ProfileLoadCommandId(i), text.c_str());
  }
  if (profiles.empty()) {
    ::AppendMenuW(hMenu, MF_STRING | MF_GRAYED, 0, UiWString(gb::kProfileNoneText).c_str());
  }
  ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(hMenu, MF_STRING, gb::kProfileManageCommandId,
                UiWString(gb::kProfileManageText).c_str());
}

void AppendProfileSubmenu(HMENU hMenu) {
  if (HMENU hProfiles = ProfileMenu()) {
    ::AppendMenuW(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hProfiles),
                  UiWString(gb::kProfileMenuText).c_str());
  }
}

bool IsProfileMenu(HMENU hMenu) {
  return hMenu != nullptr && ::GetMenuItemCount(hMenu) > 0 &&
         ::GetMenuItemID(hMenu, 0) == gb::kProfileSaveCommandId;
}

namespace {

// Appends, after a separator when bSeparator, the language submenu and then
// the commands whose texts load (each in the language shown), so that the
// About command stays the menu's last item; returns how many went in.
int AppendCommands(HMENU hMenu, bool bSeparator) {
  int nAdded = 0;
  if (HMENU hLanguage = LanguageMenu()) {
    if (bSeparator) {
      ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    }
    ::AppendMenuW(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hLanguage),
                  UiWString(kLanguageMenu).c_str());
    ++nAdded;
  }
  for (const CPanelCommand& command : kPanelCommands) {
    wchar_t szText[64] = {};
    if (::LoadStringW(::GetModuleHandleW(nullptr), command.nTextId, szText, 64) <= 0) {
      continue;
    }
    if (nAdded == 0 && bSeparator) {
      ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
    }
    const std::string text = Narrow(szText);
    ::AppendMenuW(hMenu, MF_STRING, command.nId, UiWString(text.c_str()).c_str());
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
