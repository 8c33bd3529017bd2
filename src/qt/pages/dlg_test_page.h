#pragma once

#include <QWidget>

#include "core/app/dialog_units.h"
#include "core/app/panel_keys.h"
#include "core/clock.h"
#include "core/types.h"

class CLedWnd;

// The contract between the control panel and its four pattern pages. The
// panel hands every page the test window before the page's controls exist,
// creates the page inside its tab control, and then drives it from its
// timer: Tick on every tick while the page is active, Render when the page
// or the test window asks for a new picture.
class CDlgTestPage : public QWidget {
  Q_OBJECT
public:
  explicit CDlgTestPage(int nTemplateId, QWidget* pParent = nullptr);

  void SetTestWindow(CLedWnd* pLedWnd) noexcept { m_pLedWnd = pLedWnd; }
  // The millisecond counter the page steps by (the panel's, or a test's).
  void SetClock(const gb::IClock* pClock) noexcept { m_pClock = pClock; }

  // Builds the page's controls from its template as a child of pParent and
  // runs its initialisation.
  void Create(QWidget* pParent);

  // Returns m_bDirty and clears it.
  gb::BOOL TakeDirty() noexcept;

  // Paints the complete pattern into the test window's back buffer and
  // presents it.
  virtual void Render() = 0;
  // The periodic step, on every timer tick while the page is active.
  virtual void Tick() = 0;
  // Which page keys apply here (see core/app/panel_keys.h).
  [[nodiscard]] virtual gb::EPageKind KeyKind() const noexcept { return gb::EPageKind::kOther; }
  // Shows the page's texts in the language shown now and fits its layout to
  // them; a page with texts of its own state (a button that says what it
  // will do) sets those too. Returns the right edge its controls reach.
  virtual int Retranslate();
  // Fills the controls from the settings again (after a wall profile was
  // loaded into them).
  void Refill() { OnInitDialog(); }

protected:
  // Creates the template's controls, in template order.
  virtual void BuildControls(const gb::DialogBaseUnits& base) = 0;
  // Fills the controls from the settings.
  virtual void OnInitDialog() = 0;

  [[nodiscard]] gb::DWORD NowMs() const;
  // Width and height of the test window's rectangle.
  [[nodiscard]] int WindowWidth() const;
  [[nodiscard]] int WindowHeight() const;

  CLedWnd* m_pLedWnd = nullptr;
  gb::BOOL m_bDirty = 0;
  gb::BOOL m_bInited = 0;

private:
  const gb::IClock* m_pClock = nullptr;
};
