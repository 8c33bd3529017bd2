#include "core/remote/remote_token.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gb {

namespace {

[[nodiscard]] bool RandomBytes(std::array<std::uint8_t, kTokenBytes>& bytes) {
  std::size_t nDone = 0;
  while (nDone < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + nDone, bytes.size() - nDone, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    nDone += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes every missing folder of the file's path, each 0700.
void MakeFolders(const std::string& strPath) {
  for (std::size_t n = strPath.find('/', 1); n != std::string::npos; n = strPath.find('/', n + 1))
    static_cast<void>(::mkdir(strPath.substr(0, n).c_str(), 0700));
}

CTokenResult WriteNewToken(const std::string& strPath, ETokenFile status) {
  std::array<std::uint8_t, kTokenBytes> bytes{};
  if (strPath.empty() || !RandomBytes(bytes))
    return {};
  const std::string strToken = FormatToken(bytes);
  MakeFolders(strPath);
  // A new file beside the old one, private from its creation, then renamed
  // over it: a reader never sees half a token, and a link of the file's name
  // is replaced, not followed.
  const std::string strTemp = strPath + ".new";
  static_cast<void>(::unlink(strTemp.c_str()));
  const int nFd =
      ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (nFd < 0)
    return {};
  const std::string strLine = strToken + "\n";
  bool bOk = ::fchmod(nFd, 0600) == 0 &&
             ::write(nFd, strLine.data(), strLine.size()) == static_cast<ssize_t>(strLine.size());
  bOk = ::fsync(nFd) == 0 && bOk;
  bOk = ::close(nFd) == 0 && bOk;
  if (!bOk || ::rename(strTemp.c_str(), strPath.c_str()) != 0) {
    static_cast<void>(::unlink(strTemp.c_str()));
    return {};
  }
  return {status, strToken};
}

} // namespace

std::string TokenFilePath() {
  const char* szXdg = std::getenv("XDG_CONFIG_HOME");
  if (szXdg != nullptr && szXdg[0] == '/')
    return std::string(szXdg) + "/glowbench/remote-token";
  const char* szHome = std::getenv("HOME");
  if (szHome != nullptr && szHome[0] == '/')
    return std::string(szHome) + "/.config/glowbench/remote-token";
  return {};
}

CTokenResult LoadOrCreateToken(const std::string& strPath) {
  if (strPath.empty())
    return {};
  // Only a regular file is opened, and without waiting: a pipe at the name
  // would hold the GUI thread until someone writes into it, and a device
  // is not opened at all. What is there instead is replaced by a new file
  // (a folder stays, and the token then cannot be kept).
  struct stat seen {};
  if (::lstat(strPath.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode))
    return WriteNewToken(strPath, ETokenFile::kReplacedMalformed);
  const int nFd =
      ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (nFd < 0)
    return WriteNewToken(strPath,
                         errno == ENOENT ? ETokenFile::kCreated : ETokenFile::kReplacedMalformed);
  struct stat st {};
  const bool bStat = ::fstat(nFd, &st) == 0;
  if (!bStat || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(nFd);
    return WriteNewToken(strPath, ETokenFile::kReplacedMalformed);
  }
  if ((st.st_mode & 077) != 0) {
    ::close(nFd);
    return WriteNewToken(strPath, ETokenFile::kReplacedExposed);
  }
  char szBuffer[64];
  std::string strText;
  for (;;) {
    const ssize_t n = ::read(nFd, szBuffer, sizeof szBuffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0 || strText.size() > 64)
      break;
    strText.append(szBuffer, static_cast<std::size_t>(n));
  }
  ::close(nFd);
  std::string strToken = TokenFromFileText(strText);
  if (strToken.empty())
    return WriteNewToken(strPath, ETokenFile::kReplacedMalformed);
  return {ETokenFile::kLoaded, std::move(strToken)};
}

CTokenResult ReplaceToken(const std::string& strPath) {
  return WriteNewToken(strPath, ETokenFile::kCreated);
}

} // namespace gb
