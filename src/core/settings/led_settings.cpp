#include "core/settings/led_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/pages/module_sizes.h"
#include "core/settings/ini_document.h"
#include "core/settings/ini_file.h"
#include "core/settings/ini_key_table.h"
#include "core/settings/ini_path.h"
#include "core/settings/utf8_path.h"
#include "core/testwnd/window_drag.h"

namespace gb {

namespace {

static_assert(std::is_same_v<BOOL, int>, "BOOL fields are reached as int members");

// One INI key: where it lives in the file and in the record, and its range
// test. A colour channel names its COLORREF field and the channel's bit
// position; an integer names its int field.
struct CIniKey {
  const char* szSection;
  const char* szKey;
  int CLedSettings::*pnField;
  COLORREF CLedSettings::*pcrField;
  unsigned nShift;
  std::uint32_t nDefault;
  std::uint32_t nLow;
  std::uint32_t nHigh;
  std::uint32_t nOutOfRange;
};

[[nodiscard]] constexpr CIniKey Int(const char* szSection, const char* szKey,
                                    int CLedSettings::*pnField, std::uint32_t nDefault,
                                    std::uint32_t nLow, std::uint32_t nHigh,
                                    std::uint32_t nOutOfRange) {
  return {szSection, szKey, pnField, nullptr, 0, nDefault, nLow, nHigh, nOutOfRange};
}

constexpr unsigned kRed = 0;
constexpr unsigned kGreen = 8;
constexpr unsigned kBlue = 16;

[[nodiscard]] constexpr CIniKey Channel(const char* szSection, const char* szKey,
                                        COLORREF CLedSettings::*pcrField, unsigned nShift,
                                        std::uint32_t nDefault) {
  return {szSection, szKey, nullptr, pcrField, nShift, nDefault, 0, 255, nDefault};
}

using S = CLedSettings;

// The module sizes accept in the file what the module page accepts.
[[nodiscard]] constexpr std::uint32_t Low(const CSizeRule& rule) {
  return static_cast<std::uint32_t>(rule.nLow);
}
[[nodiscard]] constexpr std::uint32_t High(const CSizeRule& rule) {
  return static_cast<std::uint32_t>(rule.nHigh);
}

// The rectangle's keys go up to the largest coordinate both window systems
// take, so a window over a second screen or a 4K output is read back as saved.
constexpr std::uint32_t kMaxCoord = static_cast<std::uint32_t>(kMaxScreenCoord);

// The 30 keys in the order Load reads and Save writes them; a new file holds
// them in this order. The Gray section's order is not the record's.
constexpr CIniKey kIniKeys[] = {
    Int("Module", "ModuleHeight", &S::m_nModuleHeight, 16, Low(kModuleHeightRule),
        High(kModuleHeightRule), 16),
    Int("Module", "ModuleWidth", &S::m_nModuleWidth, 32, Low(kModuleWidthRule),
        High(kModuleWidthRule), 32),
    Int("Module", "BoxHeight", &S::m_nBoxHeight, 32, Low(kBoxHeightRule), High(kBoxHeightRule), 32),
    Int("Module", "BoxWidth", &S::m_nBoxWidth, 64, Low(kBoxWidthRule), High(kBoxWidthRule), 64),
    Channel("Module", "BgColorR", &S::m_crModuleBg, kRed, 127),
    Channel("Module", "BgColorG", &S::m_crModuleBg, kGreen, 127),
    Channel("Module", "BgColorB", &S::m_crModuleBg, kBlue, 127),
    Channel("Module", "LineColorR", &S::m_crModuleLine, kRed, 0),
    Channel("Module", "LineColorG", &S::m_crModuleLine, kGreen, 0),
    Channel("Module", "LineColorB", &S::m_crModuleLine, kBlue, 0),
    Int("Grid", "RollSpan", &S::m_nRollSpan, 100, 50, 60000, 100),
    Int("Grid", "LineSpace", &S::m_nLineSpace, 16, 4, 1024, 16),
    Channel("Grid", "BgColorR", &S::m_crGridBg, kRed, 0),
    Channel("Grid", "BgColorG", &S::m_crGridBg, kGreen, 0),
    Channel("Grid", "BgColorB", &S::m_crGridBg, kBlue, 0),
    Channel("Grid", "LineColorR", &S::m_crGridLine, kRed, 255),
    Channel("Grid", "LineColorG", &S::m_crGridLine, kGreen, 255),
    Channel("Grid", "LineColorB", &S::m_crGridLine, kBlue, 255),
    Int("Color", "Width", &S::m_nColorWidth, 16, 2, 512, 16),
    Int("Color", "IsHori", &S::m_bColorHori, 1, 0, 1, 1),
    Int("Gray", "Auto", &S::m_bGrayAuto, 1, 0, 1, 1),
    Int("Gray", "Blue", &S::m_bGrayBlue, 0, 0, 1, 0),
    Int("Gray", "Green", &S::m_bGrayGreen, 0, 0, 1, 0),
    Int("Gray", "Red", &S::m_bGrayRed, 1, 0, 1, 1),
    Int("Gray", "Interval", &S::m_nGrayInterval, 100, 50, 60000, 100),
    Int("Gray", "Level", &S::m_nGrayLevel, 0, 0, 255, 0),
    Int("App", "Left", &S::m_nLeft, 0, 0, kMaxCoord, 0),
    Int("App", "Top", &S::m_nTop, 0, 0, kMaxCoord, 0),
    Int("App", "Right", &S::m_nRight, 480, 48, kMaxCoord, 480),
    Int("App", "Bottom", &S::m_nBottom, 320, 32, kMaxCoord, 320),
};
static_assert(std::size(kIniKeys) == 30);

// Large enough for "%d" of any 32-bit int.
constexpr std::size_t kIntTextBytes = 16;

CLedSettings* g_pSettings = nullptr;

void CopyPath(char (&szTarget)[kMaxIniPath], const std::string& strPath) {
  if (strPath.size() >= sizeof szTarget) {
    szTarget[0] = '\0';
    return;
  }
  std::memcpy(szTarget, strPath.c_str(), strPath.size() + 1);
}

// The settings file as a document; empty when there is none, or when it
// cannot be read or held (then the defaults apply, as for a missing file).
CIniDocument ReadSettingsDocument(const char* szIniPath) noexcept {
  try {
    std::string strText;
    if (szIniPath[0] != '\0' && ReadIniFile(PathFromUtf8(szIniPath), strText) == EIniRead::kRead)
      return CIniDocument(std::move(strText));
  } catch (...) {
  }
  return CIniDocument();
}

} // namespace

CLedSettings::CLedSettings() {
  CopyPath(m_szIniPath, ChooseIniPath(GatherIniPathInputs()));
}

CLedSettings::CLedSettings(const char* szIniPath) {
  CopyPath(m_szIniPath, szIniPath != nullptr ? szIniPath : "");
}

BOOL CLedSettings::Load() noexcept {
  // Reading the keys from a document allocates nothing and cannot throw.
  LoadFrom(ReadSettingsDocument(m_szIniPath));
  return 1;
}

void CLedSettings::LoadFrom(const CIniDocument& document) noexcept {
  for (const CIniKey& key : kIniKeys) {
    // Unsigned on purpose: a negative number is far above every upper bound.
    const std::uint32_t nValue =
        ApplyIniRange(document.GetInt(key.szSection, key.szKey, static_cast<int>(key.nDefault)),
                      key.nLow, key.nHigh, key.nOutOfRange);
    if (key.pnField != nullptr) {
      this->*key.pnField = static_cast<int>(nValue);
    } else {
      // The three channels rebuild the whole colour; the top byte ends zero.
      COLORREF& cr = this->*key.pcrField;
      cr = (cr & ~(0xFFu << key.nShift) & 0x00FFFFFFu) | ((nValue & 0xFFu) << key.nShift);
    }
  }
  // Sections added by later features, each with its own table.
  LoadMapSettings(document, m_map);
  LoadIniKeys(document, RemoteIniKeys(), m_remote);
  LoadIniKeys(document, OscIniKeys(), m_remote);
  LoadIniKeys(document, PatternIniKeys(), m_patterns);
  LoadIniKeys(document, UiIniKeys(), m_ui);
  LoadTestWindows(document, m_windows);
  LoadIniKeys(document, BannerIniKeys(), m_banner);
}

BOOL CLedSettings::SaveOrThrow() {
  if (m_szIniPath[0] == '\0')
    return 1;
  std::string strText;
  const std::filesystem::path path = PathFromUtf8(m_szIniPath);
  const EIniRead read = ReadIniFile(path, strText);
  // Something that is not a readable settings file is not overwritten.
  if (read == EIniRead::kUnreadable)
    return 1;
  CIniDocument document(read == EIniRead::kRead ? std::move(strText) : std::string());

  for (const CIniKey& key : kIniKeys) {
    const int nValue = key.pnField != nullptr
                           ? this->*key.pnField
                           : static_cast<int>((this->*key.pcrField >> key.nShift) & 0xFFu);
    WriteInt(document, key.szSection, key.szKey, nValue);
  }
  // Sections added by later features, after the original five.
  SaveMapSettings(document, m_map);
  SaveIniKeys(document, RemoteIniKeys(), m_remote);
  SaveIniKeys(document, OscIniKeys(), m_remote);
  SaveIniKeys(document, PatternIniKeys(), m_patterns);
  SaveIniKeys(document, UiIniKeys(), m_ui);
  SaveTestWindows(document, m_windows);
  SaveIniKeys(document, BannerIniKeys(), m_banner);
  // A failed write keeps the old file; there is nothing to report it to.
  static_cast<void>(WriteIniFile(path, document.Text()));
  return 1;
}

BOOL CLedSettings::Save() noexcept {
  try {
    return SaveOrThrow();
  } catch (...) {
    // Nothing was replaced: the old file stays, as after a failed write.
    return 1;
  }
}

BOOL CLedSettings::WriteInt(CIniDocument& document, const char* szSection, const char* szKey,
                            int nValue) {
  char szValue[kIntTextBytes];
  std::snprintf(szValue, sizeof szValue, "%d", nValue);
  document.SetString(szSection, szKey, szValue);
  return 1;
}

std::vector<CIniKeyValue> IniKeyValues(const CLedSettings& settings) {
  std::vector<CIniKeyValue> values;
  for (const CIniKey& key : kIniKeys) {
    const int nValue = key.pnField != nullptr
                           ? settings.*key.pnField
                           : static_cast<int>((settings.*key.pcrField >> key.nShift) & 0xFFu);
    values.push_back({key.szSection, key.szKey, nValue});
  }
  // Sections added by later features, in the order the file lists them.
  for (const CIniIntKey<CMapSettings>& key : MapIniKeys())
    values.push_back({key.szSection, key.szKey, settings.m_map.*key.pnField});
  for (const CIniIntKey<CRemoteSettings>& key : RemoteIniKeys())
    values.push_back({key.szSection, key.szKey, settings.m_remote.*key.pnField});
  for (const CIniIntKey<CRemoteSettings>& key : OscIniKeys())
    values.push_back({key.szSection, key.szKey, settings.m_remote.*key.pnField});
  for (const CIniIntKey<CPatternSettings>& key : PatternIniKeys())
    values.push_back({key.szSection, key.szKey, settings.m_patterns.*key.pnField});
  for (const CIniIntKey<CUiSettings>& key : UiIniKeys())
    values.push_back({key.szSection, key.szKey, settings.m_ui.*key.pnField});
  for (int i = 1; i < WindowCount(settings); ++i) {
    for (const CIniIntKey<CWindowRect>& key : WindowIniKeys())
      values.push_back(
          {WindowSectionName(i), key.szKey, settings.m_windows.m_rects[i - 1].*key.pnField});
  }
  return values;
}

CLedSettings* GetSettings() noexcept {
  return g_pSettings;
}

void SetSettings(CLedSettings* pSettings) noexcept {
  g_pSettings = pSettings;
}

} // namespace gb
