/*
 * Lets the user save the current settings as a named profile and manage the saved ones in a list
 * dialog: load, rename, delete, import and export. The profile work itself is done by gb::
 * functions on the folder in CProfileHooks, while loading goes through the hooks' load callback.
 * The dialog keeps no copy of the profiles: the list box holds their names, Selected() reads the
 * chosen one back, and the handlers that change the folder call Refill() afterwards. Outcomes are
 * reported through TellProfileResult().
 */
#include "win32/app/dlg_profiles.h"

#include <commdlg.h>

#include <vector>

#include "win32/base/ui_language.h"
#include "win32/base/wide_text.h"
#include "win32/res/resource.h"

namespace gbw {

namespace {

// szChinese is both the text looked up for the current language and a pattern whose one %s takes
// the name.
[[nodiscard]] std::wstring Format(const char* szChinese, const std::string& strName) {
  return Widen(gb::UiFormat(CurrentUiLanguage(), szChinese, strName.c_str()));
}

[[nodiscard]] std::string WindowText(HWND hWnd) {
  const int nLength = ::GetWindowTextLengthW(hWnd);
  // One place more than the length, for the terminator that GetWindowTextW writes; the resize
  // below drops it again. A 4-character text gets a buffer of 5 and ends at 4.
  std::wstring text(static_cast<std::size_t>(nLength) + 1, L'\0');
  ::GetWindowTextW(hWnd, text.data(), nLength + 1);
  text.resize(static_cast<std::size_t>(nLength));
  return Narrow(text);
}

[[nodiscard]] bool Confirm(HWND hOwner, const char* szTitle, const std::wstring& text) {
  // Cancel is the default button, so a stray Enter does not replace or delete a profile.
  return ::MessageBoxW(hOwner, text.c_str(), UiWString(szTitle).c_str(),
                       MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
}

// The name box: the caption given, the name typed.
class CDlgProfileName : public CDialog {
public:
  CDlgProfileName(CWnd* pParent, const char* szTitle, std::string strName) noexcept
      : CDialog(IDD_DLG_PROFILE_NAME, pParent), m_szTitle(szTitle), m_strName(std::move(strName)) {}
  [[nodiscard]] const std::string& Name() const noexcept { return m_strName; }

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetUiWindowText(m_hWnd, m_szTitle);
    ::SetWindowTextW(GetDlgItem(IDC_PROFILE_NAME), Widen(m_strName).c_str());
    ::SendMessageW(GetDlgItem(IDC_PROFILE_NAME), EM_SETSEL, 0, -1);
    ::SetFocus(GetDlgItem(IDC_PROFILE_NAME));
    return FALSE; // the focus is set
  }
  void OnOK() override {
    // Read before the base class ends the dialog, while the edit control still exists.
    m_strName = WindowText(GetDlgItem(IDC_PROFILE_NAME));
    CDialog::OnOK();
  }

private:
  // Only the pointer is kept, so the title must outlive the box; the callers here pass string
  // literals.
  const char* m_szTitle;
  // The suggested name on the way in, the typed one after OK. Cancel leaves the suggestion here,
  // so the caller must check DoModal's result before using it.
  std::string m_strName;
};

// A file name chosen in the system's box; empty when cancelled.
[[nodiscard]] std::string ChooseFile(HWND hOwner, bool bSave, const char* szTitle,
                                     const std::string& strSuggested) {
  // The filter is a label and a pattern, each ended by a null, with one more null closing the
  // list. The nulls are appended one by one because a literal holding them would be cut at the
  // first.
  std::wstring filter = UiWString("方案文件 (*.ini)");
  filter += L'\0';
  filter += L"*.ini";
  filter += L'\0';
  filter += L'\0';
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring suggested = Widen(strSuggested);
  // Copies at most 32767 characters, so the zero-filled buffer keeps its terminator even for an
  // overlong suggestion.
  suggested.copy(file.data(), std::min(suggested.size(), file.size() - 1));
  const std::wstring title = UiWString(szTitle);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hOwner;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = L"ini";
  // Saving asks before replacing an existing file, which is why OnExport has no question of its
  // own; opening accepts only a file that exists.
  ofn.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
              (bSave ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  const BOOL bChosen = bSave ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
  return bChosen ? Narrow(file.data()) : std::string();
}

} // namespace

std::string AskProfileName(CWnd* pOwner, const char* szTitle, const std::string& strInitial) {
  CDlgProfileName box(pOwner, szTitle, strInitial);
  // An empty result means cancelled or nothing typed; callers treat both as "do nothing".
  return box.DoModal() == IDOK ? box.Name() : std::string();
}

void TellProfileResult(HWND hOwner, gb::EProfileResult result, const std::string& strName) {
  // A result without a text, a null pointer here, shows no box, so callers can pass on every
  // result unchecked.
  if (const char* szText = gb::ProfileResultText(result)) {
    ::MessageBoxW(hOwner, Format(szText, strName).c_str(), UiWString(gb::kProfileMenuText).c_str(),
                  MB_OK | MB_ICONWARNING);
  }
}

void SaveProfileAs(CWnd* pOwner, const CProfileHooks& hooks, const gb::CLedSettings& settings) {
  const HWND hOwner = pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr;
  const std::string strTyped = AskProfileName(pOwner, "保存为方案", std::string());
  if (strTyped.empty()) {
    return;
  }
  const std::string strName = gb::NormalizeProfileName(strTyped);
  if (strName.empty()) {
    // Normalizing left nothing of the name, so the message quotes what was typed.
    TellProfileResult(hOwner, gb::EProfileResult::kBadName, strTyped);
    return;
  }
  for (const gb::CProfileEntry& entry : gb::ListProfiles(hooks.strFolder)) {
    // The question shows the stored spelling, which may differ from the typed one where
    // SameProfileName takes them as equal. Declining returns before anything is written.
    if (gb::SameProfileName(entry.strName, strName) &&
        !Confirm(hOwner, "保存为方案", Format("已有名为“%s”的方案，要替换它吗？", entry.strName))) {
      return;
    }
  }
  TellProfileResult(hOwner, gb::SaveProfile(hooks.strFolder, strName, settings), strName);
}

const CMsgEntry<CDlgProfiles> CDlgProfiles::s_messageMap[] = {
    CommandEntry(BN_CLICKED, IDC_PROFILE_LOAD, IDC_PROFILE_LOAD, &CDlgProfiles::OnLoad),
    CommandEntry(BN_CLICKED, IDC_PROFILE_RENAME, IDC_PROFILE_RENAME, &CDlgProfiles::OnRename),
    CommandEntry(BN_CLICKED, IDC_PROFILE_DELETE, IDC_PROFILE_DELETE, &CDlgProfiles::OnDelete),
    CommandEntry(BN_CLICKED, IDC_PROFILE_IMPORT, IDC_PROFILE_IMPORT, &CDlgProfiles::OnImport),
    CommandEntry(BN_CLICKED, IDC_PROFILE_EXPORT, IDC_PROFILE_EXPORT, &CDlgProfiles::OnExport),
    CommandEntry(LBN_SELCHANGE, IDC_PROFILE_LIST, IDC_PROFILE_LIST, &CDlgProfiles::OnListChange),
    CommandEntry(LBN_DBLCLK, IDC_PROFILE_LIST, IDC_PROFILE_LIST, &CDlgProfiles::OnLoad),
};

CDlgProfiles::CDlgProfiles(CWnd* pParent, CProfileHooks hooks) noexcept
    : CDialog(IDD_DLG_PROFILES, pParent), m_hooks(std::move(hooks)) {}

// The map is tried first; the base class sees only the messages it does not handle.
bool CDlgProfiles::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  return DispatchMap(this, s_messageMap, msg, wParam, lParam, lResult) ||
         CDialog::OnMessage(msg, wParam, lParam, lResult);
}

BOOL CDlgProfiles::OnInitDialog() {
  CDialog::OnInitDialog();
  Refill({});
  ::SetFocus(GetDlgItem(IDC_PROFILE_LIST));
  return FALSE; // the focus is set
}

// Rebuilds the list from the folder and selects strSelect, or the first row when no entry matches.
// With three profiles and a match on the third, nSelect ends at 2; with none, -1 clears the
// selection. nSelect counts entries in the order they are added, so the list box must keep that
// order.
void CDlgProfiles::Refill(const std::string& strSelect) {
  const HWND hList = GetDlgItem(IDC_PROFILE_LIST);
  ::SendMessageW(hList, LB_RESETCONTENT, 0, 0);
  int nSelect = 0;
  int nIndex = 0;
  for (const gb::CProfileEntry& entry : gb::ListProfiles(m_hooks.strFolder)) {
    ::SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry.strName).c_str()));
    if (gb::SameProfileName(entry.strName, strSelect)) {
      nSelect = nIndex;
    }
    ++nIndex;
  }
  ::SendMessageW(hList, LB_SETCURSEL, nIndex > 0 ? static_cast<WPARAM>(nSelect) : WPARAM(-1), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons must be updated here.
  UpdateButtons();
}

