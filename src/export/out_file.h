#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/settings/settings_platform.h"

// What the export command needs of the platform to put its picture in place
// (out_file_posix.cpp, out_file_win32.cpp).

// The path of a UTF-8 file name, in the platform's own encoding.
[[nodiscard]] std::filesystem::path OutPath(const std::string& strUtf8);

// Why the path cannot take the picture ("a folder", "a device", "a FIFO",
// ...), or an empty string when it names a regular file or nothing yet.
// Follows links; never opens the path, so a FIFO cannot block it.
[[nodiscard]] std::string OutTargetKind(const std::filesystem::path& path);

// Puts the bytes at the target through ReplaceFile: a new file that gets
// the target's name only once it is complete. Until then an interruption
// (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl+C, Ctrl+Break and the console's
// close) leaves nothing behind: an unnamed file vanishes with the process;
// a named temporary file is removed before the process ends (on Windows
// the interruption waits for the write, which then completes).
[[nodiscard]] gb::settings_platform::EReplace
PlacePictureFile(const std::filesystem::path& target, std::string_view bytes, bool bAllowUnnamed);

// The pieces of PlacePictureFile's cleanup: the handlers (installed once;
// a signal the caller ignores stays ignored) and the temporary name they
// remove (null: none any more), as ReplaceFile reports it.
void InstallInterruptCleanup();
void NoteTempName(const std::filesystem::path* pTemp) noexcept;
