#pragma once

#include <optional>
#include <string>

#include "core/remote/remote_command.h"
#include "core/ui/ui_text.h"

namespace gb {

// What the remote control's commands do to the control panel. Each shell's
// panel binds these to its pages; which tab a command brings forward and
// when the aging run is switched are decided once, in RunRemoteCommand.
class IRemotePanel {
public:
  virtual ~IRemotePanel() = default;

  // The tab at that index (0 = the module page).
  virtual void SelectTab(int nIndex) = 0;
  // The wiring map's / the "更多图案" tab, unless it is in front already.
  virtual void BringMapForward() = 0;
  virtual void BringMoreForward() = 0;

  virtual void SetGrayLevel(int nLevel) = 0;
  virtual void StepGrayLevel(int nDelta) = 0;
  // Each channel 0 or 1, or -1 for a channel left as it is.
  virtual void SetGrayChannels(int nRed, int nGreen, int nBlue) = 0;
  virtual void SetGrayAuto(bool bAuto) = 0;
  // An index into LineTypeNames().
  virtual void SetLineType(int nType) = 0;
  virtual void SetLinesPaused(bool bPaused) = 0;

  virtual void WalkStartPause() = 0;
  virtual void WalkPrev() = 0;
  virtual void WalkNext() = 0;
  virtual void WalkStop() = 0;

  // A catalog index of one of the "更多图案" tab's patterns.
  virtual void SelectMorePattern(int nPattern) = 0;
  [[nodiscard]] virtual bool IsAgingRunning() const = 0;
  // The aging run's start/stop button.
  virtual void ToggleAging() = 0;

  // Loads the saved wall profile of that name as the panel's menu does;
  // false when there is none or it cannot be read (nothing changed then).
  virtual bool LoadProfile(const std::string& strName) = 0;
};

// Carries out a parsed command on the panel. Returns the refusal of a
// command that could not be carried out (a profile that is not there or
// cannot be read: 404), nullopt when it was.
std::optional<CRemoteError> RunRemoteCommand(const CRemoteCommand& command, IRemotePanel& panel,
                                             ELanguage language);

} // namespace gb
