#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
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

// The file a path names once its links are followed, each only when
// MayFollowLink (file_rules.h) allows it for the link's owner; nullopt when
// a link is not allowed or the chain does not end. A dangling link gives
// its target.
[[nodiscard]] std::optional<std::filesystem::path>
FollowTrustedLinks(const std::filesystem::path& path);

// Reads the file's bytes into strText. Never blocks on a pipe or a device:
// only a regular file is opened, and checked again once open. A link that
// FollowTrustedLinks refuses makes the file unreadable. A UTF-16 file (by its byte-order mark)
// gives its text in UTF-8; one that cannot be decoded is unreadable.
[[nodiscard]] EIniRead ReadIniFile(const std::filesystem::path& path, std::string& strText);

// Replaces the file with the text and reports whether it was written. An
// existing UTF-16 file gets the text back in UTF-16, in its byte order.
//
// A link is followed to its final target, which is the file written; a
// link that FollowTrustedLinks refuses is not written through (false). The
// text goes to a new temporary file beside the target, is flushed to the
// disk and renamed over the target, so a crash, a kill or a full disk leaves
// either the old file or the new one. The temporary file is one that no
// other save can share, whatever its process id or host: an unnamed file
// where the file system has them, given its name only once complete, else
// a name of 64 random bits created exclusively; a file already there under
// a name is never opened, replaced or followed. The new file keeps the old
// one's permission bits. A file the process may not write is left alone, as
// the platform's own write refuses a read-only file. When the folder
// refuses the temporary file but the file itself is writable, the file is
// rewritten in place instead, so the settings are still kept. A missing
// folder is created. On failure the old file stays as it was and no
// temporary file is left.
//
// After a replacement, temporary files of the target that saves left behind
// (a run killed mid-save) are removed, but only those provably abandoned:
// held by no process (a save holds a lock on its file until its rename)
// and last changed longer ago than kStaleTempAgeSeconds.
// bAllowUnnamed false skips the unnamed file, as on a file system without
// them.
[[nodiscard]] bool WriteIniFile(const std::filesystem::path& path, std::string_view text,
                                bool bAllowUnnamed = true);

// How old an unheld temporary file must be before a save removes it.
inline constexpr int kStaleTempAgeSeconds = 60;

// The temporary name of the target for the id: "<target>.tmp.<id>" with the
// id as 16 lower-case hex digits.
[[nodiscard]] std::filesystem::path IniTempPath(const std::filesystem::path& target,
                                                std::uint64_t nId);

// The id of a temporary name of the target's file name: the suffix after
// "<target name>.tmp." read as 1 to 16 hex digits (which also covers the
// "<target>.tmp.<pid>" names of earlier versions); nullopt for any other
// name. Never throws, whatever the name.
[[nodiscard]] std::optional<std::uint64_t> ParseIniTempName(std::string_view targetName,
                                                            std::string_view name) noexcept;

} // namespace gb
