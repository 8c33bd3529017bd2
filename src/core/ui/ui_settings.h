#pragma once

#include <span>

#include "core/settings/ini_key_table.h"
#include "core/ui/ui_text.h"

namespace gb {

// The user interface's own settings, section "UI" of the INI file.
struct CUiSettings {
  int m_nLanguage = kLanguageSystem; // an ELanguageChoice: system, Chinese or English
};

// The section's keys in the order a new file lists them.
[[nodiscard]] std::span<const CIniIntKey<CUiSettings>> UiIniKeys() noexcept;

// The panel menu's language commands, one per choice in ELanguageChoice
// order (multiples of 16: the system menu keeps the low four bits).
inline constexpr unsigned kLanguageCommandFirst = 2608;
inline constexpr int kLanguageChoiceCount = 3;
[[nodiscard]] constexpr unsigned LanguageCommandId(int nChoice) noexcept {
  return kLanguageCommandFirst + 16u * static_cast<unsigned>(nChoice);
}
// The choice a command id stands for, or -1 for any other command.
[[nodiscard]] constexpr int LanguageChoiceOfCommand(unsigned nId) noexcept {
  for (int n = 0; n < kLanguageChoiceCount; ++n) {
    if ((nId & 0xFFF0u) == LanguageCommandId(n)) {
      return n;
    }
  }
  return -1;
}

} // namespace gb
