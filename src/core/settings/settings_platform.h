#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The few operating-system services the settings need beyond the standard
// library: the executable's own path, random bits, and writing a file so
// that it is on the disk before it replaces another. One implementation per
// platform, chosen by the build (settings_platform_posix.cpp,
// settings_platform_win32.cpp).
namespace gb::settings_platform {

// The full path of the running executable; empty when it cannot be found.
[[nodiscard]] std::string ExecutablePath();

// Whether this process may create files in the folder.
[[nodiscard]] bool IsFolderWritable(const std::filesystem::path& folder);

// Whether the folder belongs to the account the process runs as (its owner
// is the effective user).
[[nodiscard]] bool IsFolderOwned(const std::filesystem::path& folder);

// 64 bits from the system's random source (mixed from the clock and the
// process when that fails: a clash then only costs another try).
[[nodiscard]] std::uint64_t RandomBits64() noexcept;

enum class EReplace {
  kReplaced,     // the target now holds the bytes, flushed to the disk
  kCreateFailed, // the folder refused a new file; nothing was created
  kFailed,       // the target is as it was, and no temporary file is left
};

// Writes the bytes into a new file beside the target and renames it over
// the target once they are on the disk. The new file is one no other save
// can share: an unnamed file linked under a fresh temporary name
// (IniTempPath with RandomBits64) where the file system has them, else such
// a name created exclusively. An existing name is never opened, replaced or
// followed: another name is tried. While the file is written and renamed
// the writer holds it so that RemoveIfAbandoned of any other process leaves
// it alone. When bLikeTarget, the new file takes the target's permission
// bits (and, where allowed, its owner). bAllowUnnamed false takes the
// exclusive name at once, as on a file system without unnamed files.
[[nodiscard]] EReplace ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                                   bool bLikeTarget, bool bAllowUnnamed = true);

// Removes the temporary file when it is provably abandoned: no process holds
// it, and its last change lies at least nMinAgeSeconds back. Anything else
// stays. A link is removed itself, never what it points to.
void RemoveIfAbandoned(const std::filesystem::path& path, int nMinAgeSeconds) noexcept;

// Rewrites an existing file in place with the bytes, cuts it to their length
// and flushes it. For a folder that refuses new files only: not atomic.
[[nodiscard]] bool OverwriteFile(const std::filesystem::path& path, std::string_view bytes);

// Flushes the folder's entries (a rename in it) to the disk where the
// platform needs that; failures are ignored.
void SyncFolder(const std::filesystem::path& folder);

} // namespace gb::settings_platform
