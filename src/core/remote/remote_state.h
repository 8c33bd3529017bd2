#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/settings/led_settings.h"
#include "core/ui/ui_text.h"

namespace gb {

// What the state document tells beyond the settings record: the shell's
// view of the panel.
struct CRemoteView {
  int nTab = 0;      // the active tab's index
  int nTabCount = 0; // how many tabs the panel has
  int nLineType = 0; // the lines page's type, an index of LineTypeNames()
  bool bLinesPaused = false;
  std::vector<std::string> tabNames; // the tabs' labels in index order
  // The wiring map page's walk test: running or paused (active), the step
  // and the lit unit's label ("1-03"), empty while the map shows.
  bool bWalkActive = false;
  bool bWalkPaused = false;
  int nWalkStep = 0;
  std::string strWalkLabel;
  // The "更多图案" tab: the catalog index of its pattern, and whether an
  // aging run goes on.
  int nMorePattern = -1;
  bool bAging = false;
  // The panel's language: the labels come in it, as the panel shows them.
  ELanguage eLanguage = ELanguage::kChinese;
};

// The Chinese texts the phone page shows (res/remote/remote.html); the state
// document gives each in the panel's language.
[[nodiscard]] std::span<const char* const> RemotePageTexts() noexcept;

// The state document: {"tab", "tabCount", "tabs" (the labels), "window": {"left", "top",
// "right", "bottom"} (physical pixels, right and bottom one past the
// window), "lines": {"type", "paused"}, "walk": {"active", "paused", "step",
// "label"}, "more": {"pattern" (its catalog name), "aging", "choices" (the
// names patterns/select takes), "labels" (the panel's names of the same)}, then every INI section
// with its keys and values ("Module": {"ModuleHeight": 16, ...}, ..., "Map": {...}, "Remote":
// {...}, "Patterns": {...}, ...), "language" ("zh" or "en": the panel's), "texts" (every text of
// RemotePageTexts, Chinese, to the same in the panel's language)}.
[[nodiscard]] std::string BuildStateDocument(const CLedSettings& settings, const CRemoteView& view);

} // namespace gb
