#pragma once

#include <span>

#include "core/banner/banner_state.h"
#include "core/settings/ini_key_table.h"

namespace gb {

// The banner panes' settings, section "Banner" of the INI file.
struct CBannerSettings {
  // 1: after its built-in page a pane asks the banner server for its remote
  // page (as before the setting existed); 0: both panes keep their built-in
  // pages and the program never contacts the server.
  int m_bRemote = 1;
};

// The section's keys in the order a new file lists them.
[[nodiscard]] std::span<const CIniIntKey<CBannerSettings>> BannerIniKeys() noexcept;

// The state a pane starts in: the built-in page with the remote try still to
// come, or, with the remote pages off, the built-in page for good (the state
// that no event leaves for the remote page).
[[nodiscard]] constexpr int InitialBannerState(const CBannerSettings& settings) noexcept {
  return settings.m_bRemote != 0 ? kBannerStateBuiltIn : kBannerStateFallback;
}

} // namespace gb
