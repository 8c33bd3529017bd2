#include "core/export/render_command.h"

#include <charconv>
#include <optional>

#include "core/pages/patterns_model.h"
#include "core/settings/ini_file.h"
#include "core/settings/led_settings.h"

namespace gb {

namespace {

[[nodiscard]] std::optional<std::uint64_t> ReadUnsigned(std::string_view text) noexcept {
  std::uint64_t n = 0;
  if (text.empty()) {
    return std::nullopt;
  }
  const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || pEnd != text.data() + text.size()) {
    return std::nullopt;
  }
  return n;
}

[[nodiscard]] bool ReadSize(std::string_view text, int& nWidth, int& nHeight) noexcept {
  const std::size_t nX = text.find_first_of("xX");
  if (nX == std::string_view::npos) {
    return false;
  }
  const auto nW = ReadUnsigned(text.substr(0, nX));
  const auto nH = ReadUnsigned(text.substr(nX + 1));
  if (!nW || !nH || *nW < 1 || *nH < 1 || *nW > kMaxRenderSidePx || *nH > kMaxRenderSidePx) {
    return false;
  }
  nWidth = static_cast<int>(*nW);
  nHeight = static_cast<int>(*nH);
  return true;
}

} // namespace

bool IsRenderCommandLine(std::span<const std::string_view> args) noexcept {
  for (std::string_view arg : args) {
    if (arg == "--render" || arg == "--list") {
      return true;
    }
  }
  return false;
}

std::string ParseRenderCommand(std::span<const std::string_view> args, CRenderCommand& command) {
  command = CRenderCommand{};
  bool bSize = false;
  bool bRender = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--list") {
      command.m_bList = true;
      continue;
    }
    const bool bTakesValue =
        arg == "--render" || arg == "--size" || arg == "--out" || arg == "--ini" || arg == "--step";
    if (!bTakesValue) {
      return "unknown argument: " + std::string(arg);
    }
    if (i + 1 >= args.size()) {
      return std::string(arg) + " needs a value";
    }
    const std::string_view value = args[++i];
    if (arg == "--render") {
      const auto nPattern = FindPattern(value);
      if (!nPattern) {
        return "unknown pattern: " + std::string(value) + " (--list shows the names)";
      }
      command.m_nPattern = *nPattern;
      bRender = true;
    } else if (arg == "--size") {
      if (!ReadSize(value, command.m_nWidth, command.m_nHeight)) {
        return "bad size: " + std::string(value) + " (WIDTHxHEIGHT, 1 to " +
               std::to_string(kMaxRenderSidePx) + " pixels a side)";
      }
      bSize = true;
    } else if (arg == "--out") {
      if (value.empty()) {
        return "--out needs a file name";
      }
      command.m_strOut = value;
    } else if (arg == "--ini") {
      if (value.empty()) {
        return "--ini needs a file name";
      }
      command.m_strIni = value;
    } else {
      const auto nStep = ReadUnsigned(value);
      if (!nStep) {
        return "bad step: " + std::string(value) + " (a whole number from 0)";
      }
      command.m_nStep = *nStep;
    }
  }
  if (command.m_bList) {
    return bRender ? "--list takes no other arguments" : "";
  }
  if (!bRender) {
    return "--render NAME is missing";
  }
  if (!bSize) {
    return "--size WIDTHxHEIGHT is missing";
  }
  if (command.m_strOut.empty()) {
    return "--out FILE.png is missing";
  }
  return "";
}

std::string RenderListText() {
  std::string strText;
  for (const CPatternEntry& entry : PatternCatalog()) {
    strText += entry.szName;
    strText += '\t';
    strText += entry.szLabel;
    strText += '\n';
  }
  return strText;
}

std::string RenderCommandPicture(const CRenderCommand& command, CBackBuffer& buffer) {
  CLedSettings settings(command.m_strIni.c_str());
  if (!command.m_strIni.empty()) {
    // A settings file that cannot be read is an error here: silently taking
    // the defaults would write a picture the user did not ask for.
    std::string strText;
    if (ReadIniFile(command.m_strIni.c_str(), strText) != EIniRead::kRead) {
      return "cannot read settings file: " + command.m_strIni;
    }
    if (settings.m_szIniPath[0] == '\0') {
      return "settings file name too long: " + command.m_strIni;
    }
  }
  settings.Load();
  if (!buffer.Create(nullptr, command.m_nWidth, command.m_nHeight)) {
    return "cannot make a picture of " + std::to_string(command.m_nWidth) + "x" +
           std::to_string(command.m_nHeight) + " pixels";
  }
  if (!RenderCatalogPattern(buffer, settings, command.m_nPattern, command.m_nStep)) {
    return "unknown pattern";
  }
  return "";
}

} // namespace gb
