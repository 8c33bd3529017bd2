#pragma once

#include <string>
#include <vector>

// The Windows program's command line: the export, the pattern list and the
// usage of the core's command (core/export/render_command.h), with the text
// on the console or wherever the standard handles lead.

namespace gbw {

// The process's arguments in UTF-8, the program's name excluded.
[[nodiscard]] std::vector<std::string> CommandArguments();

// How the command reaches its user.
enum class ECommandConsole {
  kOwn,          // a console program: its standard handles are its console
  kParentOrNone, // the window program: the standard handles it was given
                 // (a pipe, a file), else the console of the program that
                 // started it, else a message box
};

// Runs the command of the arguments and returns its exit status.
int RunCommandLine(const std::vector<std::string>& args, ECommandConsole console);

} // namespace gbw
