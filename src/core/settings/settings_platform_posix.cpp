#include "core/settings/settings_platform.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

namespace gb::settings_platform {

namespace {

// Writes all bytes from the file's current offset, through short writes and
// interrupted calls.
[[nodiscard]] bool WriteAll(int nFd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t nWritten = ::write(nFd, bytes.data(), bytes.size());
    if (nWritten < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(nWritten));
  }
  return true;
}

[[nodiscard]] int OpenNew(const std::filesystem::path& path, mode_t nMode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
}

} // namespace

std::string ExecutablePath() {
  std::vector<char> buffer(1024);
  for (;;) {
    const ssize_t nLength = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (nLength < 0)
      return {};
    if (static_cast<std::size_t>(nLength) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(nLength));
    if (buffer.size() >= (1u << 20))
      return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool IsFolderWritable(const std::filesystem::path& folder) {
  // The effective ids decide what the process may create.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

unsigned long ProcessId() {
  return static_cast<unsigned long>(::getpid());
}

bool ProcessMayRun(unsigned long nPid) {
  const auto pid = static_cast<pid_t>(nPid);
  if (pid <= 0 || static_cast<unsigned long>(pid) != nPid)
    return true;
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

ENewFile WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                      const std::filesystem::path* pLike) {
  struct stat like {};
  const bool bLike = pLike != nullptr && ::stat(pLike->c_str(), &like) == 0;
  // Private until the bits of the file it replaces are set.
  const mode_t nCreateMode = bLike ? 0600 : 0666;
  int nFd = OpenNew(path, nCreateMode);
  if (nFd < 0 && errno == EEXIST) {
    // A leftover of a killed run with the same process id, or something
    // planted there: unlink removes a link itself, never its target.
    if (::unlink(path.c_str()) == 0)
      nFd = OpenNew(path, nCreateMode);
  }
  if (nFd < 0)
    return ENewFile::kCreateFailed;

  bool bOk = true;
  if (bLike) {
    if (like.st_uid != ::geteuid() || like.st_gid != ::getegid()) {
      // Only a privileged process may give a file away; an ordinary one
      // keeps its own ownership, which is no reason to drop the settings.
      if (::fchown(nFd, like.st_uid, like.st_gid) != 0) {
      }
    }
    bOk = ::fchmod(nFd, like.st_mode & 07777) == 0;
  }
  bOk = bOk && WriteAll(nFd, bytes) && ::fsync(nFd) == 0;
  bOk = (::close(nFd) == 0) && bOk;
  return bOk ? ENewFile::kWritten : ENewFile::kWriteFailed;
}

bool OverwriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // Read access too: where the file system cannot reserve space itself,
  // the C library reserves it by reading and writing the file.
  const int nFd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (nFd < 0)
    return false;
  // Rewriting in place is not atomic, so the space is claimed before the
  // first byte changes: on a full disk or under a file-size limit the old
  // file stays as it was instead of becoming half old and half new.
  struct stat st {};
  bool bOk = ::fstat(nFd, &st) == 0;
  if (bOk && static_cast<std::size_t>(st.st_size) < bytes.size() &&
      ::posix_fallocate(nFd, 0, static_cast<off_t>(bytes.size())) != 0) {
    // A claim that failed midway may have grown the file: cut it back.
    if (::ftruncate(nFd, st.st_size) != 0) {
    }
    bOk = false;
  }
  bOk = bOk && WriteAll(nFd, bytes) && ::ftruncate(nFd, static_cast<off_t>(bytes.size())) == 0 &&
        ::fsync(nFd) == 0;
  bOk = (::close(nFd) == 0) && bOk;
  return bOk;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int nFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (nFd < 0)
    return;
  if (::fsync(nFd) != 0) {
    // The rename itself has happened; a folder that cannot be flushed
    // (some file systems) changes nothing the caller could act on.
  }
  ::close(nFd);
}

} // namespace gb::settings_platform
