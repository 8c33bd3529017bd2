/*
 * Builds the answer for a full queue and picks the connection that gives way to a newcomer.
 */
#include "core/remote/remote_limits.h"

#include "core/ui/ui_text.h"

namespace gb {

CRemoteError RemoteBusyError(ELanguage language) {
  return CRemoteError{503, "busy", UiText("程序正忙于处理之前的请求，请重新发送", language)};
}

CRemoteSlotChoice ChooseRemoteSlot(std::span<const CRemoteSlot> open,
                                   std::string_view peer) noexcept {
  std::size_t nSamePeer = 0;
  for (const CRemoteSlot& slot : open)
    nSamePeer += slot.peer == peer ? 1 : 0;
  const bool bPeerFull = nSamePeer >= kMaxRemoteConnectionsPerPeer;
  if (!bPeerFull && open.size() < kMaxRemoteConnections)
    return {true, kNoSlot};
  // State is the outer loop, so an answered connection goes before an older one still waiting for
  // its head. A full peer gives up only its own, even when the server has room.
  for (const ERemoteSlot state : {ERemoteSlot::kAnswered, ERemoteSlot::kWaitingForHead})
    for (std::size_t i = 0; i < open.size(); ++i)
      if (open[i].state == state && (!bPeerFull || open[i].peer == peer))
        return {true, i};
  return {false, kNoSlot};
}

} // namespace gb
