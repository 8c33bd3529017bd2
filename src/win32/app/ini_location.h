#pragma once

// Where this run keeps its settings: the executable's path with ".ini"
// appended, or the user's application-data folder when the executable's
// folder cannot be written and holds no settings file yet.

#include <string>

namespace gbw {

// The running executable's full path.
[[nodiscard]] std::wstring ProgramPath();

// The INI path in UTF-8.
[[nodiscard]] std::string IniLocation();
// The same for the executable at exe (the console twin asks for the window
// program's).
[[nodiscard]] std::string IniLocation(const std::wstring& exe);

} // namespace gbw
