#include "core/settings/ini_document.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace gb {

namespace {

// The platform's buffer for a number is 30 characters, NUL included, so at
// most 29 characters of a value take part in reading it.
constexpr std::size_t kIntBufferChars = 30;

constexpr char kBom[] = "\xEF\xBB\xBF";

[[nodiscard]] constexpr bool IsIniSpace(char c) noexcept {
  // ^Z (the old end-of-file mark) counts as white space, as for the platform.
  return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

[[nodiscard]] constexpr char AsciiLower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  }
  return true;
}

// Names and values are C strings for the platform: a NUL byte ends them.
[[nodiscard]] std::string_view CutAtNul(std::string_view text) noexcept {
  return text.substr(0, text.find('\0'));
}

// What the platform copies into a buffer of nBufferChars characters (NUL
// included): a value enclosed in a matching pair of quotes loses the opening
// quote, and the closing one as long as it made it into the buffer.
[[nodiscard]] std::string_view CopyEntry(std::string_view value, std::size_t nBufferChars) {
  bool bQuoted = false;
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
      value.back() == value.front()) {
    bQuoted = true;
    value.remove_prefix(1);
  }
  std::string_view copied = value.substr(0, nBufferChars - 1);
  if (bQuoted && nBufferChars >= value.size())
    copied.remove_suffix(1);
  return copied;
}

[[nodiscard]] int DigitOf(char c) noexcept {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 10;
  return -1;
}

} // namespace

CIniDocument::CIniDocument(std::string strText) : m_strText(std::move(strText)) {
  if (m_strText.size() <= kMaxIniBytes)
    Parse();
}

void CIniDocument::Parse() {
  const std::size_t nSize = m_strText.size();
  const std::size_t nFirstLf = m_strText.find('\n');
  if (nFirstLf != std::string::npos)
    m_strEol = (nFirstLf > 0 && m_strText[nFirstLf - 1] == '\r') ? "\r\n" : "\n";

  std::size_t nPos = m_strText.starts_with(kBom) ? std::strlen(kBom) : 0;
  std::size_t nPrevHeader = 0;
  while (nPos < nSize) {
    const CLine line = ReadLine(nPos, false);
    if (line.eKind == ELine::kSection) {
      for (std::size_t nGap = nPos - nPrevHeader;; nGap >>= 7) {
        const bool bLast = nGap < 0x80;
        m_headerGaps.push_back(static_cast<std::uint8_t>((nGap & 0x7F) | (bLast ? 0 : 0x80)));
        if (bLast)
          break;
      }
      nPrevHeader = nPos;
    }
    nPos = line.nNext;
  }
  m_headerGaps.shrink_to_fit();
}

CIniDocument::CLine CIniDocument::ReadLine(std::size_t nBegin, bool bInSection) const noexcept {
  const std::string_view text(m_strText);
  const std::size_t nSize = text.size();
  const void* pLf = std::memchr(text.data() + nBegin, '\n', nSize - nBegin);
  std::size_t nEnd = pLf != nullptr
                         ? static_cast<std::size_t>(static_cast<const char*>(pLf) - text.data())
                         : nSize;
  CLine line;
  line.nNext = pLf != nullptr ? nEnd + 1 : nSize;
  while (nBegin < nEnd && IsIniSpace(text[nBegin]))
    ++nBegin;
  while (nEnd > nBegin && IsIniSpace(text[nEnd - 1]))
    --nEnd;
  if (nBegin == nEnd || text[nBegin] == ';')
    return line;

  if (text[nBegin] == '[' && !bInSection) {
    const std::size_t nClose = text.substr(nBegin, nEnd - nBegin).rfind(']');
    if (nClose != std::string_view::npos && nClose > 0) {
      std::size_t nNameBegin = nBegin + 1;
      std::size_t nNameEnd = nBegin + nClose;
      while (nNameBegin < nNameEnd && IsIniSpace(text[nNameBegin]))
        ++nNameBegin;
      while (nNameEnd > nNameBegin && IsIniSpace(text[nNameEnd - 1]))
        --nNameEnd;
      line.eKind = ELine::kSection;
      line.nNameBegin = nNameBegin;
      line.nNameEnd = nNameEnd;
      line.nValueBegin = line.nValueEnd = nEnd;
    }
    // An unclosed '[' makes an ordinary line, as for the platform.
    return line;
  }
  if (!bInSection)
    return line;

  // Only this line is searched: a search to the end of the text for every
  // line would make a long file of lines without '=' take quadratic time.
  const std::size_t nEqInLine = text.substr(nBegin, nEnd - nBegin).find('=');
  const std::size_t nEq = nEqInLine == std::string_view::npos ? nEnd : nBegin + nEqInLine;
  line.nNameBegin = nBegin;
  if (nEq < nEnd) {
    std::size_t nNameEnd = nEq;
    while (nNameEnd > nBegin && IsIniSpace(text[nNameEnd - 1]))
      --nNameEnd;
    std::size_t nValueBegin = nEq + 1;
    while (nValueBegin < nEnd && IsIniSpace(text[nValueBegin]))
      ++nValueBegin;
    if (nNameEnd == nBegin)
      return line; // "=value": a key without a name is never asked for
    line.nNameEnd = nNameEnd;
    line.nValueBegin = nValueBegin;
    line.nValueEnd = nEnd;
    line.bHasValue = true;
  } else {
    line.nNameEnd = nEnd;
    line.nValueBegin = nEnd;
    line.nValueEnd = nEnd;
  }
  line.eKind = ELine::kKey;
  return line;
}

