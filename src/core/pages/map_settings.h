#pragma once

#include <span>

#include "core/settings/ini_key_table.h"

namespace gb {

class CIniDocument;

// The wiring map page's settings: its own record inside CLedSettings, kept
// in the INI section "Map" with the same range rules as the original keys.
// Every field is an int so that one key table reads and writes them all.
struct CMapSettings {
  int m_nOrder = 0;           // chain order 0..15, see MapOrderFromIndex
  int m_nPortByCount = 0;     // 1: m_nPortBoxes cabinets per port; 0: by pixels
  int m_nPortBoxes = 16;      // cabinets per port when counted
  int m_nPortPixels = 655360; // pixel capacity of one port
  int m_nFrameRate = 60;      // for the capacity calculator
  int m_nBitDepth = 8;        // bits per colour, for the capacity calculator
  int m_nWalkInterval = 1000; // milliseconds per walk step
  int m_nWalkModule = 0;      // 1: the walk lights modules, 0: cabinets
  int m_nWalkRed = 255;       // the walk's colour, one key per channel
  int m_nWalkGreen = 255;
  int m_nWalkBlue = 255;
};

// Reads the section's keys (a missing key gives its default, a value out of
// its range the key's fallback) and writes them back as "%d".
void LoadMapSettings(const CIniDocument& document, CMapSettings& map);
void SaveMapSettings(CIniDocument& document, const CMapSettings& map);
// The section's keys in the order a new file lists them.
[[nodiscard]] std::span<const CIniIntKey<CMapSettings>> MapIniKeys() noexcept;

// Ranges shared by the key table and the page's up-down controls.
inline constexpr int kMapPortBoxesMax = 65535;
inline constexpr int kMapPortPixelsMax = 1000000000;
inline constexpr int kMapFrameRateMax = 1000;
inline constexpr int kMapBitDepthMax = 16;
inline constexpr int kMapWalkIntervalMin = 100;
inline constexpr int kMapWalkIntervalMax = 10000;

} // namespace gb
