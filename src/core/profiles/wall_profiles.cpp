/*
 * Keeps named wall setups as INI files in one folder, with the file name as the authority on a
 * profile's name: a percent escape turns a normalized name into a file stem and back. Saving picks
 * the wall sections out of the settings, and loading merges them over the current ones, so
 * settings outside those sections stay as they are. Lookups by name list the folder anew, ignoring
 * ASCII letter case, so no state is held between calls. Reading checks a file fully before its
 * document is handed on, which is why loading, renaming, exporting and importing all start with
 * that step.
 */
#include "core/profiles/wall_profiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/remote/flat_json.h"
#include "core/settings/ini_document.h"
#include "core/settings/ini_file.h"
#include "core/settings/ini_text_encoding.h"
#include "core/settings/led_settings.h"
#include "core/settings/settings_platform.h"
#include "core/settings/utf8_path.h"

namespace gb {

namespace {

namespace fs = std::filesystem;

// ListProfiles matches this suffix exactly, so "A.INI" is not listed, while ImportProfile strips
// it from a picked file in any letter case.
constexpr std::string_view kProfileSuffix = ".ini";

// The sections a profile holds. "Wall" is listed so that a wall section the
// record gains goes with its profile without another change here.
constexpr std::array<std::string_view, 14> kWallSections = {
    "Module",  "Grid",    "Color",   "Map",     "Patterns", "Wall",    "App",
    "Window2", "Window3", "Window4", "Window5", "Window6",  "Window7", "Window8"};

// The device names Windows keeps for itself, whatever follows them.
constexpr std::array<std::string_view, 22> kReservedNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// Folds ASCII letters only and does not depend on the locale. Bytes of multi-byte characters pass
// through unchanged, so names differing in the case of such letters count as different.
[[nodiscard]] char Upper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

[[nodiscard]] bool IsSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF) without a control character.
[[nodiscard]] bool IsCleanUtf8(std::string_view text) noexcept {
  // Walks the text one character at a time: i stands on a lead byte at the top of each round.
  // Empty text passes, so callers test for emptiness themselves.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F)
        return false;
      ++i;
      continue;
    }
    int nMore = 0;
    std::uint32_t nCode = 0;
    // Lead bytes C0 and C1 could only begin overlong forms of ASCII, and anything above F4 would
    // exceed U+10FFFF, so the ranges leave them out. A stray continuation byte (80 to BF) ends in
    // the last branch too.
    if (c >= 0xC2 && c <= 0xDF) {
      nMore = 1;
      nCode = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      nMore = 2;
      nCode = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      nMore = 3;
      nCode = c & 0x07u;
    } else {
      return false;
    }
    // The last byte needed is at i + nMore, which must lie inside the text. With E5 at index 0 of
    // a two-byte text, 0 + 2 >= 2 rejects the cut character before anything is read past the end.
    if (i + static_cast<std::size_t>(nMore) >= text.size())
      return false;
    for (int k = 1; k <= nMore; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0u) != 0x80u)
        return false;
      // Each continuation byte adds six bits. E5 8E 85 gives 0x05, then 0x14E, then 0x5385.
      nCode = (nCode << 6) | (d & 0x3Fu);
    }
    // The lead byte alone does not rule out all bad forms: E0 80 80 decodes to 0, which is
    // overlong, and F4 90 80 80 to 0x110000, which is past the last code point.
    if ((nMore == 2 && (nCode < 0x800 || (nCode >= 0xD800 && nCode <= 0xDFFF))) ||
        (nMore == 3 && (nCode < 0x10000 || nCode > 0x10FFFF)))
      return false;
    // C1 control characters (U+0080..U+009F) are no part of a name either.
    if (nCode >= 0x80 && nCode <= 0x9F)
      return false;
    i += static_cast<std::size_t>(nMore) + 1;
  }
  return true;
}

// The percent sign is in the set because it starts an escape; left bare, a name containing it
// could not be decoded back. Escaping the dot keeps a name from adding an extension of its own or
// reading as "..". Bytes from 0x80 up are not escaped, so Chinese names stay readable in the
// folder.
[[nodiscard]] bool IsUnsafeByte(unsigned char c) noexcept {
  constexpr std::string_view kUnsafe = "%/\\:*?\"<>|.";
  return c < 0x20 || c == 0x7F || kUnsafe.find(static_cast<char>(c)) != std::string_view::npos;
}

