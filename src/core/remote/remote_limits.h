#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/remote/remote_command.h"

namespace gb {

// What the remote control's server holds at most, whoever asks.
// Connections at once, and from one peer address.
inline constexpr std::size_t kMaxRemoteConnections = 8;
inline constexpr std::size_t kMaxRemoteConnectionsPerPeer = 4;
// Requests that wait for the GUI thread (the state and every command), and
// how many of them one tick of the timer runs; a request beyond the queue is
// answered 503 with Retry-After, changing nothing.
inline constexpr std::size_t kRemoteQueueCapacity = 4;
inline constexpr std::size_t kRemoteRunsPerTick = 2;
inline constexpr int kRemoteRetryAfterSeconds = 1;

// The answer to a request beyond the queue (503; Retry-After
// kRemoteRetryAfterSeconds goes with it), its message in language.
[[nodiscard]] CRemoteError RemoteBusyError(ELanguage language);

// An open connection, as the slot rule sees it: its peer address, and
// where its request stands.
enum class ERemoteSlot {
  kWaitingForHead, // its request line and headers have not all arrived
  kHoldsRequest,   // its request is read or being read, its answer not yet out
  kAnswered,       // its answer is out: it only waits for the client to close
};

struct CRemoteSlot {
  std::string_view peer;
  ERemoteSlot state = ERemoteSlot::kWaitingForHead;
};

inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

struct CRemoteSlotChoice {
  bool bAdmit = false;
  std::size_t nEvict = kNoSlot; // the connection closed to make room, or kNoSlot
};

// Whether a newcomer from peer gets a connection, given the open ones (oldest
// first). A peer with kMaxRemoteConnectionsPerPeer open, or a full server,
// makes room by closing a connection (that peer's, or any) that holds no
// request: the oldest one already answered, else the oldest one that has not
// yet sent its whole request head; when there is none the newcomer is turned
// away. So a peer that opens sockets and sends nothing holds nothing that
// another needs, and no address takes every slot.
[[nodiscard]] CRemoteSlotChoice ChooseRemoteSlot(std::span<const CRemoteSlot> open,
                                                 std::string_view peer) noexcept;

// The requests that wait for the GUI thread, in their order.
template <class TJob> class CRemoteQueue {
public:
  // false (and job left with the caller) when the queue is full.
  [[nodiscard]] bool Push(TJob& job) {
    if (m_jobs.size() >= kRemoteQueueCapacity)
      return false;
    m_jobs.push_back(std::move(job));
    return true;
  }
  // The jobs one tick runs: at most kRemoteRunsPerTick, the oldest first.
  [[nodiscard]] std::vector<TJob> TakeForTick() {
    std::vector<TJob> taken;
    while (!m_jobs.empty() && taken.size() < kRemoteRunsPerTick) {
      taken.push_back(std::move(m_jobs.front()));
      m_jobs.pop_front();
    }
    return taken;
  }
  void Clear() { m_jobs.clear(); }
  [[nodiscard]] std::size_t Size() const noexcept { return m_jobs.size(); }

private:
  std::deque<TJob> m_jobs;
};

} // namespace gb
