#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/raster/back_buffer.h"

namespace gb {

// The export command line: "--render NAME --size WxH --out FILE.png
// [--ini FILE] [--step N]", or "--list".
struct CRenderCommand {
  bool m_bList = false;
  int m_nPattern = -1; // catalog index
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::string m_strOut;
  std::string m_strIni; // empty: the built-in defaults
  std::uint64_t m_nStep = 0;
};

// Largest picture the command writes: 16384 pixels a side.
inline constexpr int kMaxRenderSidePx = 16384;

// True when the arguments (program name excluded) ask for the export command
// rather than the program's windows: any of them is "--render" or "--list".
[[nodiscard]] bool IsRenderCommandLine(std::span<const std::string_view> args) noexcept;

// Reads the arguments into command; returns an empty string when they are
// complete and valid, else the message for the user (one line, no line end).
[[nodiscard]] std::string ParseRenderCommand(std::span<const std::string_view> args,
                                             CRenderCommand& command);

// The "--list" text: one catalog name a line, with its panel label.
[[nodiscard]] std::string RenderListText();

// Paints the command's pattern into a fresh buffer of the command's size
// from the settings of its INI file (or the defaults). Returns an empty
// string on success, else the message for the user.
[[nodiscard]] std::string RenderCommandPicture(const CRenderCommand& command, CBackBuffer& buffer);

} // namespace gb
