#include "core/settings/settings_platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/settings/file_rules.h"
#include "core/settings/ini_file.h"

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

bool IsFolderOwned(const std::filesystem::path& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

std::uint64_t RandomBits64() noexcept {
  std::uint64_t nBits = 0;
  auto* pBytes = reinterpret_cast<unsigned char*>(&nBits);
  std::size_t nHave = 0;
  while (nHave < sizeof nBits) {
    const ssize_t nGot = ::getrandom(pBytes + nHave, sizeof nBits - nHave, GRND_NONBLOCK);
    if (nGot < 0 && errno == EINTR)
      continue;
    if (nGot <= 0)
      break;
    nHave += static_cast<std::size_t>(nGot);
  }
  if (nHave == sizeof nBits)
    return nBits;
  // No random source yet (early boot, an old kernel): the clock, the process
  // and a counter, spread by a mixing function. Exclusive creation keeps a
  // clash harmless.
  static std::atomic<std::uint64_t> s_nCounter{0};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t z = nBits ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                    static_cast<std::uint64_t>(now.tv_nsec) ^
                    (static_cast<std::uint64_t>(::getpid()) << 48) ^
                    (s_nCounter.fetch_add(1) * 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

namespace {

// How many fresh names a save tries before it gives up; with 64 random bits
// a second one is already never needed unless something plants names.
constexpr int kNameTries = 16;

// Gives the unnamed file fd the name temp. Without the privilege to link by
// descriptor, the process's own descriptor link serves.
[[nodiscard]] int LinkUnnamed(int nFd, const std::filesystem::path& temp) {
  if (::linkat(nFd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0)
    return 0;
  if (errno == EEXIST)
    return -1;
  const std::string strSelf = "/proc/self/fd/" + std::to_string(nFd);
  return ::linkat(AT_FDCWD, strSelf.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
}

// Holds the file until it is closed: a cleanup of any other process finds
// the lock and leaves the file alone. Where the file system has no locks,
// the age test of the cleanup still protects it.
void LockFile(int nFd) {
  while (::flock(nFd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// Sets the new file's owner and bits from the target's, then writes and
// flushes the bytes.
[[nodiscard]] bool FillFile(int nFd, std::string_view bytes, const struct stat* pLike) {
  bool bOk = true;
  if (pLike != nullptr) {
    if (pLike->st_uid != ::geteuid() || pLike->st_gid != ::getegid()) {
      // Only a privileged process may give a file away; an ordinary one
      // keeps its own ownership, which is no reason to drop the settings.
      if (::fchown(nFd, pLike->st_uid, pLike->st_gid) != 0) {
      }
    }
    bOk = ::fchmod(nFd, pLike->st_mode & 07777) == 0;
  }
  return bOk && WriteAll(nFd, bytes) && ::fsync(nFd) == 0;
}

} // namespace

EReplace ReplaceFile(const std::filesystem::path& target, std::string_view bytes, bool bLikeTarget,
                     bool bAllowUnnamed, TempNameSink pfnTempName) {
  const auto tellName = [pfnTempName](const std::filesystem::path* pTemp) {
    if (pfnTempName != nullptr)
      pfnTempName(pTemp);
  };
  struct stat like {};
  const bool bLike = bLikeTarget && ::stat(target.c_str(), &like) == 0;
  // Private until the bits of the file it replaces are set.
  const mode_t nCreateMode = bLike ? 0600 : 0666;
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();

  // An unnamed file: nothing else can see it, let alone remove or replace
  // it, before it is complete.
  int nFd =
      bAllowUnnamed ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, nCreateMode) : -1;
  const bool bUnnamed = nFd >= 0;
  std::filesystem::path temp;
  if (bUnnamed) {
    // Locked before it has a name, so no cleanup ever finds it unheld.
    LockFile(nFd);
  } else {
    for (int nTry = 0; nTry < kNameTries && nFd < 0; ++nTry) {
      const std::filesystem::path candidate = IniTempPath(target, RandomBits64());
      nFd = OpenNew(candidate, nCreateMode);
      if (nFd < 0) {
        if (errno != EEXIST)
          break;
        continue;
      }
      LockFile(nFd);
      // Between its creation and the lock, a cleanup that found the file
      // unheld (the writer stalled there for a minute) may have removed
      // it; it then holds no name any more: start again under a new one.
      struct stat st {};
      if (::fstat(nFd, &st) != 0 || st.st_nlink == 0) {
        ::close(nFd);
        nFd = -1;
        continue;
      }
      temp = candidate;
      tellName(&temp);
    }
    if (nFd < 0)
      return EReplace::kCreateFailed;
  }
  bool bOk = FillFile(nFd, bytes, bLike ? &like : nullptr);
  if (bOk && bUnnamed) {
    bOk = false;
    for (int nTry = 0; nTry < kNameTries; ++nTry) {
      const std::filesystem::path candidate = IniTempPath(target, RandomBits64());
      if (LinkUnnamed(nFd, candidate) == 0) {
        temp = candidate; // ours from here on
        tellName(&temp);
        bOk = true;
        break;
      }
      if (errno != EEXIST)
        break;
    }
    if (!bOk) {
      // The file system gave the file but cannot name it: write it again
      // under an exclusive name.
      ::close(nFd);
      return ReplaceFile(target, bytes, bLikeTarget, false, pfnTempName);
    }
  }
  if (bOk && ::rename(temp.c_str(), target.c_str()) == 0) {
    tellName(nullptr);
    SyncFolder(folder);
    ::close(nFd);
    return EReplace::kReplaced;
  }
  if (!temp.empty())
    ::unlink(temp.c_str());
  tellName(nullptr);
  ::close(nFd);
  return EReplace::kFailed;
}

void RemoveIfAbandoned(const std::filesystem::path& path, int nMinAgeSeconds) noexcept {
  const auto isOld = [nMinAgeSeconds](const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec >= nMinAgeSeconds;
  };
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return;
  if (S_ISLNK(st.st_mode)) {
    // A save never makes a link: one under a temporary name was planted.
    if (isOld(st))
      ::unlink(path.c_str());
    return;
  }
  if (!S_ISREG(st.st_mode))
    return;
  // Never blocks, never follows: opened only to ask for its lock.
  const int nFd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (nFd < 0)
    return;
  struct stat held {};
  // The lock is kept until the name is gone, so no save can take the file
  // meanwhile; a save never reopens an existing name anyway.
  if (::flock(nFd, LOCK_EX | LOCK_NB) == 0 && ::fstat(nFd, &held) == 0 &&
      held.st_ino == st.st_ino && held.st_dev == st.st_dev && S_ISREG(held.st_mode) && isOld(held))
    ::unlink(path.c_str());
  ::close(nFd);
}

namespace {

// Opens an existing regular file, or (with O_CREAT in nFlags) makes one,
// without waiting on a pipe or a device and without following a link of
// the last name. A name that holds anything else is not even opened; the
// open file is checked again, since the name may change in between. -1
// with errno ENOENT when nothing is there, EINVAL for anything refused.
[[nodiscard]] int OpenRegular(const std::filesystem::path& path, int nFlags, struct stat& st) {
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int nFd =
      ::open(path.c_str(), nFlags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (nFd < 0) {
    // A link (ELOOP), or a pipe without a reader (ENXIO) that came after
    // the look: refused like any other odd file.
    if (errno == ELOOP || errno == ENXIO)
      errno = EINVAL;
    // A file where a folder of the path should be: nothing of that name,
    // as the standard library's own status says.
    if (errno == ENOTDIR)
      errno = ENOENT;
    return -1;
  }
  if (::fstat(nFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(nFd);
    errno = EINVAL;
    return -1;
  }
  // Regular files never block; later reads and writes wait as usual.
  const int nStatus = ::fcntl(nFd, F_GETFL);
  if (nStatus >= 0)
    static_cast<void>(::fcntl(nFd, F_SETFL, nStatus & ~O_NONBLOCK));
  return nFd;
}

} // namespace

namespace {

// Reads up to nLimit bytes of the open file from its start.
[[nodiscard]] bool ReadUpTo(int nFd, std::size_t nLimit, std::size_t nSizeHint,
                            std::string& strBytes) {
  strBytes.resize(std::min(nLimit, nSizeHint));
  std::size_t nHave = 0;
  while (nHave < nLimit) {
    if (nHave == strBytes.size())
      strBytes.resize(std::min(nLimit, strBytes.size() * 2 + 4096));
    const ssize_t nGot = ::read(nFd, strBytes.data() + nHave, strBytes.size() - nHave);
    if (nGot < 0 && errno == EINTR)
      continue;
    if (nGot < 0) {
      strBytes.clear();
      return false;
    }
    if (nGot == 0)
      break;
    nHave += static_cast<std::size_t>(nGot);
  }
  strBytes.resize(nHave);
  return true;
}

[[nodiscard]] EReadFile ReadOpened(const std::filesystem::path& path, std::size_t nMaxBytes,
                                   bool bHeadOnly, std::string& strBytes) {
  strBytes.clear();
  struct stat st {};
  const int nFd = OpenRegular(path, O_RDONLY, st);
  if (nFd < 0)
    return errno == ENOENT ? EReadFile::kMissing : EReadFile::kRefused;
  const auto nSize = static_cast<std::uint64_t>(st.st_size);
  if (!bHeadOnly && nSize > nMaxBytes) {
    ::close(nFd);
    return EReadFile::kTooLarge;
  }
  // One byte past the cap, so a file that grew since its size was taken is
  // still found too large.
  const std::size_t nLimit = bHeadOnly ? nMaxBytes : nMaxBytes + 1;
  const bool bOk = ReadUpTo(nFd, nLimit, static_cast<std::size_t>(nSize) + 1, strBytes);
  ::close(nFd);
  if (!bOk)
    return EReadFile::kRefused;
  if (strBytes.size() > nMaxBytes) {
    strBytes.clear();
    return EReadFile::kTooLarge;
  }
  return EReadFile::kRead;
}

} // namespace

EReadFile ReadRegularFile(const std::filesystem::path& path, std::size_t nMaxBytes,
                          std::string& strBytes) {
  return ReadOpened(path, nMaxBytes, false, strBytes);
}

EReadFile ReadFileHead(const std::filesystem::path& path, std::size_t nBytes,
                       std::string& strBytes) {
  return ReadOpened(path, nBytes, true, strBytes);
}

bool CanUpdate(const std::filesystem::path& path) {
  // The effective ids decide, as for an open for writing.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

ELink ReadLinkIfTrusted(const std::filesystem::path& path, std::filesystem::path& target) {
  // A handle on the name itself, link or not: its owner and its text then
  // come from one and the same link.
  const int nFd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (nFd < 0)
    return ELink::kNone;
  struct stat st {};
  ELink result = ELink::kRefused;
  if (::fstat(nFd, &st) != 0) {
    result = ELink::kRefused;
  } else if (!S_ISLNK(st.st_mode)) {
    result = ELink::kNone;
  } else if (MayFollowLink(st.st_uid, ::geteuid())) {
    std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t nLength = ::readlinkat(nFd, "", text.data(), text.size());
    if (nLength >= 0 && static_cast<std::size_t>(nLength) < text.size()) {
      target = std::string(text.data(), static_cast<std::size_t>(nLength));
      result = ELink::kFollowed;
    }
  }
  ::close(nFd);
  return result;
}

EAppend AppendCapped(const std::filesystem::path& path, std::string_view bytes,
                     std::uint64_t nCapBytes, const std::filesystem::path& rotated) {
  struct stat st {};
  int nFd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, st);
  if (nFd < 0)
    return errno == EINVAL ? EAppend::kRefused : EAppend::kFailed;
  if (LogNeedsRotation(static_cast<std::uint64_t>(st.st_size), bytes.size(), nCapBytes)) {
    // rename replaces a link of the old name rather than following it.
    const bool bMoved = ::rename(path.c_str(), rotated.c_str()) == 0;
    ::close(nFd);
    if (!bMoved)
      return EAppend::kFailed;
    nFd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, st);
    if (nFd < 0)
      return errno == EINVAL ? EAppend::kRefused : EAppend::kFailed;
  }
  const bool bOk = WriteAll(nFd, bytes);
  return (::close(nFd) == 0 && bOk) ? EAppend::kAppended : EAppend::kFailed;
}

bool OverwriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // Read access too: where the file system cannot reserve space itself,
  // the C library reserves it by reading and writing the file.
  struct stat st {};
  const int nFd = OpenRegular(path, O_RDWR, st);
  if (nFd < 0)
    return false;
  // Rewriting in place is not atomic, so the space is claimed before the
  // first byte changes: on a full disk or under a file-size limit the old
  // file stays as it was instead of becoming half old and half new.
  bool bOk = true;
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
