#include "core/pages/map_settings.h"

#include <span>

#include "core/settings/ini_key_table.h"

namespace gb {

namespace {

using M = CMapSettings;

// The "Map" section, in the order a new file lists it.
constexpr CIniIntKey<M> kMapIniKeys[] = {
    {"Map", "Order", &M::m_nOrder, 0, 0, 15, 0},
    {"Map", "PortByCount", &M::m_nPortByCount, 0, 0, 1, 0},
    {"Map", "PortBoxes", &M::m_nPortBoxes, 16, 1, kMapPortBoxesMax, 16},
    {"Map", "PortPixels", &M::m_nPortPixels, 655360, 1, kMapPortPixelsMax, 655360},
    {"Map", "FrameRate", &M::m_nFrameRate, 60, 1, kMapFrameRateMax, 60},
    {"Map", "BitDepth", &M::m_nBitDepth, 8, 1, kMapBitDepthMax, 8},
    {"Map", "WalkInterval", &M::m_nWalkInterval, 1000, kMapWalkIntervalMin, kMapWalkIntervalMax,
     1000},
    {"Map", "WalkModule", &M::m_nWalkModule, 0, 0, 1, 0},
    {"Map", "WalkColorR", &M::m_nWalkRed, 255, 0, 255, 255},
    {"Map", "WalkColorG", &M::m_nWalkGreen, 255, 0, 255, 255},
    {"Map", "WalkColorB", &M::m_nWalkBlue, 255, 0, 255, 255},
};

} // namespace

void LoadMapSettings(const CIniDocument& document, CMapSettings& map) {
  LoadIniKeys<M>(document, std::span<const CIniIntKey<M>>(kMapIniKeys), map);
}

std::span<const CIniIntKey<M>> MapIniKeys() noexcept {
  return kMapIniKeys;
}

void SaveMapSettings(CIniDocument& document, const CMapSettings& map) {
  SaveIniKeys<M>(document, std::span<const CIniIntKey<M>>(kMapIniKeys), map);
}

} // namespace gb
