#include "core/settings/ini_text_encoding.h"

#include <cstdint>
#include <string>
#include <utility>

#include "core/settings/ini_document.h"
#include "core/settings/settings_platform.h"

namespace gb {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

[[nodiscard]] bool IsHighSurrogate(char32_t c) noexcept {
  return c >= 0xD800 && c <= 0xDBFF;
}
[[nodiscard]] bool IsLowSurrogate(char32_t c) noexcept {
  return c >= 0xDC00 && c <= 0xDFFF;
}

[[nodiscard]] char32_t UnitAt(std::string_view bytes, std::size_t nIndex,
                              bool bBigEndian) noexcept {
  const auto b0 = static_cast<unsigned char>(bytes[nIndex]);
  const auto b1 = static_cast<unsigned char>(bytes[nIndex + 1]);
  return bBigEndian ? (char32_t{b0} << 8) | b1 : (char32_t{b1} << 8) | b0;
}

void AppendUtf8(std::string& strOut, char32_t c) {
  if (c < 0x80) {
    strOut += static_cast<char>(c);
  } else if (c < 0x800) {
    strOut += static_cast<char>(0xC0 | (c >> 6));
    strOut += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    strOut += static_cast<char>(0xE0 | (c >> 12));
    strOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    strOut += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    strOut += static_cast<char>(0xF0 | (c >> 18));
    strOut += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    strOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    strOut += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUnit(std::string& strOut, char32_t c, bool bBigEndian) {
  const auto hi = static_cast<char>((c >> 8) & 0xFF);
  const auto lo = static_cast<char>(c & 0xFF);
  strOut += bBigEndian ? hi : lo;
  strOut += bBigEndian ? lo : hi;
}

// The code point of the UTF-8 sequence at nIndex (surrogates' three-byte
// forms included) and its length; U+FFFD and 1 for a byte that starts no
// complete sequence, or a sequence longer than its value needs.
[[nodiscard]] std::pair<char32_t, std::size_t> Utf8At(std::string_view text,
                                                      std::size_t nIndex) noexcept {
  const auto b0 = static_cast<unsigned char>(text[nIndex]);
  if (b0 < 0x80)
    return {b0, 1};
  std::size_t nLength = 0;
  char32_t c = 0;
  char32_t cMin = 0;
  if ((b0 & 0xE0) == 0xC0) {
    nLength = 2;
    c = b0 & 0x1F;
    cMin = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    nLength = 3;
    c = b0 & 0x0F;
    cMin = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    nLength = 4;
    c = b0 & 0x07;
    cMin = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (text.size() - nIndex < nLength)
    return {kReplacement, 1};
  for (std::size_t i = 1; i < nLength; ++i) {
    const auto b = static_cast<unsigned char>(text[nIndex + i]);
    if ((b & 0xC0) != 0x80)
      return {kReplacement, 1};
    c = (c << 6) | (b & 0x3F);
  }
  if (c < cMin || c > 0x10FFFF)
    return {kReplacement, 1};
  return {c, nLength};
}

} // namespace

EIniEncoding IniEncodingOf(std::string_view bytes) noexcept {
  if (bytes.size() >= 2) {
    if (bytes[0] == '\xFF' && bytes[1] == '\xFE')
      return EIniEncoding::kUtf16Le;
    if (bytes[0] == '\xFE' && bytes[1] == '\xFF')
      return EIniEncoding::kUtf16Be;
  }
  return EIniEncoding::kBytes;
}

EIniEncoding IniFileEncoding(const std::filesystem::path& path) {
  // Only a regular file is opened: opening a pipe would wait for a writer.
  std::string strHead;
  if (settings_platform::ReadFileHead(path, 2, strHead) != settings_platform::EReadFile::kRead ||
      strHead.size() < 2)
    return EIniEncoding::kBytes;
  return IniEncodingOf(strHead);
}

std::optional<std::string> DecodeIniText(std::string_view bytes, EIniEncoding encoding) {
  if (encoding == EIniEncoding::kBytes)
    return std::string(bytes);
  if (bytes.size() % 2 != 0)
    return std::nullopt;
  const bool bBigEndian = encoding == EIniEncoding::kUtf16Be;
  std::string strOut;
  strOut.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = UnitAt(bytes, i, bBigEndian);
    if (IsHighSurrogate(c) && i + 2 < bytes.size()) {
      const char32_t cLow = UnitAt(bytes, i + 2, bBigEndian);
      if (IsLowSurrogate(cLow)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (cLow - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(strOut, c);
  }
  return strOut;
}

std::string EncodeIniText(std::string_view text, EIniEncoding encoding) {
  if (encoding == EIniEncoding::kBytes)
    return std::string(text);
  const bool bBigEndian = encoding == EIniEncoding::kUtf16Be;
  std::string strOut;
  strOut.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, nLength] = Utf8At(text, i);
    i += nLength;
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      AppendUnit(strOut, 0xD800 + (v >> 10), bBigEndian);
      AppendUnit(strOut, 0xDC00 + (v & 0x3FF), bBigEndian);
    } else {
      AppendUnit(strOut, c, bBigEndian);
    }
  }
  return strOut;
}

bool DecodeIniFileText(std::string& strText) {
  const EIniEncoding encoding = IniEncodingOf(strText);
  if (encoding == EIniEncoding::kBytes)
    return true;
  std::optional<std::string> decoded = DecodeIniText(strText, encoding);
  if (!decoded || decoded->size() > kMaxIniBytes)
    return false;
  strText = std::move(*decoded);
  return true;
}

} // namespace gb
