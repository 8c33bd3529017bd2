#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "core/settings/ini_document.h"

namespace gb {

// The range test every INI integer goes through: the value read, taken as
// unsigned (so a negative number lies above every upper bound), inside
// nLow..nHigh (both included) or else the key's out-of-range value.
[[nodiscard]] constexpr std::uint32_t ApplyIniRange(std::uint32_t nValue, std::uint32_t nLow,
                                                    std::uint32_t nHigh,
                                                    std::uint32_t nOutOfRange) noexcept {
  return nValue < nLow || nValue > nHigh ? nOutOfRange : nValue;
}

// One integer key of a section that a feature adds beside the original 30:
// where it lives in the file, which int member of the feature's own record
// it fills, and its default, range and out-of-range value. A feature keeps
// its keys as one constexpr table of these, which Load and Save both walk,
// in the order a new file lists them.
template <class TRecord> struct CIniIntKey {
  const char* szSection = nullptr;
  const char* szKey = nullptr;
  int TRecord::*pnField = nullptr;
  std::uint32_t nDefault = 0;
  std::uint32_t nLow = 0;
  std::uint32_t nHigh = 0;
  std::uint32_t nOutOfRange = 0;
};

// Reads every key of the table into the record, each through its range test;
// a missing file, section or key gives the key's default.
template <class TRecord>
void LoadIniKeys(const CIniDocument& document, std::span<const CIniIntKey<TRecord>> keys,
                 TRecord& record) {
  for (const CIniIntKey<TRecord>& key : keys) {
    const std::uint32_t nValue =
        document.GetInt(key.szSection, key.szKey, static_cast<int>(key.nDefault));
    record.*key.pnField =
        static_cast<int>(ApplyIniRange(nValue, key.nLow, key.nHigh, key.nOutOfRange));
  }
}

// Writes every key of the table as "%d" of what the record holds.
template <class TRecord>
void SaveIniKeys(CIniDocument& document, std::span<const CIniIntKey<TRecord>> keys,
                 const TRecord& record) {
  for (const CIniIntKey<TRecord>& key : keys) {
    char szValue[16];
    std::snprintf(szValue, sizeof szValue, "%d", record.*key.pnField);
    document.SetString(key.szSection, key.szKey, szValue);
  }
}

} // namespace gb
