#include "core/app/panel_keys.h"

namespace gb {

namespace {

constexpr unsigned kCtrlShift = kKeyCtrl | kKeyShift;

// In the order the help box lists them. A key that means different things
// on different pages has one row per page.
constexpr CPanelKeyRow kRows[] = {
    {EPanelKey::kTab, kKeyCtrl, EPageKind::kOther, false, EKeyAction::kNextTab, "Ctrl+Tab",
     "下一个标签页"},
    {EPanelKey::kTab, kCtrlShift, EPageKind::kOther, false, EKeyAction::kPrevTab, "Ctrl+Shift+Tab",
     "上一个标签页"},
    {EPanelKey::kPageDown, kKeyCtrl, EPageKind::kOther, false, EKeyAction::kNextTab, "Ctrl+PgDn",
     "下一个标签页"},
    {EPanelKey::kPageUp, kKeyCtrl, EPageKind::kOther, false, EKeyAction::kPrevTab, "Ctrl+PgUp",
     "上一个标签页"},
    {EPanelKey::kF1, 0, EPageKind::kOther, false, EKeyAction::kShowKeys, "F1", "显示本键盘说明"},
    {EPanelKey::kPlus, 0, EPageKind::kGray, true, EKeyAction::kGrayUp, "+",
     "灰度测试：灰度级别加一"},
    {EPanelKey::kMinus, 0, EPageKind::kGray, true, EKeyAction::kGrayDown, "-",
     "灰度测试：灰度级别减一"},
    {EPanelKey::kSpace, 0, EPageKind::kLines, true, EKeyAction::kLinesPause, "空格",
     "线条测试：暂停/继续走动"},
    {EPanelKey::kSpace, 0, EPageKind::kWalk, true, EKeyAction::kWalkStartPause, "空格",
     "接线检查：开始/暂停/继续走位"},
    {EPanelKey::kLeft, 0, EPageKind::kWalk, true, EKeyAction::kWalkPrev, "←",
     "接线检查：走位上一个"},
    {EPanelKey::kRight, 0, EPageKind::kWalk, true, EKeyAction::kWalkNext, "→",
     "接线检查：走位下一个"},
};

} // namespace

std::span<const CPanelKeyRow> PanelKeyRows() noexcept {
  return kRows;
}

EKeyAction DecidePanelKey(EPanelKey key, unsigned nModifiers, EPageKind page, bool bEditHasFocus,
                          bool bArrowsHaveUse) noexcept {
  for (const CPanelKeyRow& row : kRows) {
    if (row.key != key || row.nModifiers != nModifiers)
      continue;
    if (row.page != EPageKind::kOther && row.page != page)
      continue;
    if (row.bPageKey && bEditHasFocus)
      return EKeyAction::kNone;
    if (row.bPageKey && bArrowsHaveUse && (key == EPanelKey::kLeft || key == EPanelKey::kRight))
      return EKeyAction::kNone;
    return row.action;
  }
  return EKeyAction::kNone;
}

std::string PanelKeysHelpText(ELanguage language) {
  std::string text;
  for (const CPanelKeyRow& row : kRows) {
    text += UiText(row.szKeyText, language);
    text += '\t';
    text += UiText(row.szDescription, language);
    text += '\n';
  }
  text += "Esc\t";
  text += UiText("关闭面板并保存设置", language);
  text += '\n';
  text += UiText(
      "（页面上的按键只在没有编辑框取得焦点时有效；标签页、单选按钮或列表取得焦点时，←→仍归它们）",
      language);
  return text;
}

} // namespace gb
