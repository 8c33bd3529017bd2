#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/settings/ini_key_table.h"
#include "core/types.h"

namespace gb {

class CBackBuffer;
class CLedSettings;

// Kinds of picture the "更多图案" tab shows.
enum class EMoreKind { kSolid, kChecker, kBars, kCrosshatch, kWedges, kPixel, kMovingBar };
inline constexpr int kMoreKindCount = 7;

// How the checkerboard's cell is sized.
enum class ECheckerCell { kPixels, kModule, kCabinet };

// What the pixel check shows.
enum class EPixelMode { kChecker, kWalkPixel, kWalkModule };

// Longest aging sequence; longest time of one of its steps (a day) and of
// a whole run (seven days).
inline constexpr int kAgingSlots = 8;
inline constexpr int kMaxAgingStepSeconds = 24 * 60 * 60;
inline constexpr int kMaxAgingTotalMinutes = 7 * 24 * 60;

// The settings of the "更多图案" tab and of the aging run: the "Patterns"
// section of the INI file, one int per key (flags 0 or 1, colours as three
// channel keys).
struct CPatternSettings {
  int m_nKind = 0;       // EMoreKind
  int m_nSolidColor = 0; // ESolidColor
  int m_nSolidLevel = 255;
  int m_nCustomRed = 255;
  int m_nCustomGreen = 128;
  int m_nCustomBlue = 0;
  int m_nCheckerCell = 0; // ECheckerCell
  int m_nCheckerSize = 32;
  int m_nCheckerRed1 = 255;
  int m_nCheckerGreen1 = 255;
  int m_nCheckerBlue1 = 255;
  int m_nCheckerRed2 = 0;
  int m_nCheckerGreen2 = 0;
  int m_nCheckerBlue2 = 0;
  int m_nBarsPercent = 100; // 75 or 100
  int m_nHatchSpace = 64;
  int m_nWedgeSteps = 16;
  int m_nWedgeChannel = 0; // EWedgeChannel
  int m_nPixelMode = 0;    // EPixelMode
  int m_nWalkInterval = 500;
  int m_nBarWidth = 64;
  int m_nBarStep = 4;
  // The aging sequence: slot i shows catalog pattern m_nAgingPattern<i> - 1
  // (0: slot unused) for m_nAgingSeconds<i> seconds. By default red, green,
  // blue and white, ten minutes each.
  int m_nAgingPattern1 = 8, m_nAgingPattern2 = 9, m_nAgingPattern3 = 10, m_nAgingPattern4 = 14,
      m_nAgingPattern5 = 0, m_nAgingPattern6 = 0, m_nAgingPattern7 = 0, m_nAgingPattern8 = 0;
  int m_nAgingSeconds1 = 600, m_nAgingSeconds2 = 600, m_nAgingSeconds3 = 600,
      m_nAgingSeconds4 = 600, m_nAgingSeconds5 = 600, m_nAgingSeconds6 = 600,
      m_nAgingSeconds7 = 600, m_nAgingSeconds8 = 600;
  // Total length of a run in minutes; 0 runs until stopped.
  int m_nAgingTotalMinutes = 0;
};

// The section's keys in the order a new file lists them.
[[nodiscard]] std::span<const CIniIntKey<CPatternSettings>> PatternIniKeys() noexcept;

// The tab's number edits in panel order: the field each fills, the range
// it accepts (a number outside keeps the field as it is) and the step of its
// up-down. Both shells build their edits from this table.
struct CPatternNumber {
  int CPatternSettings::*pnField = nullptr;
  int nLow = 0;
  int nHigh = 0;
  int nSpinStep = 1;
  bool bSpin = true; // false: typed only
};
[[nodiscard]] std::span<const CPatternNumber> PatternNumbers() noexcept;

// The slot fields, slot 0 first.
[[nodiscard]] int& AgingPatternSlot(CPatternSettings& s, int nSlot) noexcept;
[[nodiscard]] int& AgingSecondsSlot(CPatternSettings& s, int nSlot) noexcept;
[[nodiscard]] int AgingPatternSlot(const CPatternSettings& s, int nSlot) noexcept;
[[nodiscard]] int AgingSecondsSlot(const CPatternSettings& s, int nSlot) noexcept;

// ---- The catalog: every pattern of every tab, by name ---------------------

// One pattern that export, aging and outside commands can name.
struct CPatternEntry {
  const char* szName = nullptr;  // command-line and log name
  const char* szLabel = nullptr; // what the panel shows
};

[[nodiscard]] std::span<const CPatternEntry> PatternCatalog() noexcept;

// Catalog indices: the pages' own patterns first, then the new tab's.
inline constexpr int kPatternModule = 0;
inline constexpr int kPatternGray = 1;
inline constexpr int kPatternLinesFirst = 2; // left, right, horizontal, vertical
inline constexpr int kPatternRamps = 6;
inline constexpr int kPatternSolidFirst = 7; // in ESolidColor order
inline constexpr int kPatternChecker = 16;
inline constexpr int kPatternBars = 17;
inline constexpr int kPatternCrosshatch = 18;
inline constexpr int kPatternWedges = 19;
inline constexpr int kPatternPixelCheck = 20; // then walk-pixel, walk-module
inline constexpr int kPatternMovingBar = 23;
// The wiring map and its walk test, after the new tab's patterns so that
// the indices an aging sequence keeps stay as they were.
inline constexpr int kPatternMap = 24;
inline constexpr int kPatternMapWalk = 25;
inline constexpr int kPatternCount = 26;
// The catalog index of a name, or nothing.
[[nodiscard]] std::optional<int> FindPattern(std::string_view name) noexcept;

// How patterns move: the interval between steps of a pattern in
// milliseconds for the settings given (0: the pattern stands still). The
// moving bar steps once per timer tick.
inline constexpr DWORD kTickPeriodMs = 20;
[[nodiscard]] DWORD PatternStepMs(int nPattern, const CLedSettings& settings) noexcept;

// Paints catalog pattern nPattern as it stands at step nStep (0: its first
// frame) into the buffer, from the settings: the pages' patterns with their
// own settings (gray: the level stepped nStep times; lines: the offset
// after nStep steps; the map's walk: its unit nStep, counted round the
// chain), the new ones from m_patterns. An index outside the
// catalog paints nothing and returns false.
bool RenderCatalogPattern(CBackBuffer& buffer, const CLedSettings& settings, int nPattern,
                          std::uint64_t nStep) noexcept;

// The catalog index of what the "更多图案" tab shows for these settings.
[[nodiscard]] int MorePatternOf(const CPatternSettings& s) noexcept;
// Makes the tab show catalog pattern nPattern (kind, colour or mode); a
// pattern of another tab, or an index outside the catalog, changes nothing
// and returns false. The way a command from outside the panel selects one.
bool SelectMorePattern(CPatternSettings& s, int nPattern) noexcept;

} // namespace gb