std::string_view CIniDocument::NameOf(const CLine& line) const noexcept {
  return CutAtNul(
      std::string_view(m_strText).substr(line.nNameBegin, line.nNameEnd - line.nNameBegin));
}

std::optional<CIniDocument::CSection>
CIniDocument::FindSection(std::string_view section) const noexcept {
  if (section.size() == m_nCachedNameLength &&
      std::memcmp(section.data(), m_szCachedName, section.size()) == 0)
    return m_cachedSection;

  std::optional<CSection> found;
  std::size_t nHeader = 0;
  std::size_t i = 0;
  const std::size_t nGaps = m_headerGaps.size();
  auto nextHeader = [&]() -> std::optional<std::size_t> {
    if (i >= nGaps)
      return std::nullopt;
    std::size_t nGap = 0;
    for (unsigned nShift = 0; i < nGaps; nShift += 7) {
      const std::uint8_t nByte = m_headerGaps[i++];
      nGap |= static_cast<std::size_t>(nByte & 0x7F) << nShift;
      if ((nByte & 0x80) == 0)
        break;
    }
    return nHeader + nGap;
  };
  const char* const pText = m_strText.data();
  const std::size_t nSize = m_strText.size();
  for (auto nAt = nextHeader(); nAt; nAt = nextHeader()) {
    nHeader = *nAt;
    if (!section.empty()) {
      // A header whose name starts with another character is passed over
      // without reading its line: "[", white space, then the name.
      std::size_t n = nHeader;
      while (n < nSize && IsIniSpace(pText[n]))
        ++n;
      ++n; // the '['
      while (n < nSize && IsIniSpace(pText[n]))
        ++n;
      if (n >= nSize || AsciiLower(pText[n]) != AsciiLower(section.front()))
        continue;
    }
    const CLine header = ReadLine(nHeader, false);
    if (!EqualNoCase(NameOf(header), section))
      continue;
    // A removed section is gone for the reader too: the next one of the
    // name (if any) is the first in the text being written.
    if (std::any_of(m_removed.begin(), m_removed.end(),
                    [&](const auto& removed) { return removed.first == nHeader; }))
      continue;
    const auto nNext = nextHeader();
    found = CSection{nHeader, header.nNext, nNext ? *nNext : m_strText.size()};
    break;
  }

  if (section.size() < kCachedNameChars) {
    std::memcpy(m_szCachedName, section.data(), section.size());
    m_nCachedNameLength = section.size();
    m_cachedSection = found;
  }
  return found;
}

