#include "export/render_main.h"

#include "core/export/render_command.h"
#include "export/png_file.h"

int RunRenderCommand(std::span<const std::string_view> args, const CCommandContext& context,
                     std::string& strOut, std::string& strErr) {
  const std::string strProgram = context.szProgram;
  gb::CRenderCommand command;
  const std::string strError = gb::ParseRenderCommand(args, command);
  if (!strError.empty()) {
    strErr = strProgram + ": " + strError + "\n" + gb::RenderUsageText(strProgram);
    return 2;
  }
  if (command.m_bHelp) {
    strOut = gb::RenderUsageText(strProgram);
    return 0;
  }
  if (command.m_bList) {
    strOut =
        gb::RenderListText(gb::RenderListLanguage(command, context.szProgramIni, context.system));
    return 0;
  }
  gb::CBackBuffer buffer;
  const std::string strRenderError = gb::RenderCommandPicture(command, buffer);
  if (!strRenderError.empty()) {
    strErr = strProgram + ": " + strRenderError + "\n";
    return 1;
  }
  const std::string strWriteError = WritePngFile(*buffer.GetBitmap(), command.m_strOut);
  if (!strWriteError.empty()) {
    strErr = strProgram + ": " + strWriteError + "\n";
    return 1;
  }
  return 0;
}
