// Saving that survives what a technician's machine does to a program: a kill
// at any moment, a full disk, a file or folder closed to writing. Permission
// checks do not apply to root, so as root the writes under a closed folder
// run in a child process that has dropped to an ordinary user.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/settings/ini_file.h"
#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;
using test::CTempDir;
using test::ReadBytes;
using test::WriteBytes;

constexpr uid_t kNobody = 65534;

// Record number n spread over many fields of every kind, so that a file
// mixing two records shows. n is below 2^24 and fits the colour.
void SetRecord(CLedSettings& s, std::uint32_t n) {
  s.m_crModuleBg = MakeRgb(n & 0xFFu, (n >> 8) & 0xFFu, (n >> 16) & 0xFFu);
  s.m_nModuleHeight = 8 + static_cast<int>(n % 249u);
  s.m_nModuleWidth = 8 + static_cast<int>((n * 7u) % 505u);
  s.m_nBoxWidth = 8 + static_cast<int>((n * 13u) % 1017u);
  s.m_nRollSpan = 50 + static_cast<int>((n * 31u) % 59951u);
  s.m_nGrayInterval = 50 + static_cast<int>((n * 101u) % 59951u);
  s.m_nGrayLevel = static_cast<int>((n * 3u) % 256u);
  s.m_bGrayBlue = static_cast<int>(n % 2u);
  s.m_crGridLine = MakeRgb((n * 5u) & 0xFFu, (n * 11u) & 0xFFu, (n * 17u) & 0xFFu);
  s.m_nLeft = static_cast<int>(n % 2049u);
  s.m_nTop = static_cast<int>((n * 9u) % 1025u);
  s.m_nRight = 48 + static_cast<int>((n * 19u) % 2001u);
  s.m_nBottom = 32 + static_cast<int>((n * 23u) % 993u);
}

[[nodiscard]] std::uint32_t RecordNumberOf(const CLedSettings& s) {
  return RedOf(s.m_crModuleBg) | (GreenOf(s.m_crModuleBg) << 8) | (BlueOf(s.m_crModuleBg) << 16);
}

// Whether the record is record n in every field SetRecord sets.
[[nodiscard]] bool IsRecord(const CLedSettings& s, std::uint32_t n) {
  CLedSettings want(static_cast<const char*>(nullptr));
  SetRecord(want, n);
  return s.m_crModuleBg == want.m_crModuleBg && s.m_nModuleHeight == want.m_nModuleHeight &&
         s.m_nModuleWidth == want.m_nModuleWidth && s.m_nBoxWidth == want.m_nBoxWidth &&
         s.m_nRollSpan == want.m_nRollSpan && s.m_nGrayInterval == want.m_nGrayInterval &&
         s.m_nGrayLevel == want.m_nGrayLevel && s.m_bGrayBlue == want.m_bGrayBlue &&
         s.m_crGridLine == want.m_crGridLine && s.m_nLeft == want.m_nLeft &&
         s.m_nTop == want.m_nTop && s.m_nRight == want.m_nRight && s.m_nBottom == want.m_nBottom;
}

[[nodiscard]] std::vector<std::string> EntriesBesides(const fs::path& folder,
                                                      const std::string& strName) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != strName)
      entries.push_back(entry.path().filename().string());
  }
  return entries;
}

