#pragma once

#include <cstdio>

// The export command of the program (see core/export/render_command.h):
// true when the arguments ask for it, and then its whole run, which starts
// no display, window or browser engine. Returns the exit status: 0 on
// success, 2 for bad arguments, 1 when the picture cannot be made or
// written.
[[nodiscard]] bool IsRenderInvocation(int argc, char** argv);
int RunRenderCommand(int argc, char** argv, std::FILE* pOut, std::FILE* pErr);
