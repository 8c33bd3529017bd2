#include "core/settings/ini_path.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/settings/led_settings.h"
#include "core/settings/settings_platform.h"
#include "core/settings/utf8_path.h"

namespace gb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kIniSuffix = ".ini";
constexpr const char* kAppFolder = "glowbench";
constexpr const char* kUnknownExeName = "glowbench";

[[nodiscard]] bool Fits(const std::string& strPath) {
  return !strPath.empty() && strPath.size() < static_cast<std::size_t>(kMaxIniPath);
}

[[nodiscard]] std::optional<fs::path> ConfigHome(const CIniPathInputs& inputs) {
  if (!inputs.strXdgConfigHome.empty() && PathFromUtf8(inputs.strXdgConfigHome).is_absolute())
    return PathFromUtf8(inputs.strXdgConfigHome);
  if (!inputs.strHome.empty())
    return PathFromUtf8(inputs.strHome) / ".config";
  return std::nullopt;
}

constexpr std::string_view kSystemFolders[] = {"/usr",   "/bin",    "/sbin", "/lib", "/lib32",
                                               "/lib64", "/libx32", "/opt",  "/etc", "/var",
                                               "/boot",  "/snap",   "/nix"};

} // namespace

bool IsSystemFolder(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.remove_suffix(1);
  if (folder == "/")
    return true;
  for (std::string_view system : kSystemFolders) {
    if (folder.starts_with(system) &&
        (folder.size() == system.size() || folder[system.size()] == '/'))
      return true;
  }
  return false;
}

std::string ChooseIniPath(const CIniPathInputs& inputs) {
  const bool bKnownExe = !inputs.strExePath.empty();
  const std::string strBeside = bKnownExe ? inputs.strExePath + kIniSuffix : std::string();
  const std::optional<fs::path> config = ConfigHome(inputs);

  const bool bPortable = inputs.bFolderOwned && !inputs.bSystemFolder && !inputs.bInstalled;
  const bool bBesideFirst = bPortable && (inputs.bFolderWritable || inputs.bIniExists || !config);
  if (bBesideFirst && Fits(strBeside))
    return strBeside;
  if (config) {
    std::string strName = bKnownExe ? Utf8FromPath(PathFromUtf8(inputs.strExePath).filename()) : "";
    if (strName.empty())
      strName = kUnknownExeName;
    const std::string strUser =
        Utf8FromPath(*config / kAppFolder / PathFromUtf8(strName + kIniSuffix));
    if (Fits(strUser))
      return strUser;
  }
  return std::string();
}

CIniPathInputs GatherIniPathInputs() {
  CIniPathInputs inputs;
  inputs.strExePath = settings_platform::ExecutablePath();
  if (!inputs.strExePath.empty()) {
    const fs::path exe = PathFromUtf8(inputs.strExePath);
    inputs.bFolderWritable = settings_platform::IsFolderWritable(exe.parent_path());
    std::error_code ec;
    inputs.bIniExists =
        fs::exists(fs::symlink_status(PathFromUtf8(inputs.strExePath + kIniSuffix), ec));
    inputs.bFolderOwned = settings_platform::IsFolderOwned(exe.parent_path());
    inputs.bSystemFolder = IsSystemFolder(Utf8FromPath(exe.parent_path()));
    inputs.bInstalled = fs::exists(
        fs::symlink_status(PathFromUtf8(inputs.strExePath + kInstalledMarkerSuffix), ec));
  }
  if (const char* szXdg = std::getenv("XDG_CONFIG_HOME"))
    inputs.strXdgConfigHome = szXdg;
  if (const char* szHome = std::getenv("HOME"))
    inputs.strHome = szHome;
  return inputs;
}

} // namespace gb
