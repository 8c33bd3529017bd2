#pragma once

// The 更多图案 page (the last tab, dialog 160): solid colours at one click,
// checkerboard, colour bars, crosshatch, gray wedges, pixel check and the
// moving bar, and the aging run over any pattern of any tab. The rules live
// in the core (patterns_model, more_page_state); the page binds controls.

#include "core/pages/more_page_state.h"
#include "win32/app/dlg_test_page.h"

namespace gbw {

class CDlgMore : public CDlgTestPage {
public:
  explicit CDlgMore(CWnd* pParent = nullptr) noexcept;

  void Render() override;
  void Tick() override;

  // Shows catalog pattern nPattern if it is one of this tab's (the way a
  // command from outside the panel selects one); false otherwise.
  bool SelectPattern(int nPattern);
  // Starts or stops the aging run, as its button does.
  void ToggleAging() { OnAgingClicked(0, 0); }
  // Ends a run (the program is closing); the log gets its last line.
  void StopAging();
  // The panel chose a tab: this page's (its pattern starts at its first
  // frame) or another (its pattern takes the screen, so a run ends).
  void OnTabChanged(bool bThisPage);
  int Retranslate() override;
  [[nodiscard]] const gb::CMorePageState& State() const noexcept { return m_state; }

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnSolidClicked(WPARAM, LPARAM);
  LRESULT OnCustomColor(WPARAM, LPARAM);
  LRESULT OnKindChanged(WPARAM, LPARAM);
  LRESULT OnChoiceChanged(WPARAM, LPARAM);
  LRESULT OnNumberChanged(WPARAM, LPARAM);
  LRESULT OnAgingClicked(WPARAM, LPARAM);
  LRESULT OnAgingSetup(WPARAM, LPARAM);
  void ShowControls();
  void ShowStatus();
  static const CMsgEntry<CDlgMore> s_messageMap[];

  gb::CMorePageState m_state;
  std::string m_strShownStatus;
};

} // namespace gbw
