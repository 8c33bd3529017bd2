// rand_s, the system's random source through the C runtime, is declared only
// when this is defined before the C runtime's first header.
#define _CRT_RAND_S
#include "core/settings/settings_platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>

#include "core/settings/file_rules.h"
#include "core/settings/ini_file.h"

namespace gb::settings_platform {

namespace {

[[nodiscard]] bool WriteAll(int nFd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned nChunk =
        bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    const int nWritten = ::_write(nFd, bytes.data(), nChunk);
    if (nWritten <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(nWritten));
  }
  return true;
}

[[nodiscard]] int OpenNew(const std::filesystem::path& path) {
  return ::_wsopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _SH_DENYRW, _S_IREAD | _S_IWRITE);
}

} // namespace

std::string ExecutablePath() {
  // The C runtime fills _pgmptr from the module's own file name at start-up.
  char* pPath = nullptr;
  if (::_get_pgmptr(&pPath) != 0 || pPath == nullptr)
    return {};
  return pPath;
}

bool IsFolderWritable(const std::filesystem::path& folder) {
  return ::_waccess(folder.c_str(), 2) == 0;
}

bool IsFolderOwned(const std::filesystem::path&) {
  // Windows' access rights, not a folder's owner, say whose a folder is (a
  // stick's FAT folder has none); the installer's marker and the system's
  // program folders mark an installed copy instead.
  return true;
}