// Empty when no row is selected, which the handlers take as nothing to do.
std::string CDlgProfiles::Selected() const {
  const HWND hList = GetDlgItem(IDC_PROFILE_LIST);
  const LRESULT nSel = ::SendMessageW(hList, LB_GETCURSEL, 0, 0);
  if (nSel == LB_ERR) {
    return {};
  }
  const LRESULT nLength = ::SendMessageW(hList, LB_GETTEXTLEN, static_cast<WPARAM>(nSel), 0);
  if (nLength == LB_ERR) {
    return {};
  }
  std::wstring text(static_cast<std::size_t>(nLength) + 1, L'\0');
  ::SendMessageW(hList, LB_GETTEXT, static_cast<WPARAM>(nSel),
                 reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(nLength));
  return Narrow(text);
}

void CDlgProfiles::UpdateButtons() {
  const bool bAny = !Selected().empty();
  // Import is left out because it needs no selected profile.
  for (const int nId :
       {IDC_PROFILE_LOAD, IDC_PROFILE_RENAME, IDC_PROFILE_DELETE, IDC_PROFILE_EXPORT}) {
    ::EnableWindow(GetDlgItem(nId), bAny ? TRUE : FALSE);
  }
}

LRESULT CDlgProfiles::OnListChange(WPARAM, LPARAM) {
  UpdateButtons();
  return 0;
}

