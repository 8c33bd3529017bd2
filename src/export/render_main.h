#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/ui/ui_text.h"

// The program's command-line run (see core/export/render_command.h), which
// starts no display, window or browser engine: the export, the list of
// patterns and the usage.
struct CCommandContext {
  const char* szProgram = "glowbench"; // how the usage names the program
  const char* szProgramIni = nullptr;  // the program's own settings file; null: the core's rule
  gb::ELanguage system = gb::ELanguage::kEnglish; // the system's user-interface language
};

// Runs the command of the program's own arguments (UTF-8; toolkit options
// and the program name excluded) and leaves what it has to say for the
// standard output and the standard error in strOut and strErr (UTF-8), for
// the shell to write as its platform needs. Returns the exit status: 0 on
// success (and for --help), 2 for bad arguments (with the usage), 1 when
// the picture cannot be made or written.
int RunRenderCommand(std::span<const std::string_view> args, const CCommandContext& context,
                     std::string& strOut, std::string& strErr);