std::optional<std::size_t> CIniDocument::FindKey(const CSection& section,
                                                 std::string_view key) const noexcept {
  const char* const pText = m_strText.data();
  if (key.empty()) {
    for (std::size_t nPos = section.nBodyBegin; nPos < section.nBodyEnd;) {
      const CLine line = ReadLine(nPos, true);
      if (line.eKind == ELine::kKey && NameOf(line).empty())
        return nPos;
      nPos = line.nNext;
    }
    return std::nullopt;
  }
  // Only a line whose first character (after white space) is the key's
  // first, in either case, can hold the key: the search jumps from one
  // such character to the next, so a long section of other lines costs a
  // memory scan, not a reading of every line.
  const char cLower = AsciiLower(key.front());
  const char cUpper =
      (cLower >= 'a' && cLower <= 'z') ? static_cast<char>(cLower - 'a' + 'A') : cLower;
  auto next = [&](char c, std::size_t nFrom) -> std::size_t {
    const void* p = std::memchr(pText + nFrom, c, section.nBodyEnd - nFrom);
    return p != nullptr ? static_cast<std::size_t>(static_cast<const char*>(p) - pText)
                        : section.nBodyEnd;
  };
  std::size_t nLowerAt = next(cLower, section.nBodyBegin);
  std::size_t nUpperAt = cUpper == cLower ? section.nBodyEnd : next(cUpper, section.nBodyBegin);
  while (nLowerAt < section.nBodyEnd || nUpperAt < section.nBodyEnd) {
    const bool bLower = nLowerAt < nUpperAt;
    const std::size_t nAt = bLower ? nLowerAt : nUpperAt;
    if (bLower)
      nLowerAt = next(cLower, nAt + 1);
    else
      nUpperAt = next(cUpper, nAt + 1);
    // The start of its line, if only white space lies between.
    std::size_t nLineStart = nAt;
    while (nLineStart > section.nBodyBegin && pText[nLineStart - 1] != '\n' &&
           IsIniSpace(pText[nLineStart - 1]))
      --nLineStart;
    if (nLineStart > section.nBodyBegin && pText[nLineStart - 1] != '\n')
      continue;
    const CLine line = ReadLine(nLineStart, true);
    if (line.eKind == ELine::kKey && EqualNoCase(NameOf(line), key))
      return nLineStart;
    // Skip the rest of this line.
    if (nLowerAt < line.nNext)
      nLowerAt = line.nNext < section.nBodyEnd ? next(cLower, line.nNext) : section.nBodyEnd;
    if (nUpperAt < line.nNext && cUpper != cLower)
      nUpperAt = line.nNext < section.nBodyEnd ? next(cUpper, line.nNext) : section.nBodyEnd;
  }
  return std::nullopt;
}

std::optional<std::string_view> CIniDocument::RawValue(std::string_view section,
                                                       std::string_view key) const {
  auto findAdded = [&](const CAddedKeys& keys) -> std::optional<std::string_view> {
    for (const auto& [strKey, strValue] : keys) {
      if (EqualNoCase(strKey, key))
        return std::string_view(strValue);
    }
    return std::nullopt;
  };

  if (const auto found = FindSection(section)) {
    if (const auto nKey = FindKey(*found, key)) {
      if (const auto it = m_values.find(*nKey); it != m_values.end())
        return CutAtNul(it->second);
      const CLine line = ReadLine(*nKey, true);
      return CutAtNul(
          std::string_view(m_strText).substr(line.nValueBegin, line.nValueEnd - line.nValueBegin));
    }
    if (const auto it = m_addedKeys.find(found->nHeader); it != m_addedKeys.end())
      return findAdded(it->second);
    return std::nullopt;
  }
  for (const CNewSection& added : m_newSections) {
    if (EqualNoCase(added.strName, section))
      return findAdded(added.keys);
  }
  return std::nullopt;
}

std::optional<std::string> CIniDocument::GetString(std::string_view section,
                                                   std::string_view key) const {
  const auto raw = RawValue(section, key);
  if (!raw)
    return std::nullopt;
  return std::string(CopyEntry(*raw, raw->size() + 1));
}

std::uint32_t CIniDocument::GetInt(std::string_view section, std::string_view key,
                                   int nDefault) const {
  const auto nFallback = static_cast<std::uint32_t>(nDefault);
  const auto raw = RawValue(section, key);
  if (!raw)
    return nFallback;
  const std::string_view copied = CopyEntry(*raw, kIntBufferChars);
  if (copied.empty())
    return nFallback;
  return ParseProfileInt(copied);
}

std::uint32_t CIniDocument::ParseProfileInt(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
    ++i;
  bool bMinus = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    bMinus = text[i] == '-';
    ++i;
  }
  std::uint32_t nBase = 10;
  if (text.size() - i >= 2 && text[i] == '0') {
    switch (text[i + 1]) {
    case 'x':
      nBase = 16;
      break;
    case 'o':
      nBase = 8;
      break;
    case 'b':
      nBase = 2;
      break;
    default:
      break;
    }
    if (nBase != 10)
      i += 2;
  }
  std::uint32_t nTotal = 0;
  for (; i < text.size(); ++i) {
    const int nDigit = DigitOf(text[i]);
    if (nDigit < 0 || static_cast<std::uint32_t>(nDigit) >= nBase)
      break;
    nTotal = nTotal * nBase + static_cast<std::uint32_t>(nDigit);
  }
  return bMinus ? 0u - nTotal : nTotal;
}

