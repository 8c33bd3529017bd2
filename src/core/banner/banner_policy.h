#pragma once

// What a banner pane may load and what it hands on. The pane shows only the
// program's own res: pages and web pages; a new window that the user opened
// with a click goes to the system's browser, and only when it is a web
// address; a new window that a page opens by itself (a pop-up) is refused.

#include <string_view>

namespace gb {

struct CBannerScheme {
  std::string_view scheme;
  bool bPaneNavigation = false; // the pane (or a frame in it) may show it
  bool bSubresource = false;    // a page in the pane may load it
  bool bSystemBrowser = false;  // may be handed to the system's browser
};

inline constexpr CBannerScheme kBannerSchemes[] = {
    {"res", true, true, false},   {"http", true, true, true},   {"https", true, true, true},
    {"data", false, true, false}, {"blob", false, true, false},
};

enum class BannerNewWindow {
  kRefuse,
  kOpenInSystemBrowser, // the pane keeps its page
};

// Schemes as they come from a parsed URL are lower case; anything else or
// any scheme not in the table is refused.
[[nodiscard]] constexpr const CBannerScheme* FindBannerScheme(std::string_view scheme) noexcept {
  for (const CBannerScheme& s : kBannerSchemes) {
    if (s.scheme == scheme) {
      return &s;
    }
  }
  return nullptr;
}

[[nodiscard]] constexpr bool IsPaneNavigationAllowed(std::string_view scheme) noexcept {
  const CBannerScheme* s = FindBannerScheme(scheme);
  return s != nullptr && s->bPaneNavigation;
}

[[nodiscard]] constexpr bool IsSubresourceAllowed(std::string_view scheme) noexcept {
  const CBannerScheme* s = FindBannerScheme(scheme);
  return s != nullptr && s->bSubresource;
}

[[nodiscard]] constexpr BannerNewWindow NewWindowVerdict(bool bUserInitiated,
                                                         std::string_view scheme) noexcept {
  const CBannerScheme* s = FindBannerScheme(scheme);
  return (bUserInitiated && s != nullptr && s->bSystemBrowser)
             ? BannerNewWindow::kOpenInSystemBrowser
             : BannerNewWindow::kRefuse;
}

} // namespace gb
