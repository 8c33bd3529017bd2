#pragma once

#include <span>

#include "core/settings/ini_key_table.h"

namespace gb {

// The remote control's settings, section "Remote" of the INI file. The
// access token is not among them: it lives in a file of its own (see
// remote_token.h) and never in the INI file.
struct CRemoteSettings {
  int m_bEnabled = 0;      // the server runs (and starts with the program)
  int m_nPort = 8642;      // TCP port
  int m_bLoopbackOnly = 0; // listen on 127.0.0.1 only instead of every interface
  // The same commands over OSC (UDP), section "Osc" (see OscIniKeys).
  int m_bOscEnabled = 0;      // the OSC server runs with the HTTP server
  int m_nOscPort = 8643;      // UDP port
  int m_bOscLoopbackOnly = 0; // listen on 127.0.0.1 only
};

// The section's keys in the order a new file lists them.
[[nodiscard]] std::span<const CIniIntKey<CRemoteSettings>> RemoteIniKeys() noexcept;
// Section "Osc": Enabled, Port, LoopbackOnly, the same rules as "Remote".
[[nodiscard]] std::span<const CIniIntKey<CRemoteSettings>> OscIniKeys() noexcept;

} // namespace gb

namespace gb {

// The panel's system command "远程控制..." (a multiple of 16: the system
// menu keeps the low four bits for itself).
inline constexpr unsigned kRemoteCommandId = 2304;
[[nodiscard]] constexpr bool IsRemoteCommand(unsigned nId) noexcept {
  return (nId & 0xFFF0u) == kRemoteCommandId;
}

} // namespace gb
