#pragma once

#include <QTimer>

#include "core/pages/more_page_state.h"
#include "qt/pages/dlg_test_page.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The "更多图案" page: solid colours at one click, checkerboard, colour bars,
// crosshatch, gray wedges, pixel check and the moving bar, each with its few
// settings, and the aging run over any pattern of any tab. Every rule lives
// in the core (patterns_model, more_page_state); the page binds controls.
class CDlgMore : public CDlgTestPage {
  Q_OBJECT
public:
  explicit CDlgMore(QWidget* pParent = nullptr);

  void Render() override;
  void Tick() override;

  // Shows catalog pattern nPattern if it is one of this tab's (the way a
  // command from outside the panel selects one); false otherwise.
  bool SelectPattern(int nPattern);
  // Starts or stops the aging run, as its button does.
  void OnAgingClicked();
  // Ends a run (the program is closing); the log gets its last line.
  void StopAging();
  // The panel chose a tab: this page's (its pattern starts at its first
  // frame) or another (its pattern takes the screen, so a run ends).
  void OnTabChanged(bool bThisPage);
  int Retranslate() override;
  [[nodiscard]] const gb::CMorePageState& State() const noexcept { return m_state; }

protected:
  void BuildControls(const gb::DialogBaseUnits& base) override;
  void OnInitDialog() override;

private:
  void OnSolidClicked(int nColor);
  void OnCustomColor();
  void OnKindChanged();
  void OnNumberChanged();
  void OnChoiceChanged();
  void OnAgingSetup();
  void ShowStatus();

  gb::CMorePageState m_state;
  QComboBox* m_pKind = nullptr;
  QComboBox* m_pPixelMode = nullptr;
  QComboBox* m_pCheckerCell = nullptr;
  QComboBox* m_pWedgeChannel = nullptr;
  QAbstractButton* m_pBars75 = nullptr;
  QAbstractButton* m_pAging = nullptr;
  QLabel* m_pStatus = nullptr;
  std::string m_strShownStatus;
};
