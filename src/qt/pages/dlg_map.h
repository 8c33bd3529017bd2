#pragma once

#include <string>

#include "core/pages/map_model.h"
#include "qt/pages/dlg_test_page.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class CColorSwatch;

// The wiring map page (tab "接线检查"): the chain order and the port
// capacity of the wall, drawn on the wall as a map of every cabinet's port
// and place, and the walk test that lights the cabinets (or modules) one
// at a time in chain order. Every rule is the core's (map_model.h); the
// page binds the controls to the settings' "Map" record.
class CDlgMap : public CDlgTestPage {
  Q_OBJECT
public:
  explicit CDlgMap(QWidget* pParent = nullptr);

  void Render() override;
  void Tick() override;

  void OnOrderChanged(int nIndex);
  void OnPortModeClicked();
  void OnChangePortBoxes();
  void OnChangePortPixels();
  void OnChangeRateOrDepth();
  void OnCapacityFromRate();
  void OnChangeWalkInterval();
  void OnWalkUnitClicked();
  void OnWalkColor();

  // The walk's commands, as the buttons run them (also for keys and the
  // remote control): start or pause, one unit back or on, back to the map.
  void WalkStartPause();
  void WalkPrev();
  void WalkNext();
  void WalkStop();
  [[nodiscard]] const gb::CMapWalk& Walk() const noexcept { return m_walk; }
  // The lit unit's label as the panel shows it after "当前："; empty while
  // the map shows.
  [[nodiscard]] std::string WalkLabel() const;
  int Retranslate() override;
  // Space and the arrows: the walk's keys (core/app/panel_keys.h).
  [[nodiscard]] gb::EPageKind KeyKind() const noexcept override { return gb::EPageKind::kWalk; }
  // The plan the last Render drew.
  [[nodiscard]] const gb::CPortPlan& Plan() const noexcept { return m_plan; }

protected:
  void BuildControls(const gb::DialogBaseUnits& base) override;
  void OnInitDialog() override;

public:
  // Shown or hidden as its tab is selected or left: the tip's fourth line
  // comes and goes with it (also while the panel itself is not on screen).
  void setVisible(bool bVisible) override;

private:
  // The plan for the settings and window now, and the panel's texts.
  void UpdatePlan();
  void UpdateWalkTexts();
  [[nodiscard]] int WalkUnits() const;

  gb::CMapWalk m_walk;
  gb::CPortPlan m_plan;
  QComboBox* m_pOrder = nullptr;
  QLabel* m_pOrderIcon = nullptr;
  QLabel* m_pSummary = nullptr;
  QLabel* m_pLit = nullptr;
  QAbstractButton* m_pStart = nullptr;
  CColorSwatch* m_pWalkSwatch = nullptr;
};
