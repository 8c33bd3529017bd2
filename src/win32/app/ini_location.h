#pragma once

// Where this run keeps its settings: the executable's path with ".ini"
// appended, or the user's application-data folder when the executable's
// folder cannot be written and holds no settings file yet.

#include <string>

namespace gbw {

// The INI path in UTF-8.
[[nodiscard]] std::string IniLocation();

} // namespace gbw
