#include "export/out_file.h"

#include <atomic>
#include <cwctype>

#include <windows.h>
// windows.h names a function of its own ReplaceFile.
#undef ReplaceFile

namespace {

// Set while the picture file is written and put in place.
std::atomic<bool> g_bWriting{false};

// Ctrl+C, Ctrl+Break or the console's close: a write under way is let
// finish (the picture is already encoded, the write takes moments), then
// the default handler ends the process. Before and after it there is no
// file to remove.
BOOL WINAPI OnConsoleControl(DWORD /*dwType*/) {
  while (g_bWriting.load()) {
    ::Sleep(5);
  }
  return FALSE;
}

// The names Windows keeps for devices in every folder, with or without an
// extension ("NUL", "nul.png", "COM1.txt", "CON ").
bool IsDeviceName(std::wstring name) {
  const std::size_t nDot = name.find(L'.');
  if (nDot != std::wstring::npos) {
    name.resize(nDot);
  }
  while (!name.empty() && (name.back() == L' ' || name.back() == L':')) {
    name.pop_back();
  }
  for (wchar_t& c : name) {
    c = static_cast<wchar_t>(std::towupper(c));
  }
  static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* szName : kNames) {
    if (name == szName) {
      return true;
    }
  }
  return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
         name[3] >= L'1' && name[3] <= L'9';
}

} // namespace

std::filesystem::path OutPath(const std::string& strUtf8) {
  if (strUtf8.empty()) {
    return {};
  }
  const int nWide = ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(),
                                          static_cast<int>(strUtf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(nWide > 0 ? nWide : 0), L'\0');
  if (nWide > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), static_cast<int>(strUtf8.size()), wide.data(),
                          nWide);
  }
  return std::filesystem::path(wide);
}

std::string OutTargetKind(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  if (native.rfind(L"\\\\.\\", 0) == 0 || native.rfind(L"//./", 0) == 0 ||
      IsDeviceName(path.filename().native())) {
    return "a device";
  }
  const DWORD dwAttributes = ::GetFileAttributesW(native.c_str());
  if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "a folder";
  }
  return "";
}

void InstallInterruptCleanup() {
  static const bool s_bInstalled = ::SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
  static_cast<void>(s_bInstalled);
}

void NoteTempName(const std::filesystem::path* /*pTemp*/) noexcept {
  // The write is waited for instead (OnConsoleControl).
}

gb::settings_platform::EReplace PlacePictureFile(const std::filesystem::path& target,
                                                 std::string_view bytes, bool bAllowUnnamed) {
  InstallInterruptCleanup();
  g_bWriting = true;
  const auto result = gb::settings_platform::ReplaceFile(target, bytes, false, bAllowUnnamed);
  g_bWriting = false;
  return result;
}
