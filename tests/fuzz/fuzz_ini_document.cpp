// Any bytes as an INI text. Parsing, reading, changing and writing back must
// not crash, must give back an unchanged text byte for byte, and after the
// settings' 30 keys are set, a fresh reading of the written text must find
// exactly those values and every other key as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings/ini_document.h"
#include "fuzz_check.h"
#include "fuzz_settings_keys.h"

namespace {

using gb::CIniDocument;
using gb::fuzz::kOtherKeys;
using gb::fuzz::kSettingsKeys;

// The value written for key i: spread over small, negative and extreme ints
// and varied with the input, so replacements grow and shrink the text.
[[nodiscard]] int ValueFor(std::size_t i, std::size_t nSize) {
  static constexpr int kValues[] = {0, 1, -1, 7, 255, 60000, 2147483647, -2147483647 - 1, 480, 32};
  return kValues[(i * 3 + nSize) % std::size(kValues)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string strText(reinterpret_cast<const char*>(pData), nSize);
  const CIniDocument original(strText);
  GB_FUZZ_CHECK(original.Text() == strText);

  CIniDocument changed(strText);
  std::size_t i = 0;
  for (const auto& key : kSettingsKeys) {
    const int nValue = ValueFor(i++, nSize);
    changed.SetString(key.szSection, key.szKey, std::to_string(nValue));
    // A change reads back at once, before the text is written.
    GB_FUZZ_CHECK(changed.GetInt(key.szSection, key.szKey, 5) ==
                  static_cast<std::uint32_t>(nValue));
  }
  const std::string strWritten = changed.Text();
  const CIniDocument reread(strWritten);
  i = 0;
  for (const auto& key : kSettingsKeys) {
    const int nValue = ValueFor(i++, nSize);
    GB_FUZZ_CHECK(reread.GetString(key.szSection, key.szKey) == std::to_string(nValue));
    GB_FUZZ_CHECK(reread.GetInt(key.szSection, key.szKey, 5) == static_cast<std::uint32_t>(nValue));
  }
  for (const auto& key : kOtherKeys) {
    GB_FUZZ_CHECK(reread.GetString(key.szSection, key.szKey) ==
                  original.GetString(key.szSection, key.szKey));
  }

  // Writing the same values again changes nothing more.
  CIniDocument again(strWritten);
  i = 0;
  for (const auto& key : kSettingsKeys)
    again.SetString(key.szSection, key.szKey, std::to_string(ValueFor(i++, nSize)));
  GB_FUZZ_CHECK(again.Text() == strWritten);

  // The number reader on the raw text never reads past it.
  static_cast<void>(CIniDocument::ParseProfileInt(strText));
  return 0;
}
