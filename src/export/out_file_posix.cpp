#include "export/out_file.h"

#include <climits>
#include <csignal>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file's name while it has one, for the signal handler: the
// flag is cleared before the name changes and set once it is whole.
char g_szTempName[PATH_MAX] = {};
volatile std::sig_atomic_t g_bTempNamed = 0;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnInterrupt(int nSignal);

} // namespace

void NoteTempName(const std::filesystem::path* pTemp) noexcept {
  g_bTempNamed = 0;
  if (pTemp == nullptr || pTemp->native().size() >= sizeof g_szTempName) {
    return;
  }
  std::memcpy(g_szTempName, pTemp->c_str(), pTemp->native().size() + 1);
  g_bTempNamed = 1;
}

namespace {

// Removes the temporary file, then ends the process by the signal as its
// default would (the handler is reset on entry, and the signal raised
// again is delivered once the handler returns).
void OnInterrupt(int nSignal) {
  if (g_bTempNamed != 0) {
    ::unlink(g_szTempName);
  }
  ::raise(nSignal);
}

} // namespace

void InstallInterruptCleanup() {
  for (const int nSignal : kCleanupSignals) {
    struct sigaction old {};
    // A signal the caller ignores (nohup) stays ignored.
    if (::sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int nOther : kCleanupSignals) {
      sigaddset(&action.sa_mask, nOther);
    }
    ::sigaction(nSignal, &action, nullptr);
  }
}

std::filesystem::path OutPath(const std::string& strUtf8) {
  return std::filesystem::path(strUtf8);
}

std::string OutTargetKind(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    // Nothing there yet (or nothing reachable): the write itself says why
    // it fails, if it does.
    return "";
  }
  if (S_ISDIR(st.st_mode)) {
    return "a folder";
  }
  if (S_ISFIFO(st.st_mode)) {
    return "a FIFO";
  }
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    return "a device";
  }
  if (S_ISSOCK(st.st_mode)) {
    return "a socket";
  }
  return "a special file";
}

gb::settings_platform::EReplace PlacePictureFile(const std::filesystem::path& target,
                                                 std::string_view bytes, bool bAllowUnnamed) {
  InstallInterruptCleanup();
  return gb::settings_platform::ReplaceFile(target, bytes, false, bAllowUnnamed, NoteTempName);
}
