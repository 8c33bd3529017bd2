#include "win32/app/ini_location.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <windows.h>
#include <shlobj.h>

#include "core/settings/ini_path.h"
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

// Whether a file can be made in the folder. On Windows access rights, not
// the read-only attribute that the C runtime's access test looks at, decide
// (a folder under Program Files has no such attribute and still refuses a
// standard user), so the one reliable test is to make a file.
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

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR pszPath = nullptr;
  std::wstring out;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &pszPath))) {
    out = pszPath;
  }
  ::CoTaskMemFree(pszPath);
  return out;
}

// Two characters of a path, the ASCII letters in either case alike (the
// known folders' names are ASCII).
bool SameLetter(wchar_t a, wchar_t b) {
  const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; };
  return fold(a) == fold(b);
}

// Whether the folder lies in one of Windows' own or its machine-wide program
// folders (C:\Windows, C:\Program Files, C:\Program Files (x86)).
bool InSystemFolder(const std::filesystem::path& folder) {
  const std::wstring at = folder.lexically_normal().wstring();
  for (REFKNOWNFOLDERID id : {FOLDERID_Windows, FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
    const std::wstring system = KnownFolder(id);
    if (system.empty() || at.size() < system.size()) {
      continue;
    }
    if (std::equal(system.begin(), system.end(), at.begin(), SameLetter) &&
        (at.size() == system.size() || at[system.size()] == L'\\')) {
      return true;
    }
  }
  return false;
}

} // namespace

std::string IniLocation() {
  return IniLocation(ModulePath());
}

std::string IniLocation(const std::wstring& exe) {
  // The core's rule, fed with what Windows says: the per-user folder is the
  // roaming application-data folder (%APPDATA%); the installer leaves its
  // marker beside the program, and a copy under the system's program folders
  // counts as installed too.
  gb::CIniPathInputs inputs;
  inputs.strExePath = Narrow(exe);
  inputs.bFolderWritable = FolderWritable(std::filesystem::path(exe).parent_path());
  std::error_code ec;
  inputs.bIniExists = std::filesystem::exists(exe + L".ini", ec);
  inputs.bFolderOwned = true;
  inputs.bSystemFolder = InSystemFolder(std::filesystem::path(exe).parent_path());
  inputs.bInstalled = std::filesystem::exists(exe + Widen(gb::kInstalledMarkerSuffix), ec);
  inputs.strXdgConfigHome = Narrow(KnownFolder(FOLDERID_RoamingAppData));
  return gb::ChooseIniPath(inputs);
}

std::wstring ProgramPath() {
  return ModulePath();
}

} // namespace gbw
