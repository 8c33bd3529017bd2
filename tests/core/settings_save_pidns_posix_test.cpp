// Two instances that share a process id, each in a pid namespace of its own
// (two containers, two sandboxes): one slowed mid-save, again and again,
// while the other saves. The file is always one whole record of one of
// them, and no save of either is lost to the other's temporary file or to
// its cleanup. Making pid namespaces needs root; the test skips otherwise.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/settings/ini_file.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;
using test::CTempDir;
using test::ReadBytes;

constexpr int kLines = 600; // about 10 KB: each write takes a while
constexpr std::uint32_t kSlowedSaves = 60;

// Save n of writer w: every line carries "w-n", the last one says so too.
[[nodiscard]] std::string Record(int w, std::uint32_t n) {
  const std::string strTag = std::to_string(w) + "-" + std::to_string(n);
  std::string strText = "[Module]\r\n";
  for (int i = 0; i < kLines; ++i)
    strText += "Key" + std::to_string(i) + "=" + strTag + "\r\n";
  return strText + "End=" + strTag + "\r\n";
}

// Whether the text is one whole record of one writer; its tag in strTag.
[[nodiscard]] bool IsWholeRecord(const std::string& strText, std::string& strTag) {
  const std::size_t nAt = strText.rfind("End=");
  if (nAt == std::string::npos || !strText.ends_with("\r\n"))
    return false;
  strTag = strText.substr(nAt + 4, strText.size() - nAt - 6);
  const std::size_t nDash = strTag.find('-');
  if (nDash == std::string::npos)
    return false;
  return strText == Record(std::stoi(strTag.substr(0, nDash)),
                           static_cast<std::uint32_t>(std::stoul(strTag.substr(nDash + 1))));
}

// What the writers and the test share: each writer's count of saves that
// returned, and of saves that reported failure, whether it is inside a
// save now, and the signal to stop.
struct CShared {
  std::atomic<std::uint32_t> nDone[2];
  std::atomic<std::uint32_t> nFailed[2];
  std::atomic<std::uint32_t> nInSave[2];
  std::atomic<std::uint32_t> nPid[2];
  std::atomic<bool> bStop;
};

// Runs the work as the first process (pid 1) of a new pid namespace. The
// result: the work's pid in ours (to stop it) and the pid of its parent,
// which ends with the work's exit status.
struct CNamespaced {
  pid_t nWork = -1;
  pid_t nParent = -1;
};

[[nodiscard]] CNamespaced StartInPidNamespace(const std::function<int()>& work) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return {};
  const pid_t nParent = ::fork();
  if (nParent == 0) {
    ::close(fds[0]);
    if (::unshare(CLONE_NEWPID) != 0)
      ::_exit(100);
    const pid_t nWork = ::fork();
    if (nWork == 0)
      ::_exit(work());
    if (::write(fds[1], &nWork, sizeof nWork) != static_cast<ssize_t>(sizeof nWork))
      ::_exit(101);
    int nStatus = 0;
    if (nWork < 0 || ::waitpid(nWork, &nStatus, 0) != nWork || !WIFEXITED(nStatus))
      ::_exit(102);
    ::_exit(WEXITSTATUS(nStatus));
  }
  ::close(fds[1]);
  CNamespaced started;
  started.nParent = nParent;
  if (nParent < 0 || ::read(fds[0], &started.nWork, sizeof started.nWork) !=
                         static_cast<ssize_t>(sizeof started.nWork))
    started.nWork = -1;
  ::close(fds[0]);
  return started;
}

// The process's state letter from /proc ('T' when stopped); 0 when gone.
[[nodiscard]] char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string strStat((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t nAt = strStat.rfind(") ");
  return nAt == std::string::npos || nAt + 2 >= strStat.size() ? 0 : strStat[nAt + 2];
}

// Sets every entry of the folder but the file itself two minutes back, as
// if the writer holding it had been stalled that long.
void AgeTemporaries(const fs::path& folder, const std::string& strKeep) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const timespec times[2] = {{now.tv_sec - 120, 0}, {now.tv_sec - 120, 0}};
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename() != strKeep)
      ::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

[[nodiscard]] int WriterLoop(CShared& shared, int w, const fs::path& path, bool bAllowUnnamed,
                             std::uint32_t nSaves) {
  shared.nPid[w] = static_cast<std::uint32_t>(::getpid());
  for (std::uint32_t n = 1; n <= nSaves && !shared.bStop; ++n) {
    shared.nInSave[w] = 1;
    const bool bOk = WriteIniFile(path, Record(w, n), bAllowUnnamed);
    shared.nInSave[w] = 0;
    if (!bOk)
      ++shared.nFailed[w];
    ++shared.nDone[w];
  }
  return 0;
}

