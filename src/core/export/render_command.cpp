#include "core/export/render_command.h"

#include <charconv>
#include <optional>

#include "core/pages/patterns_model.h"
#include "core/settings/ini_file.h"
#include "core/settings/led_settings.h"
#include "core/settings/utf8_path.h"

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
  if (!nW || !nH || *nW < 1 || *nH < 1 || *nW > kMaxRenderSidePx || *nH > kMaxRenderSidePx ||
      *nW * *nH > kMaxRenderPixels) {
    return false;
  }
  nWidth = static_cast<int>(*nW);
  nHeight = static_cast<int>(*nH);
  return true;
}

} // namespace

std::vector<std::string_view> ProgramArguments(std::span<const std::string_view> args,
                                               std::span<const CToolkitOption> toolkit) {
  std::vector<std::string_view> own;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    const bool bDash = name.size() > 1 && name[0] == '-';
    if (bDash) {
      name.remove_prefix(name.size() > 2 && name[1] == '-' ? 2 : 1);
    }
    const std::size_t nEquals = name.find('=');
    const bool bInlineValue = nEquals != std::string_view::npos;
    name = name.substr(0, nEquals);
    const CToolkitOption* pOption = nullptr;
    for (const CToolkitOption& option : toolkit) {
      if (bDash && option.name == name) {
        pOption = &option;
      }
    }
    if (pOption == nullptr) {
      own.push_back(args[i]);
    } else if (pOption->bTakesValue && !bInlineValue && i + 1 < args.size()) {
      ++i; // the option's value
    }
  }
  return own;
}

bool IsRenderCommandLine(std::span<const std::string_view> args) noexcept {
  return !args.empty();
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
    if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?") {
      command.m_bHelp = true;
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
               std::to_string(kMaxRenderSidePx) + " pixels a side, at most " +
               std::to_string(kMaxRenderPixels) + " pixels)";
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
  if (command.m_bHelp) {
    return "";
  }
  if (command.m_bList) {
    if (bRender || bSize || !command.m_strOut.empty() || command.m_nStep != 0) {
      return "--list takes no other arguments than --ini";
    }
    return "";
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

std::string RenderUsageText(std::string_view program) {
  const std::string p(program);
  return "usage: " + p +
         " --render NAME --size WIDTHxHEIGHT --out FILE.png [--ini FILE] [--step N]\n" + "       " +
         p + " --list [--ini FILE]\n" + "       " + p + " --help\n" + "Without arguments " + p +
         " opens its windows.\n"
         "  --render NAME   paint the pattern NAME (see --list) into a PNG file; no display "
         "needed\n"
         "  --size WxH      the picture's size in pixels: 1 to " +
         std::to_string(kMaxRenderSidePx) + " a side, at most " + std::to_string(kMaxRenderPixels) +
         " in all\n"
         "                  (16384 x 16384; 32767 x 8192 and a 32767 x 1 strip fit)\n"
         "  --out FILE.png  a regular file, replaced whole once the picture is complete, or a\n"
         "                  new name; a folder, device or FIFO is refused\n"
         "  --ini FILE      the settings file to paint from (default: the built-in settings)\n"
         "  --step N        a moving pattern after N steps (default 0: its first frame)\n"
         "  --list          the pattern names, each with its label in the panel's language\n"
         "  --help          this text\n"
         "Exit status: 0 done; 1 the settings file cannot be read or the picture cannot be\n"
         "made or written; 2 bad arguments.\n";
}

std::string RenderListText(ELanguage language) {
  std::string strText;
  for (const CPatternEntry& entry : PatternCatalog()) {
    strText += entry.szName;
    strText += '\t';
    strText += UiText(entry.szLabel, language);
    strText += '\n';
  }
  return strText;
}

ELanguage RenderListLanguage(const CRenderCommand& command, const char* szProgramIni,
                             ELanguage system) {
  const char* szIni = !command.m_strIni.empty() ? command.m_strIni.c_str() : szProgramIni;
  CLedSettings settings = szIni != nullptr ? CLedSettings(szIni) : CLedSettings();
  settings.Load();
  return EffectiveLanguage(settings.m_ui.m_nLanguage, system);
}

std::string RenderCommandPicture(const CRenderCommand& command, CBackBuffer& buffer) {
  CLedSettings settings(command.m_strIni.c_str());
  if (!command.m_strIni.empty()) {
    // A settings file that cannot be read is an error here: silently taking
    // the defaults would write a picture the user did not ask for.
    std::string strText;
    if (ReadIniFile(PathFromUtf8(command.m_strIni), strText) != EIniRead::kRead) {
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
