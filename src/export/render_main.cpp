#include "export/render_main.h"

#include <string>

#include "core/export/render_command.h"
#include "export/png_file.h"

int RunRenderCommand(std::span<const std::string_view> args, const CCommandContext& context,
                     std::FILE* pOut, std::FILE* pErr) {
  gb::CRenderCommand command;
  const std::string strError = gb::ParseRenderCommand(args, command);
  if (!strError.empty()) {
    std::fprintf(pErr, "%s: %s\n%s", context.szProgram, strError.c_str(),
                 gb::RenderUsageText(context.szProgram).c_str());
    std::fflush(pErr);
    return 2;
  }
  if (command.m_bHelp) {
    std::fputs(gb::RenderUsageText(context.szProgram).c_str(), pOut);
    return std::fflush(pOut) == 0 ? 0 : 1;
  }
  if (command.m_bList) {
    const gb::ELanguage language =
        gb::RenderListLanguage(command, context.szProgramIni, context.system);
    std::fputs(gb::RenderListText(language).c_str(), pOut);
    return std::fflush(pOut) == 0 ? 0 : 1;
  }
  gb::CBackBuffer buffer;
  const std::string strRenderError = gb::RenderCommandPicture(command, buffer);
  if (!strRenderError.empty()) {
    std::fprintf(pErr, "%s: %s\n", context.szProgram, strRenderError.c_str());
    return 1;
  }
  const std::string strWriteError = WritePngFile(*buffer.GetBitmap(), command.m_strOut);
  if (!strWriteError.empty()) {
    std::fprintf(pErr, "%s: %s\n", context.szProgram, strWriteError.c_str());
    return 1;
  }
  return 0;
}
