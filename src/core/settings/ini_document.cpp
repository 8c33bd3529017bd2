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
  while (nPos < nSize) {
    const std::size_t nLf = m_strText.find('\n', nPos);
    const std::size_t nEnd = (nLf == std::string::npos) ? nSize : nLf;
    const std::size_t nNext = (nLf == std::string::npos) ? nSize : nLf + 1;
    ParseLine(nPos, nEnd, nNext);
    nPos = nNext;
  }
}

void CIniDocument::ParseLine(std::size_t nBegin, std::size_t nEnd, std::size_t nNext) {
  const std::string_view text(m_strText);
  while (nBegin < nEnd && IsIniSpace(text[nBegin]))
    ++nBegin;
  while (nEnd > nBegin && IsIniSpace(text[nEnd - 1]))
    --nEnd;
  if (nBegin == nEnd || text[nBegin] == ';')
    return;

  auto at = [](std::size_t n) { return static_cast<std::uint32_t>(n); };
  if (text[nBegin] == '[') {
    const std::size_t nClose = text.substr(nBegin, nEnd - nBegin).rfind(']');
    if (nClose != std::string_view::npos && nClose > 0) {
      std::size_t nNameBegin = nBegin + 1;
      std::size_t nNameEnd = nBegin + nClose;
      while (nNameBegin < nNameEnd && IsIniSpace(text[nNameBegin]))
        ++nNameBegin;
      while (nNameEnd > nNameBegin && IsIniSpace(text[nNameEnd - 1]))
        --nNameEnd;
      m_sections.push_back(at(m_entries.size()));
      m_entries.push_back(
          {at(nNameBegin), at(nNameEnd), at(nEnd), at(nEnd), at(nNext), true, false});
      return;
    }
    // An unclosed '[' makes an ordinary line, as for the platform.
  }

  // Keys before the first section are never found; there is no need to keep
  // an entry for them.
  if (m_sections.empty())
    return;

  // Only this line is searched: a search to the end of the text for every
  // line would make a long file of lines without '=' take quadratic time.
  const std::size_t nEqInLine = text.substr(nBegin, nEnd - nBegin).find('=');
  const std::size_t nEq = nEqInLine == std::string_view::npos ? nEnd : nBegin + nEqInLine;
  CEntry entry;
  entry.nNameBegin = at(nBegin);
  entry.nNext = at(nNext);
  if (nEq < nEnd) {
    std::size_t nNameEnd = nEq;
    while (nNameEnd > nBegin && IsIniSpace(text[nNameEnd - 1]))
      --nNameEnd;
    std::size_t nValueBegin = nEq + 1;
    while (nValueBegin < nEnd && IsIniSpace(text[nValueBegin]))
      ++nValueBegin;
    if (nNameEnd == nBegin)
      return; // "=value": a key without a name is never asked for
    entry.nNameEnd = at(nNameEnd);
    entry.nValueBegin = at(nValueBegin);
    entry.nValueEnd = at(nEnd);
    entry.bHasValue = true;
  } else {
    entry.nNameEnd = at(nEnd);
    entry.nValueBegin = at(nEnd);
    entry.nValueEnd = at(nEnd);
  }
  m_entries.push_back(entry);
}

std::string_view CIniDocument::NameOf(const CEntry& entry) const {
  return CutAtNul(
      std::string_view(m_strText).substr(entry.nNameBegin, entry.nNameEnd - entry.nNameBegin));
}

std::optional<std::size_t> CIniDocument::FindSection(std::string_view section) const {
  for (const std::uint32_t nIndex : m_sections) {
    if (EqualNoCase(NameOf(m_entries[nIndex]), section))
      return nIndex;
  }
  return std::nullopt;
}

std::optional<std::size_t> CIniDocument::FindKey(std::size_t nSection, std::string_view key) const {
  for (std::size_t i = nSection + 1; i < m_entries.size() && !m_entries[i].bSection; ++i) {
    if (EqualNoCase(NameOf(m_entries[i]), key))
      return i;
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

  if (const auto nSection = FindSection(section)) {
    if (const auto nKey = FindKey(*nSection, key)) {
      if (const auto it = m_values.find(*nKey); it != m_values.end())
        return CutAtNul(it->second);
      const CEntry& entry = m_entries[*nKey];
      return CutAtNul(std::string_view(m_strText).substr(entry.nValueBegin,
                                                         entry.nValueEnd - entry.nValueBegin));
    }
    if (const auto it = m_addedKeys.find(*nSection); it != m_addedKeys.end())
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

std::size_t CIniDocument::InsertionPoint(std::size_t nSection) const {
  std::size_t nLast = nSection;
  for (std::size_t i = nSection + 1; i < m_entries.size() && !m_entries[i].bSection; ++i)
    nLast = i;
  return m_entries[nLast].nNext;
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

  if (const auto nSection = FindSection(section)) {
    if (const auto nKey = FindKey(*nSection, key))
      m_values[*nKey] = value;
    else
      setAdded(m_addedKeys[*nSection]);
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

std::string CIniDocument::Text() const {
  // Every change is a splice into the original text: a value range replaced,
  // or a block of new key lines inserted at a line start.
  struct CSplice {
    std::size_t nBegin;
    std::size_t nEnd;
    std::string strText;
  };
  std::vector<CSplice> splices;
  for (const auto& [nIndex, strValue] : m_values) {
    const CEntry& entry = m_entries[nIndex];
    splices.push_back(
        {entry.nValueBegin, entry.nValueEnd, entry.bHasValue ? strValue : "=" + strValue});
  }
  for (const auto& [nSection, keys] : m_addedKeys) {
    const std::size_t nAt = InsertionPoint(nSection);
    std::string strBlock;
    // The section's last line may be the text's last, without a line end.
    if (nAt > 0 && m_strText[nAt - 1] != '\n')
      strBlock += m_strEol;
    for (const auto& [strKey, strValue] : keys)
      strBlock += strKey + "=" + strValue + m_strEol;
    splices.push_back({nAt, nAt, std::move(strBlock)});
  }
  std::sort(splices.begin(), splices.end(), [](const CSplice& a, const CSplice& b) {
    return std::tie(a.nBegin, a.nEnd) < std::tie(b.nBegin, b.nEnd);
  });

  std::string strOut;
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
