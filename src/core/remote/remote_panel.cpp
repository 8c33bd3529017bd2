#include "core/remote/remote_panel.h"

namespace gb {

std::optional<CRemoteError> RunRemoteCommand(const CRemoteCommand& command, IRemotePanel& panel,
                                             ELanguage language) {
  const auto& v = command.nValue;
  const auto& p = command.bPresent;
  switch (command.id) {
  case ERemoteCommand::kTab:
    panel.SelectTab(v[0]);
    break;
  case ERemoteCommand::kGrayLevel:
    panel.SetGrayLevel(v[0]);
    break;
  case ERemoteCommand::kGrayStep:
    panel.StepGrayLevel(v[0]);
    break;
  case ERemoteCommand::kGrayChannels:
    panel.SetGrayChannels(p[0] ? v[0] : -1, p[1] ? v[1] : -1, p[2] ? v[2] : -1);
    break;
  case ERemoteCommand::kGrayAuto:
    panel.SetGrayAuto(v[0] != 0);
    break;
  case ERemoteCommand::kLinesType:
    panel.SetLineType(v[0]);
    break;
  case ERemoteCommand::kLinesPause:
    panel.SetLinesPaused(v[0] != 0);
    break;
  // The walk is for the wall to show: its tab comes forward first. Stopping
  // it leaves the tabs as they are.
  case ERemoteCommand::kWalkStartPause:
    panel.BringMapForward();
    panel.WalkStartPause();
    break;
  case ERemoteCommand::kWalkPrev:
    panel.BringMapForward();
    panel.WalkPrev();
    break;
  case ERemoteCommand::kWalkNext:
    panel.BringMapForward();
    panel.WalkNext();
    break;
  case ERemoteCommand::kWalkStop:
    panel.WalkStop();
    break;
  case ERemoteCommand::kMorePattern:
    // The pattern is for the wall to show, as the walk is.
    panel.BringMoreForward();
    panel.SelectMorePattern(v[0]);
    break;
  case ERemoteCommand::kMoreAging:
    // A run shows its patterns on the wall: its tab comes forward first
    // (leaving that tab ends a run, as on the panel). The button is pressed
    // only when the run is not already as asked.
    if (v[0] != 0) {
      panel.BringMoreForward();
    }
    if ((v[0] != 0) != panel.IsAgingRunning()) {
      panel.ToggleAging();
    }
    break;
  case ERemoteCommand::kProfileLoad:
    if (!panel.LoadProfile(command.strText)) {
      return CRemoteError{404, "no_profile",
                          UiFormat(language,
                                   "没有名为“%s”的可读方案（GET /api/v1/profiles 列出全部方案）",
                                   command.strText.c_str())};
    }
    break;
  }
  return std::nullopt;
}

} // namespace gb
