#include "net/osc_reading.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include <osc/OscException.h>
#include <osc/OscReceivedElements.h>

namespace gb {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The end of the OSC string at nAt of a message's bytes (its NUL padding
// to a multiple of four checked), or kNone; nLength gets its length.
std::size_t StringEnd(const char* pBase, std::size_t nSize, std::size_t nAt, std::size_t& nLength) {
  if (nAt >= nSize)
    return kNone;
  const void* pNul = std::memchr(pBase + nAt, 0, nSize - nAt);
  if (pNul == nullptr)
    return kNone;
  const std::size_t nNul = static_cast<std::size_t>(static_cast<const char*>(pNul) - pBase);
  nLength = nNul - nAt;
  if (nLength > kMaxOscStringBytes)
    return kNone;
  const std::size_t nNext = (nNul + 4) & ~std::size_t{3};
  if (nNext > nSize)
    return kNone;
  for (std::size_t i = nNul; i < nNext; ++i)
    if (pBase[i] != 0)
      return kNone;
  return nNext;
}

std::uint32_t BigEndian32(const char* p) {
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n = (n << 8) | static_cast<unsigned char>(p[i]);
  return n;
}

// The message's framing, walked before oscpack sees it: oscpack 1.1.0 does
// not stop at a blob whose size runs past the end (its check lacks the
// throw) and then reads wherever that size points. So every argument must
// lie inside the message, strings with NUL padding, nothing after the last one,
// strings within their bound and only the type tags COscArg holds.
EOscRead CheckFraming(const char* pBase, std::size_t nSize) {
  std::size_t nLength = 0;
  std::size_t nAt = StringEnd(pBase, nSize, 0, nLength);
  if (nAt == kNone || nLength == 0 || pBase[0] != '/')
    return EOscRead::kMalformed;
  // A message without a type tag string is an old form no controller of
  // ours sends: it takes no arguments then.
  if (nAt == nSize)
    return EOscRead::kOk;
  const std::size_t nTags = nAt;
  nAt = StringEnd(pBase, nSize, nTags, nLength);
  if (nAt == kNone || nLength == 0 || pBase[nTags] != ',')
    return EOscRead::kMalformed;
  const std::size_t nTagsEnd = nTags + nLength;
  if (nLength - 1 > kMaxOscArgs)
    return EOscRead::kTooMany;
  for (std::size_t i = nTags + 1; i < nTagsEnd; ++i) {
    std::size_t nTake = 0;
    switch (pBase[i]) {
    case 'i':
    case 'f':
      nTake = 4;
      break;
    case 'h':
    case 't':
    case 'd':
      nTake = 8;
      break;
    case 's':
    case 'S':
      nAt = StringEnd(pBase, nSize, nAt, nLength);
      if (nAt == kNone)
        return EOscRead::kMalformed;
      break;
    case 'b': {
      if (nSize - nAt < 4)
        return EOscRead::kMalformed;
      const std::size_t nBlob = BigEndian32(pBase + nAt);
      nAt += 4;
      nTake = (nBlob + 3) & ~std::size_t{3};
      if (nTake > nSize - nAt)
        return EOscRead::kMalformed;
      break;
    }
    case 'T':
    case 'F':
    case 'N':
    case 'I':
      break;
    default: // characters, colours, MIDI and arrays: nothing of ours takes them
      return EOscRead::kMalformed;
    }
    if (nTake > nSize - nAt)
      return EOscRead::kMalformed;
    nAt += nTake;
  }
  return nAt == nSize ? EOscRead::kOk : EOscRead::kMalformed;
}

EOscRead ReadMessage(const char* pBase, std::size_t nSize, std::vector<COscMessage>& messages) {
  if (messages.size() >= kMaxOscMessages)
    return EOscRead::kTooMany;
  if (const EOscRead e = CheckFraming(pBase, nSize); e != EOscRead::kOk)
    return e;
  const osc::ReceivedMessage received(
      osc::ReceivedPacket(pBase, static_cast<osc::osc_bundle_element_size_t>(nSize)));
  COscMessage message;
  message.strAddress = received.AddressPattern();
  if (received.ArgumentCount() > kMaxOscArgs)
    return EOscRead::kTooMany;
  for (auto it = received.ArgumentsBegin(); it != received.ArgumentsEnd(); ++it) {
    COscArg arg;
    arg.cType = it->TypeTag();
    switch (arg.cType) {
    case 'i':
      arg.nInteger = it->AsInt32();
      break;
    case 'f':
      arg.fNumber = it->AsFloat();
      break;
    case 'h':
      arg.nInteger = it->AsInt64();
      break;
    case 't':
      arg.nInteger = static_cast<std::int64_t>(it->AsTimeTag());
      break;
    case 'd':
      arg.fNumber = it->AsDouble();
      break;
    case 's':
      arg.strText = it->AsString();
      break;
    case 'S':
      arg.strText = it->AsSymbol();
      arg.cType = 's';
      break;
    case 'b': {
      const void* pData = nullptr;
      osc::osc_bundle_element_size_t nBlob = 0;
      it->AsBlob(pData, nBlob);
      arg.strText.assign(static_cast<const char*>(pData), static_cast<std::size_t>(nBlob));
      break;
    }
    case 'T':
      arg.nInteger = 1;
      break;
    case 'F':
    case 'N':
    case 'I':
      break;
    default:
      return EOscRead::kMalformed;
    }
    message.args.push_back(std::move(arg));
  }
  messages.push_back(std::move(message));
  return EOscRead::kOk;
}

EOscRead ReadElement(const char* pContents, std::size_t nSize, int nDepth,
                     std::vector<COscMessage>& messages) {
  if (nSize == 0 || nSize % 4 != 0)
    return EOscRead::kMalformed;
  if (pContents[0] != '#')
    return ReadMessage(pContents, nSize, messages);
  // The elements' sizes, walked before oscpack sees them: oscpack 1.1.0
  // adds a size near 4 GiB in 32 bits, steps by nothing and never ends.
  if (nSize < 16)
    return EOscRead::kMalformed;
  for (std::size_t nAt = 16; nAt < nSize;) {
    if (nSize - nAt < 4)
      return EOscRead::kMalformed;
    const std::size_t nElement = BigEndian32(pContents + nAt);
    nAt += 4;
    if (nElement == 0 || nElement > nSize - nAt)
      return EOscRead::kMalformed;
    nAt += nElement;
  }
  const osc::ReceivedBundle bundle(
      osc::ReceivedPacket(pContents, static_cast<osc::osc_bundle_element_size_t>(nSize)));
  if (nDepth >= kMaxOscBundleDepth)
    return EOscRead::kTooDeep;
  for (auto it = bundle.ElementsBegin(); it != bundle.ElementsEnd(); ++it) {
    if (const EOscRead e =
            ReadElement(it->Contents(), static_cast<std::size_t>(it->Size()), nDepth + 1, messages);
        e != EOscRead::kOk)
      return e;
  }
  return EOscRead::kOk;
}

} // namespace

EOscRead ReadOscPacket(std::span<const unsigned char> packet, std::vector<COscMessage>& messages) {
  messages.clear();
  if (packet.empty())
    return EOscRead::kEmpty;
  if (packet.size() > kMaxOscPacketBytes)
    return EOscRead::kTooLong;
  // oscpack reads in place, from an aligned copy.
  alignas(8) std::array<char, kMaxOscPacketBytes> bytes{};
  std::memcpy(bytes.data(), packet.data(), packet.size());
  EOscRead e = EOscRead::kMalformed;
  try {
    e = ReadElement(bytes.data(), packet.size(), 0, messages);
  } catch (const osc::Exception&) {
    e = EOscRead::kMalformed;
  }
  if (e != EOscRead::kOk)
    messages.clear();
  return e;
}

} // namespace gb