std::uint64_t RandomBits64() noexcept {
  unsigned nLow = 0;
  unsigned nHigh = 0;
  if (::rand_s(&nLow) == 0 && ::rand_s(&nHigh) == 0)
    return (static_cast<std::uint64_t>(nHigh) << 32) | nLow;
  // No random source: the clock, the process and a counter, spread by a
  // mixing function. Exclusive creation keeps a clash harmless.
  static std::atomic<std::uint64_t> s_nCounter{0};
  std::uint64_t z = static_cast<std::uint64_t>(
                        std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                    (static_cast<std::uint64_t>(::_getpid()) << 40) ^
                    (s_nCounter.fetch_add(1) * 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

namespace {

constexpr int kNameTries = 16;

} // namespace

EReplace ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                     bool /*bLikeTarget*/, bool /*bAllowUnnamed*/, TempNameSink pfnTempName) {
  // The only permission bit is read-only, and a read-only file is never
  // replaced, so the new file takes the defaults. Windows has no unnamed
  // files: the name is fresh and created exclusively. Opened without
  // sharing, the file cannot be removed by anyone while it is written.
  std::filesystem::path temp;
  int nFd = -1;
  for (int nTry = 0; nTry < kNameTries && nFd < 0; ++nTry) {
    const std::filesystem::path candidate = IniTempPath(target, RandomBits64());
    nFd = OpenNew(candidate);
    if (nFd >= 0) {
      temp = candidate;
      if (pfnTempName != nullptr)
        pfnTempName(&temp);
    } else if (errno != EEXIST)
      break;
  }
  if (nFd < 0)
    return EReplace::kCreateFailed;
  bool bOk = WriteAll(nFd, bytes) && ::_commit(nFd) == 0;
  // Closed before the rename, which an open file refuses; from here until
  // the rename only its age protects it, and it is seconds old.
  bOk = (::_close(nFd) == 0) && bOk;
  std::error_code ec;
  // std::filesystem::rename replaces an existing file.
  if (bOk)
    std::filesystem::rename(temp, target, ec);
  if (bOk && !ec) {
    if (pfnTempName != nullptr)
      pfnTempName(nullptr);
    return EReplace::kReplaced;
  }
  ::_wremove(temp.c_str());
  if (pfnTempName != nullptr)
    pfnTempName(nullptr);
  return EReplace::kFailed;
}

void RemoveIfAbandoned(const std::filesystem::path& path, int nMinAgeSeconds) noexcept {
  std::error_code ec;
  const auto changed = std::filesystem::last_write_time(path, ec);
  if (ec)
    return;
  const auto age = std::filesystem::file_time_type::clock::now() - changed;
  if (age < std::chrono::seconds(nMinAgeSeconds))
    return;
  // A file that a live save holds open refuses to be removed (it is open
  // without delete sharing), so only an abandoned one goes.
  ::_wremove(path.c_str());
}

namespace {

// Opens an existing disk file, or (with _O_CREAT in nFlags) makes one. A
// name that holds anything else (a folder, a device such as CON, a pipe) is
// not opened, and the open file is asked again: the C runtime reports a
// character device or a pipe, whatever the name said, as not regular. -1
// with errno ENOENT when nothing is there, EINVAL for anything refused.
[[nodiscard]] int OpenRegular(const std::filesystem::path& path, int nFlags, struct _stat64& st) {
  if (::_wstat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG) {
    errno = EINVAL;
    return -1;
  }
  const int nFd =
      ::_wsopen(path.c_str(), nFlags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (nFd < 0)
    return -1;
  if (::_fstat64(nFd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(nFd);
    errno = EINVAL;
    return -1;
  }
  return nFd;
}

[[nodiscard]] EReadFile ReadOpened(const std::filesystem::path& path, std::size_t nMaxBytes,
                                   bool bHeadOnly, std::string& strBytes) {
  strBytes.clear();
  struct _stat64 st {};
  const int nFd = OpenRegular(path, _O_RDONLY, st);
  if (nFd < 0)
    return errno == ENOENT ? EReadFile::kMissing : EReadFile::kRefused;
  const auto nSize = static_cast<std::uint64_t>(st.st_size);
  if (!bHeadOnly && nSize > nMaxBytes) {
    ::_close(nFd);
    return EReadFile::kTooLarge;
  }
  // One byte past the cap, so a file that grew since its size was taken is
  // still found too large.
  const std::size_t nLimit = bHeadOnly ? nMaxBytes : nMaxBytes + 1;
  strBytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(nLimit, nSize + 1)));
  std::size_t nHave = 0;
  bool bOk = true;
  while (nHave < nLimit) {
    if (nHave == strBytes.size())
      strBytes.resize(std::min(nLimit, strBytes.size() * 2 + 4096));
    const std::size_t nWant = std::min<std::size_t>(strBytes.size() - nHave, 1u << 30);
    const int nGot = ::_read(nFd, strBytes.data() + nHave, static_cast<unsigned>(nWant));
    if (nGot < 0)
      bOk = false;
    if (nGot <= 0)
      break;
    nHave += static_cast<std::size_t>(nGot);
  }
  ::_close(nFd);
  strBytes.resize(bOk ? nHave : 0);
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
  // The platform's own write asks by opening the file for update, which
  // changes nothing; only a disk file is opened.
  struct _stat64 st {};
  const int nFd = OpenRegular(path, _O_RDWR, st);
  if (nFd < 0)
    return false;
  ::_close(nFd);
  return true;
}

ELink ReadLinkIfTrusted(const std::filesystem::path& path, std::filesystem::path& target) {
  // Making a symbolic link here takes an administrator's privilege (or
  // the developer mode the owner of the machine switched on), so every
  // link found was placed by someone trusted with the machine.
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
    return ELink::kNone;
  target = std::filesystem::read_symlink(path, ec);
  return ec ? ELink::kRefused : ELink::kFollowed;
}

EAppend AppendCapped(const std::filesystem::path& path, std::string_view bytes,
                     std::uint64_t nCapBytes, const std::filesystem::path& rotated) {
  constexpr int kFlags = _O_WRONLY | _O_APPEND | _O_CREAT;
  struct _stat64 st {};
  int nFd = OpenRegular(path, kFlags, st);
  if (nFd < 0)
    return errno == EINVAL ? EAppend::kRefused : EAppend::kFailed;
  if (LogNeedsRotation(static_cast<std::uint64_t>(st.st_size), bytes.size(), nCapBytes)) {
    // An open file cannot be renamed here: closed first. The rename
    // replaces the old file of the rotated name.
    ::_close(nFd);
    std::error_code ec;
    std::filesystem::rename(path, rotated, ec);
    if (ec)
      return EAppend::kFailed;
    nFd = OpenRegular(path, kFlags, st);
    if (nFd < 0)
      return errno == EINVAL ? EAppend::kRefused : EAppend::kFailed;
  }
  const bool bOk = WriteAll(nFd, bytes);
  return (::_close(nFd) == 0 && bOk) ? EAppend::kAppended : EAppend::kFailed;
}

bool OverwriteFile(const std::filesystem::path& path, std::string_view bytes) {
  struct _stat64 st {};
  const int nFd = OpenRegular(path, _O_WRONLY, st);
  if (nFd < 0)
    return false;
  bool bOk = WriteAll(nFd, bytes) && ::_chsize_s(nFd, static_cast<long long>(bytes.size())) == 0 &&
             ::_commit(nFd) == 0;
  bOk = (::_close(nFd) == 0) && bOk;
  return bOk;
}

void SyncFolder(const std::filesystem::path&) {
  // A replacing rename is flushed with the file system's own journal here.
}

} // namespace gb::settings_platform
