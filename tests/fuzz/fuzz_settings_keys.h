#pragma once

#include <cstddef>

// The sections and keys the settings record reads and writes, in its order,
// and names of other keys that a change must leave alone.
namespace gb::fuzz {

struct CKeyName {
  const char* szSection;
  const char* szKey;
};

inline constexpr CKeyName kSettingsKeys[] = {
    {"Module", "ModuleHeight"},
    {"Module", "ModuleWidth"},
    {"Module", "BoxHeight"},
    {"Module", "BoxWidth"},
    {"Module", "BgColorR"},
    {"Module", "BgColorG"},
    {"Module", "BgColorB"},
    {"Module", "LineColorR"},
    {"Module", "LineColorG"},
    {"Module", "LineColorB"},
    {"Grid", "RollSpan"},
    {"Grid", "LineSpace"},
    {"Grid", "BgColorR"},
    {"Grid", "BgColorG"},
    {"Grid", "BgColorB"},
    {"Grid", "LineColorR"},
    {"Grid", "LineColorG"},
    {"Grid", "LineColorB"},
    {"Color", "Width"},
    {"Color", "IsHori"},
    {"Gray", "Auto"},
    {"Gray", "Blue"},
    {"Gray", "Green"},
    {"Gray", "Red"},
    {"Gray", "Interval"},
    {"Gray", "Level"},
    {"App", "Left"},
    {"App", "Top"},
    {"App", "Right"},
    {"App", "Bottom"},
};

inline constexpr CKeyName kOtherKeys[] = {
    {"Module", "Note"}, {"App", "Name"}, {"Other", "Key"}, {"Gray", ""}, {"", "Left"},
};

} // namespace gb::fuzz
