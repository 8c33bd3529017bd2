#pragma once

// The control panel keeps its banner panes in a helper process of its own
// (the browser engine never runs in the program itself). These are the
// rules by which the panel watches that helper: it asks for an answer every
// kHelperPingMs; a helper that stays silent longer than its allowance is
// hung and is killed; a helper that ended (crash, kill, hang) is started
// again after a delay that doubles with every restart, up to a minute.

#include <cstdint>

namespace gb {

inline constexpr int kHelperPingMs = 1000;
// Silence allowed once the helper has answered, and before its first answer
// (the engine's start-up at its low priority on a small, busy machine).
// A hung helper only freezes the panes' pictures, so the allowance is
// generous: a slow helper must not be killed over and over.
inline constexpr int kHelperAnswerMs = 15000;
inline constexpr int kHelperFirstAnswerMs = 120000;
inline constexpr int kHelperFirstRestartMs = 1000;
inline constexpr int kHelperMaxRestartMs = 60000;

// Delay before the helper's start number nRestart (1 for the first restart).
[[nodiscard]] constexpr int HelperRestartDelayMs(int nRestart) noexcept {
  std::int64_t nDelay = kHelperFirstRestartMs;
  for (int i = 1; i < nRestart && nDelay < kHelperMaxRestartMs; ++i) {
    nDelay *= 2;
  }
  return nDelay < kHelperMaxRestartMs ? static_cast<int>(nDelay) : kHelperMaxRestartMs;
}

// True when a helper last heard of at nLastAnswerMs (or started at that
// time, bAnswered false) counts as hung at nNowMs.
[[nodiscard]] constexpr bool IsHelperHung(std::uint64_t nNowMs, std::uint64_t nLastAnswerMs,
                                          bool bAnswered) noexcept {
  const std::uint64_t nAllowed = bAnswered ? kHelperAnswerMs : kHelperFirstAnswerMs;
  return nNowMs > nLastAnswerMs && nNowMs - nLastAnswerMs > nAllowed;
}

} // namespace gb
