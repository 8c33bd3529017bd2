/*
 * Holds the host list requests are matched against, and reads it again from its source when a
 * request names an unknown host.
 */
#include "core/remote/remote_hosts.h"

#include <utility>

#include "core/remote/remote_access.h"

namespace gb {

CRemoteHostList::CRemoteHostList(Source source, Now now)
    : m_source(std::move(source)), m_now(std::move(now)) {}

void CRemoteHostList::Read() {
  // Replaces the strings, so a span taken earlier from Hosts() must not be used afterwards.
  m_hosts = m_source();
  m_read = m_now();
  m_bRead = true;
}

void CRemoteHostList::Follow(std::string_view host, std::string_view origin) {
  const bool bKnown =
      IsOwnHost(host, m_hosts) && (origin.empty() || IsOwnHost(HostOfOrigin(origin), m_hosts));
  if (bKnown)
    return;
  if (m_bRead && m_now() - m_read < std::chrono::milliseconds(kRemoteHostsRereadMs))
    return;
  Read();
}

} // namespace gb
