#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// The names and addresses under which this machine may be addressed (the
// Host rule of RouteRemoteRequest), following the machine's addresses: when
// a request names a host that is not in the list, the list is read again,
// at most once every kRemoteHostsRereadMs, so that a new lease is accepted
// without restarting the server and a stream of strange Host names costs
// one reading a second.
inline constexpr int kRemoteHostsRereadMs = 1000;

class CRemoteHostList {
public:
  using Clock = std::chrono::steady_clock;
  using Source = std::function<std::vector<std::string>()>;
  using Now = std::function<Clock::time_point()>;

  explicit CRemoteHostList(Source source, Now now = &Clock::now);

  // Reads the list now (the server starts).
  void Read();
  // Before the request is routed: reads the list again when host (a Host
  // header value) or origin (an Origin value, may be empty) names no host of
  // the list and the last reading is kRemoteHostsRereadMs old.
  void Follow(std::string_view host, std::string_view origin);
  [[nodiscard]] std::span<const std::string> Hosts() const noexcept { return m_hosts; }

private:
  Source m_source;
  Now m_now;
  std::vector<std::string> m_hosts;
  Clock::time_point m_read{};
  bool m_bRead = false;
};

} // namespace gb
