#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Reading an INI file whole, and replacing it whole so that no moment leaves
// a half-written file behind.
namespace gb {

enum class EIniRead {
  kRead,       // the text was read
  kMissing,    // no file (or a dangling link): a fresh start
  kUnreadable, // something is there that cannot be read as a settings file
               // (a folder, a device, a file over kMaxIniBytes, no permission)
};

// Reads the file's bytes into strText. Never blocks on a pipe or a device:
// only a regular file is opened. A UTF-16 file (by its byte-order mark)
// gives its text in UTF-8; one that cannot be decoded is unreadable.
[[nodiscard]] EIniRead ReadIniFile(const std::filesystem::path& path, std::string& strText);

// Replaces the file with the text and reports whether it was written. An
// existing UTF-16 file gets the text back in UTF-16, in its byte order.
//
// A link is followed to its final target, which is the file written. The
// text goes to IniTempPath(target), is flushed to the disk and renamed over
// the target, so a crash, a kill or a full disk leaves either the old file
// or the new one. The new file keeps the old one's permission bits. A file
// the process may not write is left alone, as the platform's own write
// refuses a read-only file. When the folder refuses the temporary file but
// the file itself is writable, the file is rewritten in place instead, so
// the settings are still kept. A missing folder is created. On failure the
// old file stays as it was and no temporary file is left.
[[nodiscard]] bool WriteIniFile(const std::filesystem::path& path, std::string_view text);

// The temporary file beside the target: "<target>.tmp.<process id>". Unique
// among running processes; one left by a killed run is replaced, not
// followed.
[[nodiscard]] std::filesystem::path IniTempPath(const std::filesystem::path& target);

} // namespace gb