// Serves both the button and a double-click in the list. The dialog stays open afterwards, so
// another profile can be tried.
LRESULT CDlgProfiles::OnLoad(WPARAM, LPARAM) {
  const std::string strName = Selected();
  if (!strName.empty()) {
    TellProfileResult(m_hWnd, m_hooks.load(strName), strName);
  }
  return 0;
}

LRESULT CDlgProfiles::OnRename(WPARAM, LPARAM) {
  const std::string strOld = Selected();
  if (strOld.empty()) {
    return 0;
  }
  const std::string strTyped = AskProfileName(this, "重命名方案", strOld);
  if (strTyped.empty()) {
    return 0;
  }
  const std::string strNew = gb::NormalizeProfileName(strTyped);
  const gb::EProfileResult result = gb::RenameProfile(m_hooks.strFolder, strOld, strNew);
  // A name already taken or unusable is reported as typed, other results with the old name:
  // renaming A to an existing B names B.
  TellProfileResult(m_hWnd, result,
                    result == gb::EProfileResult::kExists || strNew.empty() ? strTyped : strOld);
  // Keeps the same profile selected, under its new name if the rename succeeded and its old one if
  // not.
  Refill(result == gb::EProfileResult::kDone ? strNew : strOld);
  return 0;
}

LRESULT CDlgProfiles::OnDelete(WPARAM, LPARAM) {
  const std::string strName = Selected();
  if (strName.empty() || !Confirm(m_hWnd, "删除", Format("确定删除方案“%s”吗？", strName))) {
    return 0;
  }
  // The focus goes to the list that changed (the button may go off with
  // the last profile).
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_PROFILE_LIST)),
                 TRUE);
  TellProfileResult(m_hWnd, gb::DeleteProfile(m_hooks.strFolder, strName), strName);
  Refill({});
  return 0;
}

LRESULT CDlgProfiles::OnImport(WPARAM, LPARAM) {
  const std::string strPath = ChooseFile(m_hWnd, false, "导入方案", std::string());
  if (strPath.empty()) {
    return 0;
  }
  std::string strName;
  const gb::EProfileResult result = gb::ImportProfile(m_hooks.strFolder, strPath, strName);
  TellProfileResult(m_hWnd, result, strPath);
  // strName is passed to ImportProfile to receive the profile's name; if it stays empty, the first
  // row is selected.
  Refill(strName);
  return 0;
}

LRESULT CDlgProfiles::OnExport(WPARAM, LPARAM) {
  const std::string strName = Selected();
  if (strName.empty()) {
    return 0;
  }
  const std::string strPath =
      ChooseFile(m_hWnd, true, "导出方案", gb::ProfileFileStem(strName) + ".ini");
  if (!strPath.empty()) {
    TellProfileResult(m_hWnd, gb::ExportProfile(m_hooks.strFolder, strName, strPath), strName);
  }
  return 0;
}

} // namespace gbw
