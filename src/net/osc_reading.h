#pragma once

#include <span>
#include <vector>

#include "core/remote/osc_message.h"

namespace gb {

// Reads one UDP datagram into its messages, bundles flattened in order,
// with oscpack (osc::ReceivedPacket, ReceivedBundle, ReceivedMessage): any
// exception it throws is a malformed packet. Each message's framing is
// walked before oscpack reads it (oscpack 1.1.0 follows a blob's size past
// the end of the packet), and the reader keeps the bounds of osc_message.h
// (packet size, bundle depth, message and argument counts, string length),
// takes only the type tags COscArg holds, and wants NUL padding of strings
// and no bytes beyond the arguments.
// Anything but kOk leaves messages empty.
[[nodiscard]] EOscRead ReadOscPacket(std::span<const unsigned char> packet,
                                     std::vector<COscMessage>& messages);

} // namespace gb
