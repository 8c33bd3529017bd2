#pragma once

// The wiring map page (tab "接线检查", dialog 150): chain order and port
// capacity of the wall, drawn on the wall as every cabinet's port and
// place, and the walk test that lights the cabinets (or modules) one at a
// time in chain order. The rules are the core's (map_model.h).

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "core/pages/map_model.h"
#include "win32/app/dlg_test_page.h"

namespace gbw {

class CDlgMap : public CDlgTestPage {
public:
  explicit CDlgMap(CWnd* pParent = nullptr) noexcept;
  ~CDlgMap() override;

  void Render() override;
  void Tick() override;

  // The walk's commands, as the buttons run them (also for keys and the
  // remote control): start or pause, one unit back or on, back to the map.
  void WalkStartPause();
  void WalkPrev();
  void WalkNext();
  void WalkStop();
  int Retranslate() override;
  [[nodiscard]] const gb::CMapWalk& Walk() const noexcept { return m_walk; }
  // The lit unit's label as the panel shows it after "当前："; empty while
  // the map shows.
  [[nodiscard]] std::string WalkLabel() const;
  // Space and the arrows: the walk's keys (core/app/panel_keys.h).
  [[nodiscard]] gb::EPageKind KeyKind() const noexcept override { return gb::EPageKind::kWalk; }

protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
  LRESULT OnOrderChanged(WPARAM, LPARAM);
  LRESULT OnPortModeClicked(WPARAM, LPARAM);
  LRESULT OnChangePortBoxes(WPARAM, LPARAM);
  LRESULT OnChangePortPixels(WPARAM, LPARAM);
  LRESULT OnChangeRateOrDepth(WPARAM, LPARAM);
  LRESULT OnCapacityFromRate(WPARAM, LPARAM);
  LRESULT OnChangeWalkInterval(WPARAM, LPARAM);
  LRESULT OnWalkUnitClicked(WPARAM, LPARAM);
  LRESULT OnWalkColor(WPARAM, LPARAM);
  LRESULT OnStartClicked(WPARAM, LPARAM);
  LRESULT OnPrevClicked(WPARAM, LPARAM);
  LRESULT OnNextClicked(WPARAM, LPARAM);
  LRESULT OnStopClicked(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  LRESULT OnShowWindow(WPARAM, LPARAM);
  static const CMsgEntry<CDlgMap> s_messageMap[];

  void ShowOrderIcon(int nOrder);
  void UpdatePlan();
  void UpdateWalkTexts();
  [[nodiscard]] int WalkUnits() const;
  [[nodiscard]] gb::DWORD NowMs() const;

  gb::CMapWalk m_walk;
  gb::CPortPlan m_plan;
  HBITMAP m_hOrderIcon = nullptr;    // the picture the icon control shows
  HIMAGELIST m_hOrderList = nullptr; // the list's small pictures
};

} // namespace gbw
