#include "core/remote/remote_settings.h"

namespace gb {

namespace {
using R = CRemoteSettings;
constexpr CIniIntKey<CRemoteSettings> kRemoteKeys[] = {
    {"Remote", "Enabled", &R::m_bEnabled, 0, 0, 1, 0},
    {"Remote", "Port", &R::m_nPort, 8642, 1024, 65535, 8642},
    {"Remote", "LoopbackOnly", &R::m_bLoopbackOnly, 0, 0, 1, 0},
};
constexpr CIniIntKey<CRemoteSettings> kOscKeys[] = {
    {"Osc", "Enabled", &R::m_bOscEnabled, 0, 0, 1, 0},
    {"Osc", "Port", &R::m_nOscPort, 8643, 1024, 65535, 8643},
    {"Osc", "LoopbackOnly", &R::m_bOscLoopbackOnly, 0, 0, 1, 0},
};
} // namespace

std::span<const CIniIntKey<CRemoteSettings>> RemoteIniKeys() noexcept {
  return kRemoteKeys;
}

std::span<const CIniIntKey<CRemoteSettings>> OscIniKeys() noexcept {
  return kOscKeys;
}

} // namespace gb
