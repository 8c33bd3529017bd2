#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <string>

#include "core/profiles/wall_profiles.h"

// The boxes of the panel's 配置方案 menu: the name asked for 保存为方案...
// and 重命名..., the messages, and the 管理方案 box, which lists every
// saved profile and loads, renames, deletes, imports and exports them. What
// each does to the files is gb's profile store (core/profiles); the panel
// only loads what is chosen.
struct CProfileHooks {
  std::string strFolder;                                      // the profile folder
  std::function<void(QWidget&)> place;                        // puts a box over the panel
  std::function<gb::EProfileResult(const std::string&)> load; // loads a profile by name
};

// Asks for a profile's name in a box over the panel; empty when cancelled.
[[nodiscard]] QString AskProfileName(QWidget* pParent, const CProfileHooks& hooks,
                                     const char* szTitle, const QString& strInitial);
// Tells the result of a profile command (nothing for kDone).
void TellProfileResult(QWidget* pParent, const CProfileHooks& hooks, gb::EProfileResult result,
                       const std::string& strName);
// 保存为方案...: asks for the name (and, for a name in use, whether to
// replace that profile) and saves the settings under it.
void SaveProfileAs(QWidget* pParent, const CProfileHooks& hooks, const gb::CLedSettings& settings);

class CDlgProfiles : public QDialog {
  Q_OBJECT
public:
  CDlgProfiles(QWidget* pParent, CProfileHooks hooks);

private:
  void Refill(const std::string& strSelect);
  [[nodiscard]] std::string Selected() const;
  void OnLoad();
  void OnRename();
  void OnDelete();
  void OnImport();
  void OnExport();
  void UpdateButtons();

  CProfileHooks m_hooks;
  QListWidget m_list;
  QPushButton m_btnLoad;
  QPushButton m_btnRename;
  QPushButton m_btnDelete;
  QPushButton m_btnImport;
  QPushButton m_btnExport;
  QPushButton m_btnClose;
};
