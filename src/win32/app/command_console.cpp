/*
 * Runs the program's command line and delivers its text. CommandArguments turns the process's
 * command line into UTF-8 strings, and RunCommandLine passes them to RunRenderCommand, which fills
 * one string for output and one for errors. Nothing is written until that call returns; each
 * string then goes through WriteText to its handle, or into a message box when that handle is
 * unusable. The exit status is the command's own, except that a failed write of the output turns a
 * success into 1.
 */
#include "win32/app/command_console.h"

#include <algorithm>
#include <string_view>

#include <windows.h>
#include <shellapi.h>

#include "export/render_main.h"
#include "win32/app/ini_location.h"
#include "win32/base/ui_language.h"
#include "win32/base/wide_text.h"

namespace gbw {

namespace {

[[nodiscard]] bool IsUsable(HANDLE h) {
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Writes UTF-8 text to the handle: as UTF-16 to a console, which shows it
// whatever its code page (and keeps that page as the user set it), as the
// bytes themselves to a pipe or a file.
bool WriteText(HANDLE h, const std::string& text) {
  if (text.empty()) {
    return true;
  }
  DWORD dwMode = 0;
  // GetConsoleMode succeeds only on a console handle, so its result picks the branch; the mode
  // itself is not used.
  if (::GetConsoleMode(h, &dwMode)) {
    const std::wstring wide = Widen(text);
    std::size_t nDone = 0;
    while (nDone < wide.size()) {
      DWORD dwWritten = 0;
      const DWORD dwChunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - nDone, 8192));
      // A call may write less than asked, so the loop advances by the count reported: 20000 units
      // go as 8192, 8192 and 3616 if each is written whole. A success that wrote nothing counts as
      // failure, or the loop would never end.
      if (!::WriteConsoleW(h, wide.data() + nDone, dwChunk, &dwWritten, nullptr) ||
          dwWritten == 0) {
        return false;
      }
      nDone += dwWritten;
    }
    return true;
  }
  std::size_t nDone = 0;
  while (nDone < text.size()) {
    DWORD dwWritten = 0;
    const DWORD dwChunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - nDone, 1 << 20));
    if (!::WriteFile(h, text.data() + nDone, dwChunk, &dwWritten, nullptr) || dwWritten == 0) {
      return false;
    }
    nDone += dwWritten;
  }
  return true;
}

} // namespace

std::vector<std::string> CommandArguments() {
  std::vector<std::string> args;
  int nArgs = 0;
  LPWSTR* ppArgs = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs);
  if (ppArgs == nullptr) {
    return args;
  }
  for (int i = 1; i < nArgs; ++i) {
    args.push_back(Narrow(ppArgs[i]));
  }
  ::LocalFree(ppArgs);
  return args;
}

int RunCommandLine(const std::vector<std::string>& args, ECommandConsole console) {
  HANDLE hOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE hErr = ::GetStdHandle(STD_ERROR_HANDLE);
  HANDLE hConsole = INVALID_HANDLE_VALUE;
  // With one stream redirected and the other missing, only the missing one is replaced below, so
  // the redirection is kept.
  if (console == ECommandConsole::kParentOrNone && (!IsUsable(hOut) || !IsUsable(hErr)) &&
      ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    hConsole =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (!IsUsable(hOut)) {
      hOut = hConsole;
    }
    if (!IsUsable(hErr)) {
      hErr = hConsole;
    }
  }

  const std::wstring module = ProgramPath();
  const std::size_t nSlash = module.find_last_of(L"\\/");
  const std::string strProgram =
      Narrow(nSlash == std::wstring::npos ? module : module.substr(nSlash + 1));
  // The settings are the window program's: Glowbench.com reads those of
  // Glowbench.exe beside it.
  std::wstring windowProgram = module;
  const std::size_t nDot = windowProgram.find_last_of(L'.');
  if (nDot != std::wstring::npos && nDot > (nSlash == std::wstring::npos ? 0 : nSlash) &&
      ::lstrcmpiW(windowProgram.c_str() + nDot, L".com") == 0) {
    windowProgram.replace(nDot, std::wstring::npos, L".exe");
  }
  const std::string strIni = IniLocation(windowProgram);
  CCommandContext context;
  context.szProgram = strProgram.c_str();
  context.szProgramIni = strIni.c_str();
  context.system = SystemUiLanguage();
  // The views and the context's pointers borrow from args, strProgram and strIni, which must
  // outlive the call below.
  std::vector<std::string_view> views(args.begin(), args.end());
  std::string strOut;
  std::string strErr;
  int nStatus = RunRenderCommand(views, context, strOut, strErr);

  // Checked again because hOut and hErr may now be hConsole, which is invalid if CONOUT$ could not
  // be opened.
  const bool bOut = IsUsable(hOut);
  const bool bErr = IsUsable(hErr);
  if (bErr) {
    WriteText(hErr, strErr);
  }
  // A nonzero status from the command is kept even if this write fails.
  if (bOut && !WriteText(hOut, strOut) && nStatus == 0) {
    nStatus = 1;
  }
  if (!bOut || !bErr) {
    // Started without a console or handles (from Explorer, a shortcut):
    // what would have gone to them is shown in a box instead.
    const std::string strText = (bErr ? std::string() : strErr) + (bOut ? std::string() : strOut);
    if (!strText.empty()) {
      ::MessageBoxW(nullptr, Widen(strText).c_str(), Widen(strProgram).c_str(),
                    nStatus == 0 ? MB_ICONINFORMATION : MB_ICONERROR);
    }
  }
  // Only the handle opened here is closed; the standard handles are left open.
  if (hConsole != INVALID_HANDLE_VALUE) {
    ::CloseHandle(hConsole);
  }
  return nStatus;
}

} // namespace gbw
