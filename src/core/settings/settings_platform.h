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
// pfnTempName, when given, hears the temporary file's name as soon as the
// file has one, and null once that name is gone (renamed or removed): a
// caller that may be interrupted keeps it to remove the file then.
using TempNameSink = void (*)(const std::filesystem::path* pTemp) noexcept;
[[nodiscard]] EReplace ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                                   bool bLikeTarget, bool bAllowUnnamed = true,
                                   TempNameSink pfnTempName = nullptr);

// Removes the temporary file when it is provably abandoned: no process holds
// it, and its last change lies at least nMinAgeSeconds back. Anything else
// stays. A link is removed itself, never what it points to.
void RemoveIfAbandoned(const std::filesystem::path& path, int nMinAgeSeconds) noexcept;

// Rewrites an existing file in place with the bytes, cuts it to their length
// and flushes it. For a folder that refuses new files only: not atomic.
[[nodiscard]] bool OverwriteFile(const std::filesystem::path& path, std::string_view bytes);

// What a read of a file that the program opens on its own found.
enum class EReadFile {
  kRead,     // the bytes were read
  kMissing,  // no file of that name
  kRefused,  // something else is there: a pipe, a device, a folder, a link,
             // or a file the process may not read
  kTooLarge, // a regular file of more than the bytes asked for; not read
};

// Reads the regular file into strBytes when it holds at most nMaxBytes.
// Never blocks and never follows a link of the last name: anything but a
// regular file is refused before it is opened, and again on the open file
// (opened without waiting), so that nothing swapped in between slips
// through.
[[nodiscard]] EReadFile ReadRegularFile(const std::filesystem::path& path, std::size_t nMaxBytes,
                                        std::string& strBytes);
// The first nBytes (fewer when the file is shorter) of a regular file of
// any size, by the same rules.
[[nodiscard]] EReadFile ReadFileHead(const std::filesystem::path& path, std::size_t nBytes,
                                     std::string& strBytes);

// Whether the process may rewrite the existing file, as the platform's own
// write would decide; asked without opening it, so a pipe cannot block.
[[nodiscard]] bool CanUpdate(const std::filesystem::path& path);

enum class ELink {
  kNone,     // no link at the name (a file, a folder, nothing)
  kFollowed, // a link that may be followed; its text is in target
  kRefused,  // a link that MayFollowLink (file_rules.h) refuses for its
             // owner and the account running the program, or unreadable
};

// Reads the link at path when its owner allows it to be followed. The owner
// and the text are read from the same link, so a link swapped in between
// cannot lend another one its owner.
[[nodiscard]] ELink ReadLinkIfTrusted(const std::filesystem::path& path,
                                      std::filesystem::path& target);

enum class EAppend {
  kAppended, // the bytes are at the file's end
  kRefused,  // something else than a regular file is there; nothing written
  kFailed,   // the file (or its rotation) could not be written
};

// Appends the bytes to the regular file, made when missing. The same rules
// as ReadRegularFile: never blocks, never follows a link of the last name,
// writes nothing into anything but a regular file. When LogNeedsRotation
// (file_rules.h) says so for the file's size, the file is first renamed to
// rotated (replacing what was there; a link of that name is replaced, not
// followed) and a new one is started; when that rename fails, nothing is
// appended, so the cap holds.
[[nodiscard]] EAppend AppendCapped(const std::filesystem::path& path, std::string_view bytes,
                                   std::uint64_t nCapBytes, const std::filesystem::path& rotated);

// Flushes the folder's entries (a rename in it) to the disk where the
// platform needs that; failures are ignored.
void SyncFolder(const std::filesystem::path& folder);

} // namespace gb::settings_platform
