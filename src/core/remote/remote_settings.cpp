#include "core/remote/remote_settings.h"

namespace gb {

namespace {
using R = CRemoteSettings;
constexpr CIniIntKey<CRemoteSettings> kRemoteKeys[] = {
    {"Remote", "Enabled", &R::m_bEnabled, 0, 0, 1, 0},
    {"Remote", "Port", &R::m_nPort, 8642, 1024, 65535, 8642},
    {"Remote", "LoopbackOnly", &R::m_bLoopbackOnly, 0, 0, 1, 0},
};
} // namespace

std::span<const CIniIntKey<CRemoteSettings>> RemoteIniKeys() noexcept {
  return kRemoteKeys;
}

} // namespace gb