std::size_t CIniDocument::InsertionPoint(const CSection& section) const noexcept {
  // After the section's last key line; its header's when it has none.
  std::size_t nAt = section.nBodyBegin;
  for (std::size_t nPos = section.nBodyBegin; nPos < section.nBodyEnd;) {
    const CLine line = ReadLine(nPos, true);
    if (line.eKind == ELine::kKey)
      nAt = line.nNext;
    nPos = line.nNext;
  }
  return nAt;
}

void CIniDocument::SetString(std::string_view section, std::string_view key,
                             std::string_view value) {
  auto setAdded = [&](CAddedKeys& keys) {
    for (auto& [strKey, strValue] : keys) {
      if (EqualNoCase(strKey, key)) {
        strValue = value;
        return;
      }
    }
    keys.emplace_back(std::string(key), std::string(value));
  };

  if (const auto found = FindSection(section)) {
    if (const auto nKey = FindKey(*found, key))
      m_values[*nKey] = value;
    else
      setAdded(m_addedKeys[found->nHeader]);
    return;
  }
  for (CNewSection& added : m_newSections) {
    if (EqualNoCase(added.strName, section)) {
      setAdded(added.keys);
      return;
    }
  }
  m_newSections.push_back({std::string(section), {{std::string(key), std::string(value)}}});
}

void CIniDocument::RemoveSection(std::string_view section) {
  while (const auto found = FindSection(section)) {
    m_removed.emplace_back(found->nHeader, found->nBodyEnd);
    m_values.erase(m_values.lower_bound(found->nHeader), m_values.lower_bound(found->nBodyEnd));
    m_addedKeys.erase(found->nHeader);
    m_nCachedNameLength = kCachedNameChars; // the cached section may be the one removed
  }
  std::erase_if(m_newSections,
                [&](const CNewSection& added) { return EqualNoCase(added.strName, section); });
}

std::string CIniDocument::Text() const {
  // Every change is a splice into the original text: a value range replaced,
  // or a block of new key lines inserted at a line start.
  struct CSplice {
    std::size_t nBegin;
    std::size_t nEnd;
    std::string strText;
  };
  std::vector<CSplice> splices;
  for (const auto& [nLine, strValue] : m_values) {
    const CLine line = ReadLine(nLine, true);
    splices.push_back(
        {line.nValueBegin, line.nValueEnd, line.bHasValue ? strValue : "=" + strValue});
  }
  for (const auto& [nHeader, keys] : m_addedKeys) {
    const CLine header = ReadLine(nHeader, false);
    const std::string_view name = NameOf(header);
    const auto found = FindSection(name);
    const std::size_t nAt = found ? InsertionPoint(*found) : header.nNext;
    std::string strBlock;
    // The section's last line may be the text's last, without a line end.
    if (nAt > 0 && m_strText[nAt - 1] != '\n')
      strBlock += m_strEol;
    for (const auto& [strKey, strValue] : keys)
      strBlock += strKey + "=" + strValue + m_strEol;
    splices.push_back({nAt, nAt, std::move(strBlock)});
  }
  for (const auto& [nBegin, nEnd] : m_removed)
    splices.push_back({nBegin, nEnd, std::string()});
  std::sort(splices.begin(), splices.end(), [](const CSplice& a, const CSplice& b) {
    return std::tie(a.nBegin, a.nEnd) < std::tie(b.nBegin, b.nEnd);
  });

  // The result is sized once: a text near the cap must not be held twice
  // over while it grows.
  std::size_t nTotal = m_strText.size();
  for (const CSplice& splice : splices)
    nTotal += splice.strText.size() - (splice.nEnd - splice.nBegin);
  for (const CNewSection& added : m_newSections) {
    nTotal += m_strEol.size() * (2 + added.keys.size()) + added.strName.size() + 2;
    for (const auto& [strKey, strValue] : added.keys)
      nTotal += strKey.size() + 1 + strValue.size();
  }
  std::string strOut;
  strOut.reserve(nTotal);
  std::size_t nPos = 0;
  for (const CSplice& splice : splices) {
    strOut.append(m_strText, nPos, splice.nBegin - nPos);
    strOut += splice.strText;
    nPos = splice.nEnd;
  }
  strOut.append(m_strText, nPos, std::string::npos);

  for (const CNewSection& added : m_newSections) {
    if (!strOut.empty() && strOut.back() != '\n' && strOut != kBom)
      strOut += m_strEol;
    strOut += "[" + added.strName + "]" + m_strEol;
    for (const auto& [strKey, strValue] : added.keys)
      strOut += strKey + "=" + strValue + m_strEol;
  }
  return strOut;
}

} // namespace gb
