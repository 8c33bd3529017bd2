#pragma once

#include <functional>
#include <string>

#include <QString>

#include "core/types.h"

class QWidget;
class QLabel;
class QLineEdit;
class QAbstractButton;
class CUpDown;
class CColorSwatch;

// The helpers every page uses on its controls. A control is found by its
// id, which is its object name ("1001", ...).

// Sets an up-down control's range; with nStep > 0 every click and repeat
// moves the value by nStep, with nStep <= 0 the step is left alone.
void SetSpinRange(QWidget* pPage, int nId, int nLow, int nHigh, int nStep);
// 1 exactly when the button is checked.
[[nodiscard]] gb::BOOL IsChecked(QWidget* pPage, int nId);
void SetChecked(QWidget* pPage, int nId, gb::BOOL bFlag);
// The edit's text as UTF-8 (empty when there is no such edit).
[[nodiscard]] std::string GetDlgItemText(QWidget* pPage, int nId);
// The control's text read unsigned, returned when it lies in nLow..nHigh
// as a signed value, else nFallback.
[[nodiscard]] int GetDlgItemIntInRange(QWidget* pPage, int nId, int nLow, int nHigh, int nFallback);
// The colour chooser, modal to the owner's window only, opened on crInitial;
// the chosen colour on OK, else crInitial.
[[nodiscard]] gb::COLORREF PickColor(gb::COLORREF crInitial, QWidget* pOwner);

// The colour button's steps: choose (a cancelled chooser keeps the colour),
// store the choice in the setting, repaint the swatch. The caller then
// raises its page's redraw flag.
void ChooseSwatchColor(QWidget* pPage, gb::COLORREF& crSetting, CColorSwatch* pSwatch);

// The edit's text read as a signed number (0 when it does not read).
[[nodiscard]] int GetDlgItemIntSigned(QWidget* pPage, int nId);
// Writes a signed number into the edit. Like the platform's edit, it
// reports the change even when the text stays the same.
void SetDlgItemInt(QWidget* pPage, int nId, int nValue);

// Binds a number edit of the page to the core's field rule: once the edit
// loses the focus or gets Enter, it shows the value in use (inUse reads the
// setting its change handler writes), after the rule has set a number out of
// range to the nearest end of it on the tabs that do so. The rewritten text
// reaches the edit's change handler like any other change.
void ShowValueInUseWhenLeft(QWidget* pPage, int nId, std::function<int()> inUse);
// Orders the page's Tab stops by their places: top to bottom, left to right.
void OrderTabsByLayout(QWidget* pPage);

// Kinds of edit a template holds.
enum class EditStyle { kReadOnly, kDigitsOnly, kAnyText };

// Control makers: each places a control at its template rectangle (dialog
// units) and names it by its id.
struct ControlPlace {
  int x, y, cx, cy;
};
class CDialogCanvas {
public:
  CDialogCanvas(QWidget* pPage, int nCx, int nCy) : m_pPage(pPage), m_nCx(nCx), m_nCy(nCy) {}
  QLabel* Static(const char* szText, ControlPlace rc);
  QLineEdit* Edit(int nId, EditStyle style, ControlPlace rc);
  CUpDown* UpDown(int nId, QLineEdit* pBuddy, ControlPlace rc);
  QAbstractButton* CheckBox(int nId, const char* szText, ControlPlace rc);
  QAbstractButton* Radio(int nId, const char* szText, ControlPlace rc);
  QAbstractButton* Button(int nId, const char* szText, ControlPlace rc);
  CColorSwatch* Swatch(int nId, ControlPlace rc);

private:
  void Place(QWidget* pControl, int nId, ControlPlace rc) const;
  QWidget* m_pPage;
  int m_nCx;
  int m_nCy;
};
