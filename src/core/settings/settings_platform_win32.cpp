#include "core/settings/settings_platform.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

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
  return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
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

unsigned long ProcessId() {
  return static_cast<unsigned long>(::_getpid());
}

bool ProcessMayRun(unsigned long) {
  // The C runtime cannot ask about another process: keep every file.
  return true;
}

ENewFile WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                      const std::filesystem::path*) {
  // The only permission bit is read-only, and a read-only file is never
  // replaced, so the new file takes the defaults.
  int nFd = OpenNew(path);
  if (nFd < 0 && errno == EEXIST) {
    if (::_wremove(path.c_str()) == 0)
      nFd = OpenNew(path);
  }
  if (nFd < 0)
    return ENewFile::kCreateFailed;
  bool bOk = WriteAll(nFd, bytes) && ::_commit(nFd) == 0;
  bOk = (::_close(nFd) == 0) && bOk;
  return bOk ? ENewFile::kWritten : ENewFile::kWriteFailed;
}

bool OverwriteFile(const std::filesystem::path& path, std::string_view bytes) {
  const int nFd = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY);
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
