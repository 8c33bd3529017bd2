#pragma once

// The boxes of the panel's 配置方案 menu: the name asked for 保存为方案...
// and 重命名... (dialog 181), the messages, and 管理方案 (dialog 180),
// which lists every saved profile and loads, renames, deletes, imports and
// exports them. What each does to the files is the core's profile store
// (core/profiles/wall_profiles.h); the panel only loads what is chosen.

#include <functional>
#include <string>

#include "core/profiles/wall_profiles.h"
#include "core/settings/led_settings.h"
#include "win32/base/dialog.h"

namespace gbw {

struct CProfileHooks {
  std::string strFolder;                                      // the profile folder
  std::function<gb::EProfileResult(const std::string&)> load; // loads a profile by name
};

// Asks for a profile's name (szTitle: the box's caption, a table text);
// empty when cancelled.
[[nodiscard]] std::string AskProfileName(CWnd* pOwner, const char* szTitle,
                                         const std::string& strInitial);
// Tells the result of a profile command (nothing for kDone).
void TellProfileResult(HWND hOwner, gb::EProfileResult result, const std::string& strName);
// 保存为方案...: asks for the name (and, for a name in use, whether to
// replace that profile) and saves the settings under it.
void SaveProfileAs(CWnd* pOwner, const CProfileHooks& hooks, const gb::CLedSettings& settings);

class CDlgProfiles : public CDialog {
public:
  CDlgProfiles(CWnd* pParent, CProfileHooks hooks) noexcept;

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnLoad(WPARAM, LPARAM);
  LRESULT OnRename(WPARAM, LPARAM);
  LRESULT OnDelete(WPARAM, LPARAM);
  LRESULT OnImport(WPARAM, LPARAM);
  LRESULT OnExport(WPARAM, LPARAM);
  LRESULT OnListChange(WPARAM, LPARAM);
  static const CMsgEntry<CDlgProfiles> s_messageMap[];

  void Refill(const std::string& strSelect);
  [[nodiscard]] std::string Selected() const;
  void UpdateButtons();

  CProfileHooks m_hooks;
};

} // namespace gbw
