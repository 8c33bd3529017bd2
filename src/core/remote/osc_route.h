#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/remote/osc_message.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_command.h"
#include "core/ui/ui_text.h"

namespace gb {

// The OSC form of the remote control's commands: the address is
// kOscAddressPrefix followed by the command's path under /api/v1/
// ("/glowbench/gray/level"), the first argument the access token as a
// string, then the command's members in the order of its row of the command
// table: an integer as 'i' or as an 'f' with a whole value, a boolean as
// 'T'/'F' or 'i' 0/1, a name as 's'; 'N' (nil) leaves an optional member
// out. The members then go through the same reading and checks as an HTTP
// command's body.
inline constexpr std::string_view kOscAddressPrefix = "/glowbench/";
// The address that asks for the state, and the addresses of the replies.
inline constexpr std::string_view kOscStateAddress = "/glowbench/state";
inline constexpr std::string_view kOscErrorAddress = "/glowbench/error";

enum class EOscRoute {
  kDrop,    // no reply at all: the token missing or wrong, or an unknown address
  kRefused, // a token holder's command that did not pass its checks: error set
  kState,   // reply with the state
  kCommand, // run command, then reply with the state
};

struct COscRouted {
  EOscRoute route = EOscRoute::kDrop;
  CRemoteCommand command;
  CRemoteError error;
};

// The decision on one message, in this order: an address outside
// kOscAddressPrefix, a first argument that is not the token, and a path
// the command table does not know are dropped; then the members are read.
[[nodiscard]] COscRouted RouteOscMessage(const COscMessage& message, std::string_view token,
                                         int nTabCount, ELanguage language);

// The members of a message after its token as the JSON body of the same
// HTTP command; false with error filled when an argument's type does not
// fit its member (or there are more arguments than members).
[[nodiscard]] bool OscArgsToBody(const CRemoteCommandRow& row, const COscMessage& message,
                                 std::string& body, CRemoteError& error);

// The replies: the state document as one string argument, and a refusal as
// its code and message.
[[nodiscard]] std::string OscStateReply(std::string_view stateDocument);
[[nodiscard]] std::string OscErrorReply(const CRemoteError& error);

// What an OSC server counts, for the remote dialog's status line.
struct COscCounts {
  unsigned long nTaken = 0;   // messages that became a state or command reply
  unsigned long nDropped = 0; // packets or messages dropped without a reply
};

// The road of one datagram, the same in both shells (called under the lock
// that guards token, counts and the queue): a datagram that did not read
// (read other than kOk: too long, malformed, too deep, too many) and every
// message RouteOscMessage
// drops are counted and answered nothing; a token holder's refusal is
// answered at once; a state or command goes to push, the shell's bounded
// queue (a full one answers the busy refusal and changes nothing).
void RouteOscPacket(EOscRead read, const std::vector<COscMessage>& messages, std::string_view token,
                    int nTabCount, ELanguage language, COscCounts& counts,
                    const std::function<bool(const CRemoteRouted&)>& push,
                    const std::function<void(std::string)>& reply);

// The remote dialog's OSC line: off (and how to switch it on), the port
// that could not be bound and why, or the port with what it took and
// dropped; then a TouchOSC-style example with the token to send (the
// dialog's only place for it while the HTTP server is off).
[[nodiscard]] std::string OscStatusLine(bool bEnabled, int nPort, std::string_view why,
                                        const COscCounts& counts, ELanguage language);
[[nodiscard]] std::string OscExampleLine(std::string_view token, ELanguage language);

} // namespace gb
