#include "core/remote/osc_message.h"

#include <bit>
#include <cstring>

namespace gb {

namespace {

class CReader {
public:
  explicit CReader(std::span<const unsigned char> bytes) noexcept : m_bytes(bytes) {}

  [[nodiscard]] bool AtEnd() const noexcept { return m_nAt == m_bytes.size(); }
  [[nodiscard]] std::size_t Left() const noexcept { return m_bytes.size() - m_nAt; }

  // A string: its bytes, at least one NUL, padded with NULs to a multiple
  // of four.
  [[nodiscard]] bool String(std::string& out) {
    std::size_t nEnd = m_nAt;
    while (nEnd < m_bytes.size() && m_bytes[nEnd] != 0)
      ++nEnd;
    if (nEnd == m_bytes.size() || nEnd - m_nAt > kMaxOscStringBytes)
      return false;
    const std::size_t nNext = (nEnd + 4) & ~std::size_t{3};
    if (nNext > m_bytes.size())
      return false;
    for (std::size_t i = nEnd; i < nNext; ++i)
      if (m_bytes[i] != 0)
        return false;
    out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_nAt), nEnd - m_nAt);
    m_nAt = nNext;
    return true;
  }
  [[nodiscard]] bool U32(std::uint32_t& n) noexcept {
    if (Left() < 4)
      return false;
    n = 0;
    for (int i = 0; i < 4; ++i)
      n = (n << 8) | m_bytes[m_nAt++];
    return true;
  }
  [[nodiscard]] bool U64(std::uint64_t& n) noexcept {
    std::uint32_t nHigh = 0;
    std::uint32_t nLow = 0;
    if (Left() < 8 || !U32(nHigh) || !U32(nLow))
      return false;
    n = (std::uint64_t{nHigh} << 32) | nLow;
    return true;
  }
  [[nodiscard]] bool Blob(std::string& out) {
    std::uint32_t nSize = 0;
    if (!U32(nSize) || nSize > Left())
      return false;
    const std::size_t nPadded = (std::size_t{nSize} + 3) & ~std::size_t{3};
    if (nPadded > Left())
      return false;
    out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_nAt), nSize);
    m_nAt += nPadded;
    return true;
  }
  [[nodiscard]] std::span<const unsigned char> Take(std::size_t n) noexcept {
    const std::span<const unsigned char> part = m_bytes.subspan(m_nAt, n);
    m_nAt += n;
    return part;
  }

private:
  std::span<const unsigned char> m_bytes;
  std::size_t m_nAt = 0;
};

EOscRead ReadMessage(std::span<const unsigned char> bytes, std::vector<COscMessage>& messages) {
  if (messages.size() >= kMaxOscMessages)
    return EOscRead::kTooMany;
  CReader reader(bytes);
  COscMessage message;
  if (!reader.String(message.strAddress) || message.strAddress.empty() ||
      message.strAddress[0] != '/')
    return EOscRead::kMalformed;
  std::string strTags;
  // A message without a type tag string is an old form no controller of
  // ours sends: it takes no arguments then.
  if (!reader.AtEnd()) {
    if (!reader.String(strTags) || strTags.empty() || strTags[0] != ',')
      return EOscRead::kMalformed;
    if (strTags.size() - 1 > kMaxOscArgs)
      return EOscRead::kTooMany;
  }
  for (std::size_t i = 1; i < strTags.size(); ++i) {
    COscArg arg;
    arg.cType = strTags[i];
    std::uint32_t n32 = 0;
    std::uint64_t n64 = 0;
    switch (arg.cType) {
    case 'i':
      if (!reader.U32(n32))
        return EOscRead::kMalformed;
      arg.nInteger = static_cast<std::int32_t>(n32);
      break;
    case 'f':
      if (!reader.U32(n32))
        return EOscRead::kMalformed;
      arg.fNumber = std::bit_cast<float>(n32);
      break;
    case 'h':
    case 't':
      if (!reader.U64(n64))
        return EOscRead::kMalformed;
      arg.nInteger = static_cast<std::int64_t>(n64);
      break;
    case 'd':
      if (!reader.U64(n64))
        return EOscRead::kMalformed;
      arg.fNumber = std::bit_cast<double>(n64);
      break;
    case 's':
    case 'S':
      if (!reader.String(arg.strText))
        return EOscRead::kMalformed;
      arg.cType = 's';
      break;
    case 'b':
      if (!reader.Blob(arg.strText))
        return EOscRead::kMalformed;
      break;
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
  if (!reader.AtEnd())
    return EOscRead::kMalformed;
  messages.push_back(std::move(message));
  return EOscRead::kOk;
}

EOscRead ReadElement(std::span<const unsigned char> bytes, int nDepth,
                     std::vector<COscMessage>& messages) {
  static constexpr char kBundle[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};
  if (bytes.empty() || bytes.size() % 4 != 0)
    return EOscRead::kMalformed;
  if (bytes[0] != '#')
    return ReadMessage(bytes, messages);
  if (bytes.size() < 16 || std::memcmp(bytes.data(), kBundle, sizeof kBundle) != 0)
    return EOscRead::kMalformed;
  if (nDepth >= kMaxOscBundleDepth)
    return EOscRead::kTooDeep;
  CReader reader(bytes.subspan(16)); // "#bundle" and the time tag
  while (!reader.AtEnd()) {
    std::uint32_t nSize = 0;
    if (!reader.U32(nSize) || nSize == 0 || nSize > reader.Left())
      return EOscRead::kMalformed;
    if (const EOscRead e = ReadElement(reader.Take(nSize), nDepth + 1, messages);
        e != EOscRead::kOk)
      return e;
  }
  return EOscRead::kOk;
}

void PutString(std::string& out, std::string_view text) {
  out.append(text);
  out.append(4 - text.size() % 4, '\0');
}

void PutU32(std::string& out, std::uint32_t n) {
  for (int nShift = 24; nShift >= 0; nShift -= 8)
    out += static_cast<char>((n >> nShift) & 0xFFu);
}

} // namespace

EOscRead ReadOscPacket(std::span<const unsigned char> packet, std::vector<COscMessage>& messages) {
  messages.clear();
  if (packet.empty())
    return EOscRead::kEmpty;
  if (packet.size() > kMaxOscPacketBytes)
    return EOscRead::kTooLong;
  const EOscRead e = ReadElement(packet, 0, messages);
  if (e != EOscRead::kOk)
    messages.clear();
  return e;
}

std::string WriteOscMessage(const COscMessage& message) {
  std::string strTags = ",";
  for (const COscArg& arg : message.args)
    strTags += arg.cType == 'i' || arg.cType == 's' || arg.cType == 'T' || arg.cType == 'F'
                   ? arg.cType
                   : 'N';
  std::string out;
  PutString(out, message.strAddress);
  PutString(out, strTags);
  for (const COscArg& arg : message.args) {
    if (arg.cType == 'i')
      PutU32(out, static_cast<std::uint32_t>(arg.nInteger));
    else if (arg.cType == 's')
      PutString(out, std::string_view(arg.strText).substr(0, arg.strText.find('\0')));
  }
  return out;
}

} // namespace gb
