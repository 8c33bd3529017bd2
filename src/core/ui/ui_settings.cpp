#include "core/ui/ui_settings.h"

namespace gb {

namespace {

constexpr CIniIntKey<CUiSettings> kUiKeys[] = {
    {"UI", "Language", &CUiSettings::m_nLanguage, kLanguageSystem, kLanguageSystem,
     kLanguageEnglish, kLanguageSystem},
};

} // namespace

std::span<const CIniIntKey<CUiSettings>> UiIniKeys() noexcept {
  return kUiKeys;
}

} // namespace gb
