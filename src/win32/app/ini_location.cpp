#include "win32/app/ini_location.h"

#include <filesystem>
#include <system_error>

#include <windows.h>
#include <shlobj.h>

#include "win32/base/wide_text.h"

namespace gbw {

namespace {

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Whether a file can be made in the folder: the one reliable test on
// Windows, where access rights, virtualisation and read-only media all
// decide, is to make one.
bool FolderWritable(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / L".glowbench-write-test";
  HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  ::CloseHandle(h);
  return true;
}

std::wstring AppDataFolder() {
  PWSTR pszPath = nullptr;
  std::wstring out;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &pszPath))) {
    out = pszPath;
  }
  ::CoTaskMemFree(pszPath);
  return out;
}

} // namespace

std::string IniLocation() {
  const std::filesystem::path exe = ModulePath();
  std::filesystem::path ini = exe;
  ini += L".ini";
  std::error_code ec;
  if (std::filesystem::exists(ini, ec) || FolderWritable(exe.parent_path())) {
    return Narrow(ini.native());
  }
  const std::wstring appData = AppDataFolder();
  if (appData.empty()) {
    return Narrow(ini.native());
  }
  const std::filesystem::path folder = std::filesystem::path(appData) / L"Glowbench";
  std::filesystem::create_directories(folder, ec);
  return Narrow((folder / exe.filename()).native() + L".ini");
}

} // namespace gbw
