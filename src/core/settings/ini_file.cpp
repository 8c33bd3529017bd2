#include "core/settings/ini_file.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "core/settings/ini_document.h"
#include "core/settings/ini_text_encoding.h"
#include "core/settings/settings_platform.h"

namespace gb {

namespace {

namespace fs = std::filesystem;

// More hops than any sane chain of links; a loop ends here.
constexpr int kMaxLinkHops = 40;

[[nodiscard]] fs::path FinalTarget(const fs::path& path) {
  fs::path current = path;
  for (int nHop = 0; nHop < kMaxLinkHops; ++nHop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec)))
      return current;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec)
      return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

// Whether the process may write the existing file, asked the way the
// platform's own write asks: by opening it for update, which changes nothing.
[[nodiscard]] bool CanUpdate(const fs::path& path) {
  std::FILE* pFile = std::fopen(path.string().c_str(), "r+b");
  if (pFile == nullptr)
    return false;
  std::fclose(pFile);
  return true;
}

} // namespace

EIniRead ReadIniFile(const fs::path& path, std::string& strText) {
  strText.clear();
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found)
    return EIniRead::kMissing;
  if (ec || !fs::is_regular_file(status))
    return EIniRead::kUnreadable;
  const std::uintmax_t nSize = fs::file_size(path, ec);
  if (ec || nSize > kMaxIniBytes)
    return EIniRead::kUnreadable;

  std::ifstream file(path, std::ios::binary);
  if (!file)
    return EIniRead::kUnreadable;
  // Read up to one byte past the cap, so a file that grew since its size
  // was taken is still refused.
  strText.resize(static_cast<std::size_t>(nSize) + 1);
  file.read(strText.data(), static_cast<std::streamsize>(strText.size()));
  if (file.bad())
    return EIniRead::kUnreadable;
  strText.resize(static_cast<std::size_t>(file.gcount()));
  if (strText.size() > kMaxIniBytes)
    return EIniRead::kUnreadable;
  // A UTF-16 file is parsed as UTF-8 (ini_text_encoding.h).
  if (!DecodeIniFileText(strText))
    return EIniRead::kUnreadable;
  return EIniRead::kRead;
}

fs::path IniTempPath(const fs::path& target) {
  fs::path temp = target;
  temp += ".tmp." + std::to_string(settings_platform::ProcessId());
  return temp;
}

namespace {

// Temporary files of saves that were killed before their rename lie beside
// the INI file as "<name>.tmp.<pid>". Nothing reads them; once a save has
// succeeded, those of processes that no longer run are removed.
void RemoveStaleTemps(const fs::path& target) {
  const std::string strPrefix = target.filename().string() + ".tmp.";
  const unsigned long nOwnPid = settings_platform::ProcessId();
  std::error_code ec;
  fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                            ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string strName = it->path().filename().string();
    if (strName.size() <= strPrefix.size() || strName.compare(0, strPrefix.size(), strPrefix) != 0)
      continue;
    const std::string strPid = strName.substr(strPrefix.size());
    if (strPid.size() > 10 || strPid.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const unsigned long nPid = std::stoul(strPid);
    if (nPid == nOwnPid || settings_platform::ProcessMayRun(nPid))
      continue;
    std::error_code ecRemove;
    fs::remove(it->path(), ecRemove); // a link goes, never what it points to
  }
}

} // namespace

bool WriteIniFile(const fs::path& path, std::string_view text) {
  const fs::path target = FinalTarget(path);
  // A file kept in UTF-16 is written back in UTF-16, in its byte order.
  const std::string strEncoded = EncodeIniText(text, IniFileEncoding(target));
  text = strEncoded;
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  const bool bExists = fs::exists(status);
  if (bExists && !fs::is_regular_file(status))
    return false;
  if (bExists && !CanUpdate(target))
    return false;
  const fs::path folder = target.parent_path();
  if (!bExists && !folder.empty())
    fs::create_directories(folder, ec);

  const fs::path temp = IniTempPath(target);
  switch (settings_platform::WriteNewFile(temp, text, bExists ? &target : nullptr)) {
  case settings_platform::ENewFile::kWritten:
    // std::filesystem::rename replaces an existing file on every platform.
    fs::rename(temp, target, ec);
    if (ec) {
      fs::remove(temp, ec);
      return false;
    }
    if (!folder.empty())
      settings_platform::SyncFolder(folder);
    RemoveStaleTemps(target);
    return true;
  case settings_platform::ENewFile::kWriteFailed:
    fs::remove(temp, ec);
    return false;
  case settings_platform::ENewFile::kCreateFailed:
    break;
  }
  return bExists && settings_platform::OverwriteFile(target, text);
}

} // namespace gb
