#include "core/banner/banner_settings.h"

namespace gb {

namespace {
using B = CBannerSettings;
constexpr CIniIntKey<CBannerSettings> kBannerKeys[] = {
    {"Banner", "Remote", &B::m_bRemote, 1, 0, 1, 1},
};
} // namespace

std::span<const CIniIntKey<CBannerSettings>> BannerIniKeys() noexcept {
  return kBannerKeys;
}

} // namespace gb