// Writes one byte as a percent sign and two upper-case digits: '/' (0x2F) becomes "%2F". HexValue
// accepts just these digits, so the two must change together.
void AppendEscape(std::string& out, unsigned char c) {
  constexpr const char* kHex = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

[[nodiscard]] int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1; // lower case is not what the encoder writes
}

[[nodiscard]] bool IsReservedStem(std::string_view stem) noexcept {
  return std::any_of(kReservedNames.begin(), kReservedNames.end(),
                     [&](std::string_view reserved) { return EqualNoCase(stem, reserved); });
}

// Expects a name that NormalizeProfileName has accepted; an empty one would give a file called
// just ".ini", which ListProfiles skips.
[[nodiscard]] fs::path ProfilePath(std::string_view folder, std::string_view name) {
  return PathFromUtf8(folder) / PathFromUtf8(ProfileFileStem(name) + std::string(kProfileSuffix));
}

// The entry of the named profile in the list, if any.
[[nodiscard]] std::optional<CProfileEntry> FindProfile(std::string_view folder,
                                                       std::string_view name) {
  // The list is sorted by bytes, so if a folder holds both "Hall" and "hall", the upper-case
  // spelling is found for either. An empty name matches nothing, because listed names are never
  // empty; callers rely on this when normalizing fails.
  for (CProfileEntry& entry : ListProfiles(folder))
    if (SameProfileName(entry.strName, name))
      return std::move(entry);
  return std::nullopt;
}

// The profile text with its name set to name.
[[nodiscard]] std::string WithName(const CIniDocument& document, std::string_view name) {
  CIniDocument copy = document;
  // Quoted, so that a name with quotes or spaces of its own reads back whole.
  copy.SetString(kProfileSection, kProfileNameKey, "\"" + std::string(name) + "\"");
  return copy.Text();
}

// A file that is already gone also yields false, because remove then returns false without setting
// an error.
[[nodiscard]] bool RemoveRegular(const fs::path& path) {
  std::error_code ec;
  return fs::remove(path, ec) && !ec;
}

} // namespace

// ProfileText, IsProfileDocument and ApplyProfile all ask this one test, so what gets saved,
// recognized and applied stays the same set of sections.
bool IsWallSection(std::string_view section) noexcept {
  return std::any_of(kWallSections.begin(), kWallSections.end(),
                     [&](std::string_view wall) { return EqualNoCase(section, wall); });
}

// Returns an empty string for a name that cannot be used. Trimming comes first, so the length
// limit counts only the bytes that remain, and a tab at an edge is dropped while one inside the
// name is refused.
std::string NormalizeProfileName(std::string_view name) {
  while (!name.empty() && IsSpace(name.front()))
    name.remove_prefix(1);
  while (!name.empty() && IsSpace(name.back()))
    name.remove_suffix(1);
  if (name.empty() || name.size() > kMaxProfileNameBytes || !IsCleanUtf8(name))
    return {};
  return std::string(name);
}

