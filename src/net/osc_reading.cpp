#include "net/osc_reading.h"

#include <array>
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

EOscRead ReadMessage(const osc::ReceivedMessage& received, const char* pBase, std::size_t nSize,
                     std::vector<COscMessage>& messages) {
  if (messages.size() >= kMaxOscMessages)
    return EOscRead::kTooMany;
  COscMessage message;
  std::size_t nLength = 0;
  std::size_t nAt = StringEnd(pBase, nSize, 0, nLength);
  if (nAt == kNone || nLength == 0 || pBase[0] != '/')
    return EOscRead::kMalformed;
  message.strAddress.assign(pBase, nLength);
  // A message without a type tag string is an old form no controller of
  // ours sends: it takes no arguments then.
  if (nAt < nSize) {
    nAt = StringEnd(pBase, nSize, nAt, nLength);
    if (nAt == kNone)
      return EOscRead::kMalformed;
  }
  if (received.ArgumentCount() > kMaxOscArgs)
    return EOscRead::kTooMany;
  for (auto it = received.ArgumentsBegin(); it != received.ArgumentsEnd(); ++it) {
    COscArg arg;
    arg.cType = it->TypeTag();
    switch (arg.cType) {
    case 'i':
      arg.nInteger = it->AsInt32();
      nAt += 4;
      break;
    case 'f':
      arg.fNumber = it->AsFloat();
      nAt += 4;
      break;
    case 'h':
      arg.nInteger = it->AsInt64();
      nAt += 8;
      break;
    case 't':
      arg.nInteger = static_cast<std::int64_t>(it->AsTimeTag());
      nAt += 8;
      break;
    case 'd':
      arg.fNumber = it->AsDouble();
      nAt += 8;
      break;
    case 's':
    case 'S': {
      const char* pText = arg.cType == 's' ? it->AsString() : it->AsSymbol();
      nAt = StringEnd(pBase, nSize, static_cast<std::size_t>(pText - pBase), nLength);
      if (nAt == kNone)
        return EOscRead::kMalformed;
      arg.strText.assign(pText, nLength);
      arg.cType = 's';
      break;
    }
    case 'b': {
      const void* pData = nullptr;
      osc::osc_bundle_element_size_t nBlob = 0;
      it->AsBlob(pData, nBlob);
      const auto nData = static_cast<std::size_t>(static_cast<const char*>(pData) - pBase);
      const std::size_t nPadded = (static_cast<std::size_t>(nBlob) + 3) & ~std::size_t{3};
      if (nData > nSize || nPadded > nSize - nData)
        return EOscRead::kMalformed;
      arg.strText.assign(static_cast<const char*>(pData), static_cast<std::size_t>(nBlob));
      nAt = nData + nPadded;
      break;
    }
    case 'T':
      arg.nInteger = 1;
      break;
    case 'F':
    case 'N':
    case 'I':
      break;
    default: // characters, colours, MIDI and arrays: nothing of ours takes them
      return EOscRead::kMalformed;
    }
    if (nAt > nSize)
      return EOscRead::kMalformed;
    message.args.push_back(std::move(arg));
  }
  if (nAt != nSize)
    return EOscRead::kMalformed;
  messages.push_back(std::move(message));
  return EOscRead::kOk;
}

EOscRead ReadElement(const char* pContents, std::size_t nSize, int nDepth,
                     std::vector<COscMessage>& messages) {
  if (nSize == 0 || nSize % 4 != 0)
    return EOscRead::kMalformed;
  if (pContents[0] != '#')
    return ReadMessage(osc::ReceivedMessage(osc::ReceivedPacket(
                           pContents, static_cast<osc::osc_bundle_element_size_t>(nSize))),
                       pContents, nSize, messages);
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
  // oscpack reads in place; a copy with a zeroed tail keeps its look at a
  // blob's size word inside our own bytes when the blob's tag is the last
  // thing a message holds (oscpack 1.1.0 does not stop there by itself).
  alignas(8) std::array<char, kMaxOscPacketBytes + 8> bytes{};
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
