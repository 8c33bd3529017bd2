#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The few operating-system services the settings need beyond the standard
// library: the executable's own path, the process id, and writing a file so
// that it is on the disk before it replaces another. One implementation per
// platform, chosen by the build (settings_platform_posix.cpp,
// settings_platform_win32.cpp).
namespace gb::settings_platform {

// The full path of the running executable; empty when it cannot be found.
[[nodiscard]] std::string ExecutablePath();

// Whether this process may create files in the folder.
[[nodiscard]] bool IsFolderWritable(const std::filesystem::path& folder);

// An id that no other running process has.
[[nodiscard]] unsigned long ProcessId();
// Whether a process of that id may still be running (true when unknown).
[[nodiscard]] bool ProcessMayRun(unsigned long nPid);

enum class ENewFile {
  kWritten,      // complete and flushed to the disk
  kCreateFailed, // the folder refused the file; nothing was created
  kWriteFailed,  // created but incomplete; the caller removes it
};

// Creates the file, which must be new (a leftover file or link of that name
// is removed first, never followed), writes the bytes and flushes them to the
// disk. When pLike names an existing file, the new file takes its permission
// bits (and, where allowed, its owner).
[[nodiscard]] ENewFile WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                                    const std::filesystem::path* pLike);

// Rewrites an existing file in place with the bytes, cuts it to their length
// and flushes it. For a folder that refuses new files only: not atomic.
[[nodiscard]] bool OverwriteFile(const std::filesystem::path& path, std::string_view bytes);

// Flushes the folder's entries (a rename in it) to the disk where the
// platform needs that; failures are ignored.
void SyncFolder(const std::filesystem::path& folder);

} // namespace gb::settings_platform
