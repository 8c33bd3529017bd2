#pragma once

// The navigation state machine of one banner pane. A pane first shows its
// built-in page; the first completed document asks the advert server for the
// remote page; a failure of that navigation sends the pane back to its
// built-in page for the rest of the run. The shell feeds the events and
// carries out the actions; this file only decides.

#include <span>

namespace gb {

// Navigation states (there is no state 2).
inline constexpr int kBannerStateBuiltIn = 0;  // built-in page requested, remote not tried
inline constexpr int kBannerStateRemote = 1;   // remote page requested
inline constexpr int kBannerStateFallback = 3; // remote failed, built-in page again for good

enum class BannerEvent {
  kDocumentComplete, // a document (top level or frame) finished loading
  kNavigateError,    // a navigation failed: no connection, DNS, HTTP error, timeout
  kRendererBusy,     // the page kept its renderer busy (see banner_load_meter.h)
  kRendererGone,     // the page's renderer crashed or was killed
};

enum class BannerNavigation {
  kNone,
  kRemote,   // the remote page of the pane on the advert server
  kFallback, // the built-in page by the fixed file name
};

// What a pane does for one event: style its document first (when bStyle),
// then request the navigation. The state is set before the navigation is
// requested, since the request may report back at once.
struct CBannerStep {
  bool bStyle = false;
  BannerNavigation navigate = BannerNavigation::kNone;
  int nNextState = kBannerStateBuiltIn;
  friend constexpr bool operator==(const CBannerStep&, const CBannerStep&) = default;
};

struct CBannerTransition {
  int nState = kBannerStateBuiltIn;
  BannerEvent event = BannerEvent::kDocumentComplete;
  CBannerStep step;
};

// Every state x event pair the pane knows; any pair not listed (an unknown
// state) does nothing and keeps the state.
inline constexpr CBannerTransition kBannerTransitions[] = {
    {kBannerStateBuiltIn,
     BannerEvent::kDocumentComplete,
     {true, BannerNavigation::kRemote, kBannerStateRemote}},
    {kBannerStateRemote,
     BannerEvent::kDocumentComplete,
     {true, BannerNavigation::kNone, kBannerStateRemote}},
    {kBannerStateFallback,
     BannerEvent::kDocumentComplete,
     {true, BannerNavigation::kNone, kBannerStateFallback}},
    {kBannerStateBuiltIn,
     BannerEvent::kNavigateError,
     {false, BannerNavigation::kNone, kBannerStateBuiltIn}},
    {kBannerStateRemote,
     BannerEvent::kNavigateError,
     {false, BannerNavigation::kFallback, kBannerStateFallback}},
    {kBannerStateFallback,
     BannerEvent::kNavigateError,
     {false, BannerNavigation::kNone, kBannerStateFallback}},
    // A busy page is replaced by the built-in page for the rest of the run.
    {kBannerStateBuiltIn,
     BannerEvent::kRendererBusy,
     {false, BannerNavigation::kFallback, kBannerStateFallback}},
    {kBannerStateRemote,
     BannerEvent::kRendererBusy,
     {false, BannerNavigation::kFallback, kBannerStateFallback}},
    {kBannerStateFallback,
     BannerEvent::kRendererBusy,
     {false, BannerNavigation::kFallback, kBannerStateFallback}},
    // A lost renderer leaves the pane blank: the built-in page comes back.
    // Before the remote try that page's completion still starts it; a
    // remote page that lost its renderer counts as failed.
    {kBannerStateBuiltIn,
     BannerEvent::kRendererGone,
     {false, BannerNavigation::kFallback, kBannerStateBuiltIn}},
    {kBannerStateRemote,
     BannerEvent::kRendererGone,
     {false, BannerNavigation::kFallback, kBannerStateFallback}},
    {kBannerStateFallback,
     BannerEvent::kRendererGone,
     {false, BannerNavigation::kFallback, kBannerStateFallback}},
};

[[nodiscard]] constexpr CBannerStep BannerStep(int nState, BannerEvent event) noexcept {
  for (const CBannerTransition& t : kBannerTransitions) {
    if (t.nState == nState && t.event == event) {
      return t.step;
    }
  }
  return CBannerStep{false, BannerNavigation::kNone, nState};
}

} // namespace gb
