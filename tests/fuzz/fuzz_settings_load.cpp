// Any bytes as the settings file. Load must not crash and must leave every
// field inside its accepted range; Save over that file and a second Load
// must give back the record exactly, and leave no other file behind.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "core/settings/ini_text_encoding.h"
#include "core/settings/led_settings.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using gb::CLedSettings;

struct CRange {
  int CLedSettings::*pnField;
  int nLow;
  int nHigh;
};

// The accepted ranges, written out here on their own so that the table in
// the settings code is checked, not repeated.
constexpr CRange kRanges[] = {
    {&CLedSettings::m_nModuleHeight, 8, 512},    {&CLedSettings::m_nModuleWidth, 8, 512},
    {&CLedSettings::m_nBoxHeight, 8, 1024},      {&CLedSettings::m_nBoxWidth, 8, 2048},
    {&CLedSettings::m_nRollSpan, 50, 60000},     {&CLedSettings::m_nLineSpace, 4, 1024},
    {&CLedSettings::m_nColorWidth, 2, 512},      {&CLedSettings::m_bColorHori, 0, 1},
    {&CLedSettings::m_bGrayAuto, 0, 1},          {&CLedSettings::m_bGrayBlue, 0, 1},
    {&CLedSettings::m_bGrayGreen, 0, 1},         {&CLedSettings::m_bGrayRed, 0, 1},
    {&CLedSettings::m_nGrayInterval, 50, 60000}, {&CLedSettings::m_nGrayLevel, 0, 255},
    {&CLedSettings::m_nLeft, 0, 32767},          {&CLedSettings::m_nTop, 0, 32767},
    {&CLedSettings::m_nRight, 48, 32767},        {&CLedSettings::m_nBottom, 32, 32767},
};

constexpr gb::COLORREF CLedSettings::*kColors[] = {
    &CLedSettings::m_crModuleBg, &CLedSettings::m_crModuleLine, &CLedSettings::m_crGridBg,
    &CLedSettings::m_crGridLine};

[[nodiscard]] bool SameRecord(const CLedSettings& a, const CLedSettings& b) {
  for (const CRange& range : kRanges) {
    if (a.*range.pnField != b.*range.pnField)
      return false;
  }
  for (const auto pcrField : kColors) {
    if (a.*pcrField != b.*pcrField)
      return false;
  }
  return true;
}

[[nodiscard]] const fs::path& Folder() {
  static const fs::path folder = [] {
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("glowbench-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir, ec);
    return dir;
  }();
  return folder;
}

void WriteFile(const fs::path& path, const std::uint8_t* pData, std::size_t nSize) {
  std::FILE* pFile = std::fopen(path.c_str(), "wb");
  GB_FUZZ_CHECK(pFile != nullptr);
  GB_FUZZ_CHECK(std::fwrite(pData, 1, nSize, pFile) == nSize);
  std::fclose(pFile);
}

[[nodiscard]] std::string ReadFile(const fs::path& path) {
  std::string bytes;
  std::FILE* pFile = std::fopen(path.c_str(), "rb");
  GB_FUZZ_CHECK(pFile != nullptr);
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
    bytes.append(buffer, n);
  std::fclose(pFile);
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const fs::path path = Folder() / "glowbench.ini";
  WriteFile(path, pData, nSize);

  CLedSettings loaded(path.c_str());
  GB_FUZZ_CHECK(loaded.Load() == 1);
  for (const CRange& range : kRanges) {
    const int nValue = loaded.*range.pnField;
    GB_FUZZ_CHECK(range.nLow <= nValue && nValue <= range.nHigh);
  }
  for (const auto pcrField : kColors)
    GB_FUZZ_CHECK((loaded.*pcrField & 0xFF000000u) == 0);

  // A changed record survives Save and Load over whatever the file held.
  CLedSettings changed = loaded;
  changed.m_nModuleWidth = loaded.m_nModuleWidth == 8 ? 512 : 8;
  changed.m_nBottom = loaded.m_nBottom == 1024 ? 32 : 1024;
  changed.m_crGridLine = gb::MakeRgb(static_cast<std::uint32_t>(nSize), 1, 254);
  GB_FUZZ_CHECK(changed.Save() == 1);
  std::string text(reinterpret_cast<const char*>(pData), nSize);
  if (gb::DecodeIniFileText(text)) {
    CLedSettings reloaded(path.c_str());
    reloaded.Load();
    GB_FUZZ_CHECK(SameRecord(changed, reloaded));
  } else {
    // A file that is no readable settings file (UTF-16 of an odd length) is
    // left exactly as it was.
    GB_FUZZ_CHECK(ReadFile(path) == std::string(reinterpret_cast<const char*>(pData), nSize));
  }

  std::error_code ec;
  std::size_t nEntries = 0;
  for (auto it = fs::directory_iterator(Folder(), ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    ++nEntries;
  GB_FUZZ_CHECK(nEntries == 1);
  return 0;
}
