#include "export/render_main.h"

#include <string_view>
#include <vector>

#include "core/export/render_command.h"
#include "export/png_file.h"

namespace {

std::vector<std::string_view> ArgsOf(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) {
    args.emplace_back(argv[i]);
  }
  return args;
}

} // namespace

bool IsRenderInvocation(int argc, char** argv) {
  const std::vector<std::string_view> args = ArgsOf(argc, argv);
  return gb::IsRenderCommandLine(args);
}

int RunRenderCommand(int argc, char** argv, std::FILE* pOut, std::FILE* pErr) {
  const std::vector<std::string_view> args = ArgsOf(argc, argv);
  gb::CRenderCommand command;
  const std::string strError = gb::ParseRenderCommand(args, command);
  if (!strError.empty()) {
    std::fprintf(pErr,
                 "glowbench: %s\nusage: glowbench --render NAME --size WxH --out FILE.png "
                 "[--ini FILE] [--step N]\n       glowbench --list\n",
                 strError.c_str());
    return 2;
  }
  if (command.m_bList) {
    std::fputs(gb::RenderListText().c_str(), pOut);
    return std::fflush(pOut) == 0 ? 0 : 1;
  }
  gb::CBackBuffer buffer;
  const std::string strRenderError = gb::RenderCommandPicture(command, buffer);
  if (!strRenderError.empty()) {
    std::fprintf(pErr, "glowbench: %s\n", strRenderError.c_str());
    return 1;
  }
  const std::string strWriteError = WritePngFile(*buffer.GetBitmap(), command.m_strOut);
  if (!strWriteError.empty()) {
    std::fprintf(pErr, "glowbench: %s\n", strWriteError.c_str());
    return 1;
  }
  return 0;
}
