#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Named wall profiles: the sections of the settings that describe one wall
// (its modules and cabinets, the patterns' setup, the wiring map, the test
// windows), kept as plain INI files in the folder "glowbench-profiles"
// beside the settings file, one file per profile. A technician saves the
// wall of today's job under a name, loads it again next time, and hands it
// to a colleague as a file.
namespace gb {

class CIniDocument;
class CLedSettings;

// The folder's name, beside the settings file.
inline constexpr const char* kProfileFolderName = "glowbench-profiles";
// Largest profile file read; a profile holds about a hundred short keys.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{256} * 1024u;
// Longest name, in UTF-8 bytes (a Chinese character takes three). With
// every byte escaped the file name stays inside 255 bytes on both systems.
inline constexpr std::size_t kMaxProfileNameBytes = 80;
// The section and key that keep the profile's name inside its file.
inline constexpr const char* kProfileSection = "Profile";
inline constexpr const char* kProfileNameKey = "Name";

// Whether a settings section belongs to a profile: Module, Grid, Color,
// Map, Patterns, Wall, App and Window2..Window8 (letter case ignored, as
// the INI reader ignores it). Gray (the level being looked at), Remote and
// UI stay with the machine.
[[nodiscard]] bool IsWallSection(std::string_view section) noexcept;

// The name as kept: white space around it removed. Empty when the name
// cannot be kept: nothing left, longer than kMaxProfileNameBytes, not valid
// UTF-8, or holding a control character (tab and line ends included).
[[nodiscard]] std::string NormalizeProfileName(std::string_view name);

// The file name (without ".ini") that keeps the name on both systems,
// reversibly: '%' and every byte that is not safe in a file name on Linux
// or Windows becomes "%XX" (upper-case hex): control characters, / \ : * ?
// " < > |, every '.', and a space at either end. A name that Windows
// reserves for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any letter
// case) gets its first letter escaped. Every other byte, Chinese included,
// stays as it is. The name must be a normalized one.
[[nodiscard]] std::string ProfileFileStem(std::string_view name);
// The name a file stem stands for; nullopt for a stem that ProfileFileStem
// does not make (a file someone else put in the folder).
[[nodiscard]] std::optional<std::string> ProfileNameOfStem(std::string_view stem);

// Whether two names are the same profile: equal but for the letter case
// of ASCII letters (Windows' file names do not tell them apart).
[[nodiscard]] bool SameProfileName(std::string_view a, std::string_view b) noexcept;

// The profile folder for a settings file path (UTF-8): "glowbench-profiles"
// in the settings file's folder; empty for an empty path (no settings
// file, no profiles).
[[nodiscard]] std::string ProfileFolderOf(std::string_view iniPath);

// The profile's text for the settings: [Profile] Name= with the name, then
// every key of the wall sections with the record's value, in the order the
// settings file lists them.
[[nodiscard]] std::string ProfileText(const CLedSettings& settings, std::string_view name);

// Whether a document is a profile: it holds at least one key of the wall
// sections (an empty file, another program's INI or a text that is no INI
// at all holds none).
[[nodiscard]] bool IsProfileDocument(const CIniDocument& document);

// Loading a profile: every key of the wall sections is read from the
// profile through the settings' own table-driven load, so that a missing
// key takes its default and an out-of-range value the key's fallback, as in
// the settings file; every key of the other sections keeps the record's
// value. The settings file path stays.
void ApplyProfile(const CIniDocument& profile, CLedSettings& settings);

enum class EProfileResult {
  kDone,
  kBadName,     // the name cannot be kept (NormalizeProfileName)
  kMissing,     // no profile (or file) of that name
  kUnreadable,  // not a regular file, over kMaxProfileBytes, no permission, or no INI text
  kNotProfile,  // an INI text that holds no key of a wall section
  kExists,      // another profile has the new name already
  kWriteFailed, // the file could not be written or removed; nothing changed
};

// One saved profile.
struct CProfileEntry {
  std::string strName; // as the user typed it
  std::string strPath; // its file, UTF-8
};

// The profiles of a folder, sorted by name (byte order, which keeps
// ASCII names alphabetical and groups the rest); files whose names
// ProfileFileStem does not make, and anything but regular files, are left
// out. A missing folder holds none.
[[nodiscard]] std::vector<CProfileEntry> ListProfiles(std::string_view folder);

// Saves the settings as the named profile, replacing a profile of the same
// name (SameProfileName). The folder is made when missing. The file is
// written by the settings' own atomic replacement.
[[nodiscard]] EProfileResult SaveProfile(std::string_view folder, std::string_view name,
                                         const CLedSettings& settings);

// Reads a profile file: kDone with the document, or why not.
[[nodiscard]] EProfileResult ReadProfileFile(std::string_view path, CIniDocument& document);

// Loads the named profile into the settings (ApplyProfile). A profile that
// cannot be read changes nothing.
[[nodiscard]] EProfileResult LoadProfile(std::string_view folder, std::string_view name,
                                         CLedSettings& settings);

// Gives a profile a new name (a new file; the old one is removed once the
// new one is written). Only the letter case may change for the same name.
[[nodiscard]] EProfileResult RenameProfile(std::string_view folder, std::string_view oldName,
                                           std::string_view newName);

// Removes the profile's file.
[[nodiscard]] EProfileResult DeleteProfile(std::string_view folder, std::string_view name);

// Writes the profile's text to a file of the user's choice.
[[nodiscard]] EProfileResult ExportProfile(std::string_view folder, std::string_view name,
                                           std::string_view targetPath);

// Takes a profile file from elsewhere into the folder. Its name is the one
// kept inside it ([Profile] Name=), else its file name without ".ini";
// when a profile of that name exists, " (2)", " (3)" ... is added. The
// text is stored as read. strName hears the name given.
[[nodiscard]] EProfileResult ImportProfile(std::string_view folder, std::string_view sourcePath,
                                           std::string& strName);

// The list as the remote control gives it: {"profiles":["name",...]}.
[[nodiscard]] std::string ProfilesDocument(const std::vector<CProfileEntry>& profiles);

// The panel's message for a result (a Chinese text of the text table, a
// printf format taking the name), null for kDone.
[[nodiscard]] const char* ProfileResultText(EProfileResult result) noexcept;

// The panel menu's 配置方案 submenu: its commands (multiples of 16: the
// system menu keeps the low four bits), the texts of its items and of the
// 管理方案 box. The list shows the first kMaxProfileMenuItems profiles; the
// box shows them all.
inline constexpr const char* kProfileMenuText = "配置方案";
inline constexpr const char* kProfileSaveText = "保存为方案...";
inline constexpr const char* kProfileManageText = "管理方案...";
inline constexpr const char* kProfileNoneText = "（没有方案）";
inline constexpr unsigned kProfileSaveCommandId = 2768;
inline constexpr unsigned kProfileManageCommandId = 2784;
inline constexpr unsigned kProfileLoadFirstCommandId = 2800;
inline constexpr int kMaxProfileMenuItems = 48;
[[nodiscard]] constexpr unsigned ProfileLoadCommandId(int nIndex) noexcept {
  return kProfileLoadFirstCommandId + 16u * static_cast<unsigned>(nIndex);
}
// The list index a load command stands for, or -1 for any other command.
[[nodiscard]] constexpr int ProfileIndexOfCommand(unsigned nId) noexcept {
  const unsigned nBase = nId & 0xFFF0u;
  if (nBase < kProfileLoadFirstCommandId || nBase >= ProfileLoadCommandId(kMaxProfileMenuItems))
    return -1;
  return static_cast<int>((nBase - kProfileLoadFirstCommandId) / 16u);
}

} // namespace gb
