#pragma once

#include <string>
#include <vector>

#include "core/settings/led_settings.h"

namespace gb {

// What the state document tells beyond the settings record: the shell's
// view of the panel.
struct CRemoteView {
  int nTab = 0;      // the active tab's index
  int nTabCount = 0; // how many tabs the panel has
  int nLineType = 0; // the lines page's type, an index of LineTypeNames()
  bool bLinesPaused = false;
  std::vector<std::string> tabNames; // the tabs' labels in index order
};

// The state document: {"tab", "tabCount", "tabs" (the labels), "window": {"left", "top",
// "right", "bottom"} (physical pixels, right and bottom one past the
// window), "lines": {"type", "paused"}, then every INI section with its
// keys and values ("Module": {"ModuleHeight": 16, ...}, ...)}.
[[nodiscard]] std::string BuildStateDocument(const CLedSettings& settings, const CRemoteView& view);

} // namespace gb
