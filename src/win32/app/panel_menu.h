#pragma once

// The control panel's commands as menu items: appended to the system menu,
// and shown as the panel's context menu (a right click on its free area,
// the Menu key, Shift+F10). Both menus carry the same items from one table,
// so a command added there shows in both.

#include <windows.h>

#include <functional>

namespace gbw {

// Appends a separator and the panel's commands whose texts load. Commands
// here are system commands: ids are multiples of 16 below 0xF000 (the
// system uses the low four bits), and they reach the panel as WM_SYSCOMMAND.
void AppendPanelCommands(HMENU hMenu);

// The 配置方案 submenu's items as the profile folder holds them now:
// 保存为方案..., the saved profiles, 管理方案.... The panel fills it again
// each time it drops down.
void FillProfileMenu(HMENU hMenu);
// Appends the 配置方案 submenu (filled) as the menu's last item: in the
// context menu after the test windows' commands, in the system menu before
// them (after the system's own items), so that every other item keeps its
// place counted from either end.
void AppendProfileSubmenu(HMENU hMenu);
// Whether the menu is the 配置方案 submenu.
[[nodiscard]] bool IsProfileMenu(HMENU hMenu);

// The context menu at the screen point; the command chosen, or 0. extra,
// when given, appends more items after the table's (made as the menu opens).
[[nodiscard]] UINT TrackPanelMenu(HWND hPanel, POINT ptScreen,
                                  const std::function<void(HMENU)>& extra = {});

} // namespace gbw