// Waits until the condition holds or the process is gone; false on a
// timeout of many seconds (a hung writer).
template <class TCondition> [[nodiscard]] bool WaitFor(TCondition condition) {
  for (int i = 0; i < 200000; ++i) {
    if (condition())
      return true;
    ::usleep(50);
  }
  return false;
}

TEST(SavePidNamespaceTest, SameProcessIdInTwoNamespacesNeverTearsOrDropsASave) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "making pid namespaces needs root";
  for (const bool bAllowUnnamed : {true, false}) {
    SCOPED_TRACE(bAllowUnnamed ? "unnamed temporary" : "named temporary");
    CTempDir dir;
    const fs::path path = dir / "glowbench.ini";
    void* pMemory =
        ::mmap(nullptr, sizeof(CShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pMemory, MAP_FAILED);
    auto* pShared = new (pMemory) CShared{};

    // Writer 0 is slowed: stopped again and again, mostly mid-save. Writer
    // 1 saves until told to stop.
    const CNamespaced slowed = StartInPidNamespace(
        [&] { return WriterLoop(*pShared, 0, path, bAllowUnnamed, kSlowedSaves); });
    const CNamespaced other =
        StartInPidNamespace([&] { return WriterLoop(*pShared, 1, path, bAllowUnnamed, 1u << 30); });
    if (slowed.nWork < 0 || other.nWork < 0) {
      for (const CNamespaced& started : {slowed, other}) {
        if (started.nParent > 0) {
          ::kill(started.nParent, SIGKILL);
          ::waitpid(started.nParent, nullptr, 0);
        }
      }
      ::munmap(pMemory, sizeof(CShared));
      GTEST_SKIP() << "cannot make a pid namespace here";
    }
    ASSERT_TRUE(WaitFor([&] { return pShared->nPid[0] != 0 && pShared->nPid[1] != 0; }));
    EXPECT_EQ(pShared->nPid[0], 1u);
    EXPECT_EQ(pShared->nPid[1], 1u) << "both writers have the same pid";

    int nStoppedInSave = 0;
    int nChecks = 0;
    while (pShared->nDone[0] < kSlowedSaves && !HasFailure()) {
      const std::uint32_t nSlowedBefore = pShared->nDone[0];
      ASSERT_EQ(::kill(slowed.nWork, SIGSTOP), 0);
      ASSERT_TRUE(
          WaitFor([&] { return StateOf(slowed.nWork) == 't' || StateOf(slowed.nWork) == 'T'; }));
      nStoppedInSave += pShared->nInSave[0] != 0 ? 1 : 0;
      AgeTemporaries(dir.Path(), "glowbench.ini");
      // The other one saves meanwhile, its cleanup included.
      const std::uint32_t nOtherBefore = pShared->nDone[1];
      ASSERT_TRUE(WaitFor([&] { return pShared->nDone[1] >= nOtherBefore + 2; }));
      std::string strTag;
      EXPECT_TRUE(IsWholeRecord(ReadBytes(path), strTag)) << "torn: " << ReadBytes(path).size();
      ++nChecks;
      ASSERT_EQ(::kill(slowed.nWork, SIGCONT), 0);
      ASSERT_TRUE(WaitFor([&] { return pShared->nDone[0] > nSlowedBefore; }));
    }
    pShared->bStop = true;
    for (const CNamespaced& started : {slowed, other}) {
      int nStatus = 0;
      ASSERT_EQ(::waitpid(started.nParent, &nStatus, 0), started.nParent);
      EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
    }

    EXPECT_EQ(pShared->nFailed[0], 0u) << "saves of the slowed writer were lost";
    EXPECT_EQ(pShared->nFailed[1], 0u);
    std::string strTag;
    EXPECT_TRUE(IsWholeRecord(ReadBytes(path), strTag));
    // Stops must have met saves under way, not the gaps between them.
    EXPECT_GE(nStoppedInSave, nChecks / 2);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.path().filename() != "glowbench.ini")
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    std::printf("[ pid namespaces ] %u + %u saves, %d stops (%d mid-save)\n",
                static_cast<unsigned>(pShared->nDone[0]), static_cast<unsigned>(pShared->nDone[1]),
                nChecks, nStoppedInSave);
    pShared->~CShared();
    ::munmap(pMemory, sizeof(CShared));
  }
}

} // namespace
} // namespace gb
