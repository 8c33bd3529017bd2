#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/raster/back_buffer.h"
#include "core/ui/ui_text.h"

namespace gb {

// The program's command line: "--render NAME --size WxH --out FILE.png
// [--ini FILE] [--step N]", "--list [--ini FILE]" or "--help" ("-h").
// Without arguments the program opens its windows.
struct CRenderCommand {
  bool m_bHelp = false;
  bool m_bList = false;
  int m_nPattern = -1; // catalog index
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::string m_strOut;
  std::string m_strIni; // empty: the built-in defaults (--list: the program's own file)
  std::uint64_t m_nStep = 0;
};

// Largest picture the command writes: any side up to 32767 pixels (as far
// as a test window reaches), and at most 16384 x 16384 pixels in all (a
// surface of 1 GiB), so a 32767 x 8192 picture or a 32767 x 1 strip fits.
inline constexpr int kMaxRenderSidePx = 32767;
inline constexpr std::uint64_t kMaxRenderPixels = std::uint64_t{16384} * 16384;

// An option of the window toolkit that the shell leaves to it ("-platform
// xcb", "--style=fusion", "-reverse"): given with one dash or two, its
// value as the next argument or after '='.
struct CToolkitOption {
  std::string_view name; // without dashes
  bool bTakesValue = false;
};

// The arguments (program name excluded) without the toolkit's options.
[[nodiscard]] std::vector<std::string_view>
ProgramArguments(std::span<const std::string_view> args, std::span<const CToolkitOption> toolkit);

// True when the program's own arguments (ProgramArguments) ask for the
// command rather than the windows: any argument at all, so that a mistyped
// or unknown option is answered on the terminal (exit status 2) instead of
// opening windows, or failing for want of a display.
[[nodiscard]] bool IsRenderCommandLine(std::span<const std::string_view> args) noexcept;

// Reads the arguments into command; returns an empty string when they are
// complete and valid, else the message for the user (one line, no line end).
[[nodiscard]] std::string ParseRenderCommand(std::span<const std::string_view> args,
                                             CRenderCommand& command);

// The usage text for "--help" and after a bad argument, naming the program
// as szProgram ("glowbench", "Glowbench.exe"); every line ends in '\n'.
[[nodiscard]] std::string RenderUsageText(std::string_view program);

// The "--list" text: one catalog name a line, a tab, and its panel label in
// the language.
[[nodiscard]] std::string RenderListText(ELanguage language);

// The language "--list" speaks: the one the panel would show, that is the
// "UI" section's choice of the settings file (the command's --ini, else
// szProgramIni: the program's own file, or null for the core's path rule)
// over the system's language.
[[nodiscard]] ELanguage RenderListLanguage(const CRenderCommand& command, const char* szProgramIni,
                                           ELanguage system);

// Paints the command's pattern into a fresh buffer of the command's size
// from the settings of its INI file (or the defaults). Returns an empty
// string on success, else the message for the user.
[[nodiscard]] std::string RenderCommandPicture(const CRenderCommand& command, CBackBuffer& buffer);

} // namespace gb
