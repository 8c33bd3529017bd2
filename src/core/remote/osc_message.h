#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// Open Sound Control 1.0 packets as show controllers send them over UDP:
// a message (address, type tags, arguments) or a bundle of messages and
// bundles. The reader (ReadOscPacket in net/osc_reading.h, over oscpack)
// is strict and bounded by the limits here: anything it does not take
// whole is refused whole, so a packet changes everything it says or nothing.

// Largest packet read; a longer datagram is dropped unread.
inline constexpr std::size_t kMaxOscPacketBytes = 4096;
// Bundles inside bundles, the outermost one counted.
inline constexpr int kMaxOscBundleDepth = 4;
// Messages one packet may carry (every bundle's together); more is an
// oversized bundle, and none of its messages is taken.
inline constexpr std::size_t kMaxOscMessages = 8;
// Arguments of one message (the token and a command's members fit).
inline constexpr std::size_t kMaxOscArgs = 8;
// Longest address and string argument read.
inline constexpr std::size_t kMaxOscStringBytes = 256;

struct COscArg {
  // The OSC type tag: 'i', 'f', 's', 'b' (blob), 'T', 'F', 'N' (nil),
  // 'I' (impulse), 'h' (int64), 'd' (float64), 't' (time tag).
  char cType = 'i';
  std::int64_t nInteger = 0; // 'i', 'h', 't'; 1 for 'T', 0 for 'F'
  double fNumber = 0.0;      // 'f', 'd'
  std::string strText;       // 's' (and 'S'), the bytes of 'b'
};

struct COscMessage {
  std::string strAddress;
  std::vector<COscArg> args;
};

enum class EOscRead {
  kOk,
  kEmpty,     // no bytes
  kTooLong,   // beyond kMaxOscPacketBytes
  kMalformed, // not an OSC packet: framing, padding, an unknown type tag, ...
  kTooDeep,   // bundles nested beyond kMaxOscBundleDepth
  kTooMany,   // more than kMaxOscMessages messages or kMaxOscArgs arguments
};

// One message as the bytes of a datagram (the program's replies): 'i',
// 's', 'T' and 'F' arguments, the rest written as nil.
[[nodiscard]] std::string WriteOscMessage(const COscMessage& message);

} // namespace gb