// The child of the kill loop: a program start that loads the settings and
// then saves record after record, reporting each number on the pipe once
// its Save has returned. Never returns.
[[noreturn]] void SaveRecordsUntilKilled(const fs::path& path, int nReportFd) {
  CLedSettings settings(path.c_str());
  settings.Load();
  for (std::uint32_t n = RecordNumberOf(settings) + 1;; ++n) {
    SetRecord(settings, n);
    settings.Save();
    if (::write(nReportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
      ::_exit(3);
  }
}

// Reads every number the child reported; the last one stays in nLast.
void DrainReports(int nFd, std::uint32_t& nLast, int& nCount) {
  std::uint32_t n = 0;
  while (::read(nFd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
    nLast = n;
    ++nCount;
  }
}

TEST(ReliabilitySaveTest, KillAtRandomMomentsLeavesThePreviousOrTheNextRecord) {
  constexpr int kKills = 200;
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  // A file as a technician keeps it, with notes under every section. The
  // notes put the sections pages apart, so that a write torn by the kill
  // (the kernel stops a write to a file between pages) would show as a mix.
  const std::string strNote = "; cabling of the wall in hall 3, row by row\r\n";
  std::string strNotes;
  while (strNotes.size() < 6000)
    strNotes += strNote;
  std::string strFile;
  for (const char* szSection : {"Module", "Grid", "Color", "Gray", "App"})
    strFile += std::string("[") + szSection + "]\r\n" + strNotes;
  strFile += "[Other]\r\nKey=kept as it is\r\n";
  WriteBytes(path, strFile);
  {
    CLedSettings first(path.c_str());
    first.Load();
    SetRecord(first, 1);
    first.Save();
  }

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayUs(0, 12000);
  std::uint32_t nOnDisk = 1;
  int nSaves = 0;
  int nLeftovers = 0;
  for (int nKill = 0; nKill < kKills; ++nKill) {
    SCOPED_TRACE("kill " + std::to_string(nKill));
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      SaveRecordsUntilKilled(path, fds[1]);
    }
    ::close(fds[1]);
    // Kill at a random moment: every other time anywhere in the child's
    // life (its start, its Load, its first Saves), else at a random moment
    // of its save loop, once a first Save has returned, so that however
    // slow the machine, many kills land in the middle of a write.
    if (nKill % 2 == 1) {
      pollfd ready{fds[0], POLLIN, 0};
      ASSERT_EQ(::poll(&ready, 1, 10000), 1) << "the child saved nothing";
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(nKill % 2 == 1 ? delayUs(random) / 3 : delayUs(random)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(nStatus)) << "the child ended on its own: " << nStatus;
    std::uint32_t nLastDone = nOnDisk;
    int nCount = 0;
    DrainReports(fds[0], nLastDone, nCount);
    ::close(fds[0]);
    nSaves += nCount;

    CLedSettings seen(path.c_str());
    seen.Load();
    const std::uint32_t n = RecordNumberOf(seen);
    // The last Save that returned, or the one after it if the kill came
    // between its replacing the file and its report.
    EXPECT_TRUE(n == nLastDone || n == nLastDone + 1)
        << "found record " << n << ", last saved " << nLastDone;
    EXPECT_TRUE(IsRecord(seen, n)) << "a mix of records under number " << n;
    const std::string strSeen = ReadBytes(path);
    // Every note is kept, under its own section.
    for (const char* szSection : {"Gray", "App"}) {
      const std::size_t nAt = strSeen.find(strNotes + "[" + szSection + "]\r\n");
      EXPECT_NE(nAt, std::string::npos) << szSection;
    }
    EXPECT_NE(strSeen.find(strNotes + "[Other]\r\nKey=kept as it is\r\n"), std::string::npos);
    nOnDisk = n;

    // Only the killed run's own temporary file may be left, and only under
    // its process id: a later run writes under its own id, so it never
    // reads, follows or collides with it.
    for (const std::string& strEntry : EntriesBesides(dir.Path(), "glowbench.ini")) {
      EXPECT_EQ(strEntry, "glowbench.ini.tmp." + std::to_string(pid));
      fs::remove(dir / strEntry);
      ++nLeftovers;
    }
    if (HasFatalFailure() || HasFailure())
      break;
  }
  // The loop must have met the file in the middle of writes, not only idle.
  EXPECT_GE(nLeftovers, kKills / 20);
  EXPECT_GT(nSaves, kKills / 2);
  std::printf("[ reliability ] %d kills, %d saves completed, %d killed mid-write "
              "(a temporary file left), last record %u\n",
              kKills, nSaves, nLeftovers, nOnDisk);
}

[[nodiscard]] bool IsRoot() {
  return ::geteuid() == 0;
}

void GiveToWriter(const fs::path& path) {
  if (IsRoot()) {
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  }
}

// Runs the work in a child process, as an ordinary user when bDrop is set
// and we are root. Its exit status (0 for a clean run), or -1 when
// privileges could not be dropped.
[[nodiscard]] int RunInChild(bool bDrop, const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (bDrop && IsRoot() && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(100);
    ::_exit(work());
  }
  int nStatus = 0;
  if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
    return -1;
  return WEXITSTATUS(nStatus) == 100 ? -1 : WEXITSTATUS(nStatus);
}

// Loads, changes every field to record 77 (a file of a few hundred bytes)
// and saves under a file-size limit; 0 when Save returned 1.
[[nodiscard]] int SaveUnderSizeLimit(const fs::path& path, rlim_t nLimit) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{nLimit, nLimit};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
    return 2;
  CLedSettings settings(path.c_str());
  settings.Load();
  SetRecord(settings, 77);
  return settings.Save() == 1 ? 0 : 1;
}

struct CFullDiskCase {
  const char* szName;
  bool bFolderClosed; // the folder refuses new files: the file is rewritten in place
  rlim_t nLimit;      // bytes a file may reach
};

const CFullDiskCase kFullDiskCases[] = {
    {"limit below the old file", false, 16},
    {"limit between the old file and the new", false, 64},
    {"nothing may be written", false, 0},
    {"closed folder, limit between the old file and the new", true, 64},
    {"closed folder, limit below the old file", true, 16},
};

TEST(ReliabilitySaveTest, SaveOnAFullDiskKeepsTheOldFileByteForByte) {
  const std::string strOld = "[Module]\r\nModuleHeight=20\r\n; note\r\n[App]\r\nLeft=5\r\n";
  ASSERT_GT(64u, strOld.size());
  for (const CFullDiskCase& c : kFullDiskCases) {
    SCOPED_TRACE(c.szName);
    CTempDir dir;
    const fs::path path = dir / "glowbench.ini";
    WriteBytes(path, strOld);
    GiveToWriter(path);
    if (c.bFolderClosed)
      ASSERT_EQ(::chmod(dir.Path().c_str(), IsRoot() ? 0755 : 0555), 0);
    else
      GiveToWriter(dir.Path());

    const int nResult =
        RunInChild(c.bFolderClosed, [&] { return SaveUnderSizeLimit(path, c.nLimit); });
    if (nResult < 0)
      GTEST_SKIP() << "cannot run a child process as an ordinary user";
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(ReadBytes(path), strOld);
    EXPECT_EQ(EntriesBesides(dir.Path(), "glowbench.ini"), std::vector<std::string>{});
  }
}

TEST(ReliabilitySaveTest, ClosedFolderWithAReadOnlyFileKeepsItByteForByte) {
  const std::string strOld = "[Module]\r\nModuleHeight=20\r\n";
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  WriteBytes(path, strOld);
  GiveToWriter(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), IsRoot() ? 0755 : 0555), 0);
  const int nResult = RunInChild(true, [&] {
    CLedSettings settings(path.c_str());
    settings.Load();
    SetRecord(settings, 5);
    return settings.Save() == 1 ? 0 : 1;
  });
  if (nResult < 0)
    GTEST_SKIP() << "cannot run a child process as an ordinary user";
  EXPECT_EQ(nResult, 0);
  EXPECT_EQ(ReadBytes(path), strOld);
  EXPECT_EQ(EntriesBesides(dir.Path(), "glowbench.ini"), std::vector<std::string>{});
}

} // namespace
} // namespace gb