// The result depends on the name alone, and ProfileNameOfStem encodes again to check a stem, so a
// change to these rules hides existing files whose stems are spelled the old way.
std::string ProfileFileStem(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Only a space at either end is escaped, as Windows drops trailing ones from file names; "Hall
    // 2" keeps its inner space.
    const bool bEdgeSpace = c == ' ' && (i == 0 || i + 1 == name.size());
    // Escaping the first byte is enough to break a device name: "CON" becomes "%43ON", and "con"
    // becomes "%63on". "CONSOLE" is left alone because the whole name is compared.
    const bool bReservedFirst = i == 0 && IsReservedStem(name);
    if (IsUnsafeByte(c) || bEdgeSpace || bReservedFirst)
      AppendEscape(out, c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

// Undoes ProfileFileStem, then encodes the result again and compares. "50%25" gives "50%", but
// "a%62" is refused: it decodes to "ab", whose own stem is "ab". Files with such stems therefore
// do not show up in the list.
std::optional<std::string> ProfileNameOfStem(std::string_view stem) {
  std::string name;
  for (std::size_t i = 0; i < stem.size(); ++i) {
    if (stem[i] != '%') {
      name += stem[i];
      continue;
    }
    // Both digits must exist: in "a%4" the escape starts at 1, and 1 + 2 >= 3 refuses it.
    if (i + 2 >= stem.size())
      return std::nullopt;
    const int nHigh = HexValue(stem[i + 1]);
    const int nLow = HexValue(stem[i + 2]);
    if (nHigh < 0 || nLow < 0)
      return std::nullopt;
    name += static_cast<char>(nHigh * 16 + nLow);
    i += 2;
  }
  // Only the one spelling the encoder makes stands for a name, so that two
  // files never show the same name.
  if (name.empty() || NormalizeProfileName(name) != name || ProfileFileStem(name) != stem)
    return std::nullopt;
  return name;
}

bool SameProfileName(std::string_view a, std::string_view b) noexcept {
  return EqualNoCase(a, b);
}

// A bare file name has an empty parent path, so the result is then the relative folder name. An
// empty path gives an empty folder, which ListProfiles answers with an empty list.
std::string ProfileFolderOf(std::string_view iniPath) {
  if (iniPath.empty())
    return {};
  return Utf8FromPath(PathFromUtf8(iniPath).parent_path() / kProfileFolderName);
}

std::string ProfileText(const CLedSettings& settings, std::string_view name) {
  CIniDocument document;
  document.SetString(kProfileSection, kProfileNameKey, "\"" + std::string(name) + "\"");
  for (const CIniKeyValue& value : IniKeyValues(settings))
    if (IsWallSection(value.szSection))
      document.SetString(value.szSection, value.szKey, std::to_string(value.nValue));
  return document.Text();
}

// A single known wall key is enough, whatever its value; the profile's name key is not required,
// so an ordinary settings file with wall keys can be imported too.
bool IsProfileDocument(const CIniDocument& document) {
  // The keys a record of defaults lists, and every window's keys.
  CLedSettings all("");
  all.m_windows.m_nExtra = kMaxTestWindows - 1;
  for (const CIniKeyValue& value : IniKeyValues(all))
    if (IsWallSection(value.szSection) && document.GetString(value.szSection, value.szKey))
      return true;
  return false;
}

// The current values are written over the profile's for keys outside the wall sections, so a
// picked file that carries such keys cannot change them. Starting from the profile and loading
// once means LoadFrom sees both halves in one document.
void ApplyProfile(const CIniDocument& profile, CLedSettings& settings) {
  CIniDocument merged = profile;
  for (const CIniKeyValue& value : IniKeyValues(settings))
    if (!IsWallSection(value.szSection))
      merged.SetString(value.szSection, value.szKey, std::to_string(value.nValue));
  settings.LoadFrom(merged);
}

std::vector<CProfileEntry> ListProfiles(std::string_view folder) {
  std::vector<CProfileEntry> profiles;
  if (folder.empty())
    return profiles;
  std::error_code ec;
  // A missing or unreadable folder sets ec and the loop never starts, giving an empty list. An
  // error partway ends the scan and keeps what was found.
  fs::directory_iterator it(PathFromUtf8(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code ecStatus;
    // symlink_status does not follow links, so a link is not listed even if it points to a
    // profile. A failed query counts as not regular and skips the entry.
    if (!fs::is_regular_file(it->symlink_status(ecStatus)))
      continue;
    const std::string strFile = Utf8FromPath(it->path().filename());
    if (strFile.size() <= kProfileSuffix.size() || !strFile.ends_with(kProfileSuffix))
      continue;
    const std::optional<std::string> name = ProfileNameOfStem(
        std::string_view(strFile).substr(0, strFile.size() - kProfileSuffix.size()));
    if (name)
      profiles.push_back({*name, Utf8FromPath(it->path())});
  }
  std::sort(profiles.begin(), profiles.end(),
            [](const CProfileEntry& a, const CProfileEntry& b) { return a.strName < b.strName; });
  return profiles;
}

// Overwrites a profile stored under the same name instead of reporting kExists, so asking the user
// first is up to the caller.
EProfileResult SaveProfile(std::string_view folder, std::string_view name,
                           const CLedSettings& settings) {
  const std::string strName = NormalizeProfileName(name);
  if (strName.empty() || folder.empty())
    return EProfileResult::kBadName;
  const std::optional<CProfileEntry> old = FindProfile(folder, strName);
  const fs::path path = ProfilePath(folder, strName);
  if (!WriteIniFile(path, ProfileText(settings, strName)))
    return EProfileResult::kWriteFailed;
  // The same name in another letter case is another file on Linux: the
  // old one goes, so that the folder copies to Windows as it is.
  if (old && PathFromUtf8(old->strPath) != path)
    static_cast<void>(RemoveRegular(PathFromUtf8(old->strPath)));
  return EProfileResult::kDone;
}

// Leaves document untouched unless the result is kDone: the text is parsed into a local and moved
// out only after the last check. The size limit applies while reading, before any decoding.
EProfileResult ReadProfileFile(std::string_view path, CIniDocument& document) {
  const std::optional<fs::path> target = FollowTrustedLinks(PathFromUtf8(path));
  if (!target)
    return EProfileResult::kUnreadable;
  std::string strText;
  switch (settings_platform::ReadRegularFile(*target, kMaxProfileBytes, strText)) {
  case settings_platform::EReadFile::kRead:
    break;
  case settings_platform::EReadFile::kMissing:
    return EProfileResult::kMissing;
  case settings_platform::EReadFile::kRefused:
  case settings_platform::EReadFile::kTooLarge:
    return EProfileResult::kUnreadable;
  }
  // A NUL byte is in no INI text: a picture or a program was picked.
  if (!DecodeIniFileText(strText) || strText.find('\0') != std::string::npos)
    return EProfileResult::kUnreadable;
  CIniDocument read(std::move(strText));
  if (!IsProfileDocument(read))
    return EProfileResult::kNotProfile;
  document = std::move(read);
  return EProfileResult::kDone;
}

// The settings change only after the whole file has been read and accepted; on any other result
// they are as before.
EProfileResult LoadProfile(std::string_view folder, std::string_view name, CLedSettings& settings) {
  const std::optional<CProfileEntry> entry = FindProfile(folder, NormalizeProfileName(name));
  if (!entry)
    return EProfileResult::kMissing;
  CIniDocument document;
  const EProfileResult result = ReadProfileFile(entry->strPath, document);
  if (result == EProfileResult::kDone)
    ApplyProfile(document, settings);
  return result;
}

EProfileResult RenameProfile(std::string_view folder, std::string_view oldName,
                             std::string_view newName) {
  const std::string strNew = NormalizeProfileName(newName);
  if (strNew.empty())
    return EProfileResult::kBadName;
  const std::optional<CProfileEntry> entry = FindProfile(folder, NormalizeProfileName(oldName));
  if (!entry)
    return EProfileResult::kMissing;
  // A name differing only in letter case would find the profile itself here, so it is exempt from
  // the clash test.
  if (!SameProfileName(entry->strName, strNew) && FindProfile(folder, strNew))
    return EProfileResult::kExists;
  CIniDocument document;
  if (const EProfileResult read = ReadProfileFile(entry->strPath, document);
      read != EProfileResult::kDone)
    return read;
  const fs::path oldPath = PathFromUtf8(entry->strPath);
  const fs::path newPath = ProfilePath(folder, strNew);
  // Without this branch an unchanged name would count as a change of case and have its file
  // removed before being rewritten.
  if (oldPath == newPath) {
    return WriteIniFile(newPath, WithName(document, strNew)) ? EProfileResult::kDone
                                                             : EProfileResult::kWriteFailed;
  }
  // A change of letter case only is one file on Windows: the old name goes
  // first there, the text is still in memory.
  const bool bCaseOnly = SameProfileName(entry->strName, strNew);
  if (bCaseOnly && !RemoveRegular(oldPath))
    return EProfileResult::kWriteFailed;
  if (!WriteIniFile(newPath, WithName(document, strNew))) {
    // The old file is already gone in this case, so its unchanged text is put back from memory as
    // far as that write succeeds.
    if (bCaseOnly)
      static_cast<void>(WriteIniFile(oldPath, document.Text()));
    return EProfileResult::kWriteFailed;
  }
  // For a really different name the old file goes last, so a failed write above leaves the profile
  // under its old name.
  if (!bCaseOnly)
    static_cast<void>(RemoveRegular(oldPath));
  return EProfileResult::kDone;
}

EProfileResult DeleteProfile(std::string_view folder, std::string_view name) {
  const std::optional<CProfileEntry> entry = FindProfile(folder, NormalizeProfileName(name));
  if (!entry)
    return EProfileResult::kMissing;
  return RemoveRegular(PathFromUtf8(entry->strPath)) ? EProfileResult::kDone
                                                     : EProfileResult::kWriteFailed;
}

// Writes the name from the folder's list into the copy, so the exported file carries it even if
// its own name key was missing or different.
EProfileResult ExportProfile(std::string_view folder, std::string_view name,
                             std::string_view targetPath) {
  const std::optional<CProfileEntry> entry = FindProfile(folder, NormalizeProfileName(name));
  if (!entry)
    return EProfileResult::kMissing;
  CIniDocument document;
  if (const EProfileResult read = ReadProfileFile(entry->strPath, document);
      read != EProfileResult::kDone)
    return read;
  return WriteIniFile(PathFromUtf8(targetPath), WithName(document, entry->strName))
             ? EProfileResult::kDone
             : EProfileResult::kWriteFailed;
}

EProfileResult ImportProfile(std::string_view folder, std::string_view sourcePath,
                             std::string& strName) {
  if (folder.empty())
    return EProfileResult::kWriteFailed;
  CIniDocument document;
  if (const EProfileResult read = ReadProfileFile(sourcePath, document);
      read != EProfileResult::kDone)
    return read;
  // The name key inside the file is preferred, since it survives a renamed file; the source's file
  // name is used when that key is missing or not a usable name.
  std::string strBase =
      NormalizeProfileName(document.GetString(kProfileSection, kProfileNameKey).value_or(""));
  if (strBase.empty()) {
    std::string strStem = Utf8FromPath(PathFromUtf8(sourcePath).filename());
    if (strStem.size() > kProfileSuffix.size() &&
        EqualNoCase(std::string_view(strStem).substr(strStem.size() - kProfileSuffix.size()),
                    kProfileSuffix))
      strStem.resize(strStem.size() - kProfileSuffix.size());
    strBase = NormalizeProfileName(
        std::string_view(strStem).substr(0, std::min(strStem.size(), kMaxProfileNameBytes - 8)));
  }
  if (strBase.empty())
    strBase = "Profile";
  std::string strCandidate = strBase;
  // Numbering starts at 2 and the lookup ignores ASCII case: importing "Hall" beside "hall" gives
  // "Hall (2)", and the next time "Hall (3)".
  for (int n = 2; FindProfile(folder, strCandidate); ++n) {
    const std::string strSuffix = " (" + std::to_string(n) + ")";
    std::string strHead = strBase;
    // Cut back to a whole character so that the suffix fits.
    while (strHead.size() + strSuffix.size() > kMaxProfileNameBytes ||
           (!strHead.empty() && (static_cast<unsigned char>(strHead.back()) & 0xC0u) == 0x80u))
      strHead.pop_back();
    while (!strHead.empty() && static_cast<unsigned char>(strHead.back()) >= 0xC0u)
      strHead.pop_back();
    strCandidate = strHead + strSuffix;
  }
  if (!WriteIniFile(ProfilePath(folder, strCandidate), WithName(document, strCandidate)))
    return EProfileResult::kWriteFailed;
  // Tells the caller the name finally used, numbering included; it is set only once the file is
  // written.
  strName = strCandidate;
  return EProfileResult::kDone;
}

// Two profiles A and B give {"profiles":["A","B"]}, and an empty list gives {"profiles":[]}. Order
// follows the vector.
std::string ProfilesDocument(const std::vector<CProfileEntry>& profiles) {
  std::string out = "{\"profiles\":[";
  for (std::size_t i = 0; i < profiles.size(); ++i)
    out += (i == 0 ? "" : ",") + JsonQuote(profiles[i].strName);
  return out + "]}";
}

// Returns null for success, so test before formatting. The bad-name text has no placeholder, while
// the other messages each take the profile's name through one %s.
const char* ProfileResultText(EProfileResult result) noexcept {
  switch (result) {
  case EProfileResult::kDone:
    return nullptr;
  case EProfileResult::kBadName:
    return "方案名称不能为空，不能含控制字符，最长 80 字节。";
  case EProfileResult::kMissing:
    return "找不到方案“%s”。";
  case EProfileResult::kUnreadable:
    return "无法读取方案“%s”：不是普通文件、文件过大或不是文本。设置未改变。";
  case EProfileResult::kNotProfile:
    return "“%s”不是配置方案文件。设置未改变。";
  case EProfileResult::kExists:
    return "已有名为“%s”的方案。";
  case EProfileResult::kWriteFailed:
    return "无法写入方案“%s”。";
  }
  return nullptr;
}

} // namespace gb
