// Glowbench.com: the console twin of Glowbench.exe, for cmd.exe, PowerShell
// and scripts. A console program is waited for and sets the exit status
// (%ERRORLEVEL%, $LASTEXITCODE), and its text comes before the next prompt;
// typed without an extension ("Glowbench --list"), its name is found before
// the window program's, as .COM comes before .EXE in PATHEXT. Without
// arguments it starts the window program beside it and ends.

#include <string>

#include <windows.h>

#include "win32/app/command_console.h"
#include "win32/app/ini_location.h"

namespace {

int StartWindowProgram() {
  std::wstring path = gbw::ProgramPath();
  const std::size_t nDot = path.find_last_of(L'.');
  path = (nDot == std::wstring::npos ? path : path.substr(0, nDot)) + L".exe";
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi)) {
    return 1;
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return 0;
}

} // namespace

int wmain() {
  const std::vector<std::string> args = gbw::CommandArguments();
  if (args.empty()) {
    return StartWindowProgram();
  }
  return gbw::RunCommandLine(args, gbw::ECommandConsole::kOwn);
}
