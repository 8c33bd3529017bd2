#include "core/settings/ini_file.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

#include "core/settings/ini_document.h"
#include "core/settings/ini_text_encoding.h"
#include "core/settings/settings_platform.h"
#include "core/settings/utf8_path.h"

namespace gb {

namespace {

namespace fs = std::filesystem;

// More hops than any sane chain of links; a loop ends here.
constexpr int kMaxLinkHops = 40;

} // namespace

std::optional<fs::path> FollowTrustedLinks(const fs::path& path) {
  fs::path current = path;
  for (int nHop = 0; nHop < kMaxLinkHops; ++nHop) {
    fs::path next;
    switch (settings_platform::ReadLinkIfTrusted(current, next)) {
    case settings_platform::ELink::kNone:
      return current;
    case settings_platform::ELink::kRefused:
      return std::nullopt;
    case settings_platform::ELink::kFollowed:
      break;
    }
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return std::nullopt;
}

EIniRead ReadIniFile(const fs::path& path, std::string& strText) {
  strText.clear();
  const std::optional<fs::path> target = FollowTrustedLinks(path);
  if (!target)
    return EIniRead::kUnreadable;
  switch (settings_platform::ReadRegularFile(*target, kMaxIniBytes, strText)) {
  case settings_platform::EReadFile::kRead:
    break;
  case settings_platform::EReadFile::kMissing:
    return EIniRead::kMissing;
  case settings_platform::EReadFile::kRefused:
  case settings_platform::EReadFile::kTooLarge:
    return EIniRead::kUnreadable;
  }
  // A UTF-16 file is parsed as UTF-8 (ini_text_encoding.h).
  if (!DecodeIniFileText(strText))
    return EIniRead::kUnreadable;
  return EIniRead::kRead;
}

fs::path IniTempPath(const fs::path& target, std::uint64_t nId) {
  char szId[17];
  std::snprintf(szId, sizeof szId, "%016llx", static_cast<unsigned long long>(nId));
  fs::path temp = target;
  temp += std::string(".tmp.") + szId;
  return temp;
}

std::optional<std::uint64_t> ParseIniTempName(std::string_view targetName,
                                              std::string_view name) noexcept {
  constexpr std::string_view kInfix = ".tmp.";
  if (name.size() <= targetName.size() + kInfix.size() || !name.starts_with(targetName) ||
      name.substr(targetName.size(), kInfix.size()) != kInfix)
    return std::nullopt;
  const std::string_view id = name.substr(targetName.size() + kInfix.size());
  if (id.size() > 16 || id.find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return std::nullopt;
  std::uint64_t nId = 0;
  const auto [pEnd, ec] = std::from_chars(id.data(), id.data() + id.size(), nId, 16);
  if (ec != std::errc() || pEnd != id.data() + id.size())
    return std::nullopt;
  return nId;
}

namespace {

// Temporary files of saves that were killed before their rename lie beside
// the INI file under its temporary names. Nothing reads them; once a save
// has succeeded, the abandoned ones are removed. A process id says nothing
// here (another pid namespace or host may hold the file), so the platform
// decides by the lock a live save holds and by the file's age.
void RemoveStaleTemps(const fs::path& target) noexcept {
  try {
    const std::string strTargetName = Utf8FromPath(target.filename());
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                              ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      if (ParseIniTempName(strTargetName, Utf8FromPath(it->path().filename())))
        settings_platform::RemoveIfAbandoned(it->path(), kStaleTempAgeSeconds);
    }
  } catch (...) {
    // A name the platform cannot convert, or no memory: the leftovers stay
    // for a later save; this one has succeeded.
  }
}

} // namespace

bool WriteIniFile(const fs::path& path, std::string_view text, bool bAllowUnnamed) {
  // A link that another account placed is not written through.
  const std::optional<fs::path> resolved = FollowTrustedLinks(path);
  if (!resolved)
    return false;
  const fs::path& target = *resolved;
  // A file kept in UTF-16 is written back in UTF-16, in its byte order.
  const std::string strEncoded = EncodeIniText(text, IniFileEncoding(target));
  text = strEncoded;
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  const bool bExists = fs::exists(status);
  if (bExists && !fs::is_regular_file(status))
    return false;
  if (bExists && !settings_platform::CanUpdate(target))
    return false;
  const fs::path folder = target.parent_path();
  if (!bExists && !folder.empty())
    fs::create_directories(folder, ec);

  switch (settings_platform::ReplaceFile(target, text, bExists, bAllowUnnamed)) {
  case settings_platform::EReplace::kReplaced:
    RemoveStaleTemps(target);
    return true;
  case settings_platform::EReplace::kFailed:
    return false;
  case settings_platform::EReplace::kCreateFailed:
    break;
  }
  return bExists && settings_platform::OverwriteFile(target, text);
}

} // namespace gb
