// The INI file's replacement on a POSIX system: permissions, links, a folder
// closed to the user and a write that fails midway. Permission checks do not
// apply to root, so as root every write under test runs in a child process
// that has dropped to an ordinary user.

#include "core/settings/ini_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/settings/ini_path.h"
#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;
using test::CTempDir;
using test::ReadBytes;
using test::WriteBytes;

constexpr uid_t kNobody = 65534;
constexpr std::string_view kOldText = "[Module]\r\nModuleHeight=20\r\n";

[[nodiscard]] bool IsRoot() {
  return ::geteuid() == 0;
}

// Gives the path to the writing user (a no-op when that is us).
void GiveToWriter(const fs::path& path) {
  if (IsRoot()) {
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  }
}

// Runs the work in a child process as the writing user and returns its exit
// status (0 for a clean run), or -1 when privileges could not be dropped.
[[nodiscard]] int RunAsWriter(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (IsRoot() && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(100);
    ::_exit(work());
  }
  int nStatus = 0;
  if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
    return -1;
  return WEXITSTATUS(nStatus) == 100 ? -1 : WEXITSTATUS(nStatus);
}

// Saves a record with module height 24 to the path; 0 when Save returned 1.
[[nodiscard]] int SaveModuleHeight24(const fs::path& path) {
  CLedSettings settings(path.string().c_str());
  settings.Load();
  settings.m_nModuleHeight = 24;
  return settings.Save() == 1 ? 0 : 1;
}

[[nodiscard]] std::size_t EntryCount(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

[[nodiscard]] ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

#define RUN_AS_WRITER_OR_SKIP(...)                                                                 \
  do {                                                                                             \
    const int nResult = RunAsWriter(__VA_ARGS__);                                                  \
    if (nResult < 0)                                                                               \
      GTEST_SKIP() << "cannot run a child process as an ordinary user";                            \
    ASSERT_EQ(nResult, 0);                                                                         \
  } while (false)

TEST(IniFilePosixTest, ReadOnlyFolderWithWritableFileIsRewrittenInPlace) {
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  WriteBytes(path, kOldText);
  GiveToWriter(path);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // Root's folder is closed to nobody; our own one is closed by its mode.
  ASSERT_EQ(::chmod(dir.Path().c_str(), IsRoot() ? 0755 : 0555), 0);
  const ino_t nInode = InodeOf(path);

  RUN_AS_WRITER_OR_SKIP([&] { return SaveModuleHeight24(path); });

  EXPECT_NE(ReadBytes(path).find("ModuleHeight=24\r\n"), std::string::npos);
  EXPECT_NE(ReadBytes(path).find("Bottom=320\r\n"), std::string::npos);
  EXPECT_EQ(InodeOf(path), nInode);
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(IniFilePosixTest, ReadOnlyFolderWithoutFileStaysEmpty) {
  CTempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), IsRoot() ? 0755 : 0555), 0);
  RUN_AS_WRITER_OR_SKIP([&] { return SaveModuleHeight24(dir / "glowbench.ini"); });
  EXPECT_EQ(EntryCount(dir.Path()), 0u);
}

TEST(IniFilePosixTest, ReadOnlyFileIsKeptByteForByte) {
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  WriteBytes(path, kOldText);
  GiveToWriter(dir.Path());
  GiveToWriter(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  RUN_AS_WRITER_OR_SKIP([&] { return SaveModuleHeight24(path); });

  EXPECT_EQ(ReadBytes(path), kOldText);
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(IniFilePosixTest, FailedWriteKeepsTheOldFileAndNoTemporary) {
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  WriteBytes(path, kOldText);
  GiveToWriter(dir.Path());
  GiveToWriter(path);

  // A file-size limit makes the write fail midway, as a full disk would.
  RUN_AS_WRITER_OR_SKIP([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return 2;
    return WriteIniFile(path, std::string(4096, 'x')) ? 3 : 0;
  });

  EXPECT_EQ(ReadBytes(path), kOldText);
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// Sets the entry's last change (a link's own, not its target's) this many
// seconds back.
void AgeBy(const fs::path& path, int nSeconds) {
  timespec now{};
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
  const timespec times[2] = {{now.tv_sec - nSeconds, 0}, {now.tv_sec - nSeconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

struct CLeftoverCase {
  const char* szName;
  const char* szWhat;
  int nAgeSeconds;
  bool bHeld;    // another open file holds its lock, as a live save does
  bool bLink;    // a link to a file outside
  bool bRemoved; // what the cleanup after a save does with it
};

const CLeftoverCase kLeftoverCases[] = {
    {"glowbench.ini.tmp.0123456789abcdef", "unheld, two minutes old", 120, false, false, true},
    {"glowbench.ini.tmp.4242", "unheld, a pid name of an earlier version", 120, false, false, true},
    {"glowbench.ini.tmp.9999999999", "unheld, a planted ten-digit name", 120, false, false, true},
    {"glowbench.ini.tmp.00000000000000aa", "unheld but 30 s old", 30, false, false, false},
    {"glowbench.ini.tmp.00000000000000bb", "held, two minutes old", 120, true, false, false},
    {"glowbench.ini.tmp.1", "held, a pid name, an hour old", 3600, true, false, false},
    {"glowbench.ini.tmp.00000000000000cc", "a link, two minutes old", 120, false, true, true},
    {"glowbench.ini.tmp.00000000000000dd", "a fresh link", 0, false, true, false},
    {"glowbench.ini.tmp.notapid", "not a temporary name", 120, false, false, false},
    {"glowbench.ini.tmp.10000000000000000", "17 digits: not a temporary name", 120, false, false,
     false},
    {"glowbench.ini.tmp.ABCDEF", "upper case: not a temporary name", 120, false, false, false},
    {"other.ini.tmp.0123456789abcdef", "another file's temporary", 120, false, false, false},
};

TEST(IniFilePosixTest, OnlyAbandonedTemporariesAreRemovedAfterASave) {
  for (const bool bAllowUnnamed : {true, false}) {
    SCOPED_TRACE(bAllowUnnamed ? "unnamed temporary" : "named temporary");
    CTempDir dir;
    const fs::path path = dir / "glowbench.ini";
    WriteBytes(path, kOldText);
    const fs::path outside = dir / "elsewhere.txt";
    WriteBytes(outside, "x");
    AgeBy(outside, 3600);
    std::vector<int> heldFds;
    for (const CLeftoverCase& c : kLeftoverCases) {
      const fs::path leftover = dir / c.szName;
      if (c.bLink) {
        fs::create_symlink(outside, leftover);
      } else {
        WriteBytes(leftover, "half a file from a killed run");
      }
      if (c.bHeld) {
        const int nFd = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(nFd, 0);
        ASSERT_EQ(::flock(nFd, LOCK_EX), 0);
        heldFds.push_back(nFd);
      }
      AgeBy(leftover, c.nAgeSeconds);
    }

    EXPECT_TRUE(WriteIniFile(path, "[M]\r\nA=1\r\n", bAllowUnnamed));

    for (const CLeftoverCase& c : kLeftoverCases) {
      EXPECT_EQ(!fs::exists(fs::symlink_status(dir / c.szName)), c.bRemoved)
          << c.szName << ": " << c.szWhat;
    }
    for (const int nFd : heldFds)
      ::close(nFd);
    EXPECT_EQ(ReadBytes(outside), "x") << "a link goes, never its target";
    EXPECT_EQ(ReadBytes(path), "[M]\r\nA=1\r\n");
  }
}

TEST(IniFilePosixTest, ReplacementLeavesAReaderOfTheOldFileIntact) {
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  WriteBytes(path, kOldText);
  const int nOld = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(nOld, 0);

  EXPECT_TRUE(WriteIniFile(path, "[Module]\r\nModuleHeight=24\r\n"));

  std::string strSeen(kOldText.size() + 8, '\0');
  const ssize_t nRead = ::pread(nOld, strSeen.data(), strSeen.size(), 0);
  ::close(nOld);
  ASSERT_GE(nRead, 0);
  strSeen.resize(static_cast<std::size_t>(nRead));
  EXPECT_EQ(strSeen, kOldText);
  EXPECT_EQ(ReadBytes(path), "[Module]\r\nModuleHeight=24\r\n");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(IniFilePosixTest, PermissionBitsAreKept) {
  const mode_t nOldMask = ::umask(077);
  for (const mode_t nMode : {0600, 0640, 0664, 0604}) {
    CTempDir dir;
    const fs::path path = dir / "glowbench.ini";
    WriteBytes(path, kOldText);
    ASSERT_EQ(::chmod(path.c_str(), nMode), 0);
    EXPECT_TRUE(WriteIniFile(path, "[M]\r\nA=1\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, nMode) << std::oct << nMode;
  }
  ::umask(nOldMask);
}

TEST(IniFilePosixTest, SymbolicLinkIsWrittenThroughToItsTarget) {
  CTempDir dir;
  fs::create_directory(dir / "real");
  const fs::path target = dir / "real/settings.ini";
  const fs::path link = dir / "glowbench.ini";
  WriteBytes(target, kOldText);
  fs::create_symlink("real/settings.ini", link);
  const fs::path danglingTarget = dir / "real/new.ini";
  const fs::path dangling = dir / "dangling.ini";
  fs::create_symlink(danglingTarget, dangling);

  ASSERT_EQ(SaveModuleHeight24(link), 0);
  ASSERT_EQ(SaveModuleHeight24(dangling), 0);

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_NE(ReadBytes(target).find("ModuleHeight=24\r\n"), std::string::npos);
  EXPECT_NE(ReadBytes(danglingTarget).find("ModuleHeight=24\r\n"), std::string::npos);
  EXPECT_EQ(EntryCount(dir / "real"), 2u);
}

TEST(IniFilePosixTest, FreshTemporariesOfOtherSavesAreNeverTouched) {
  // Files under temporary names that a save of another process could be
  // writing right now: none is opened, replaced, followed or removed, under
  // either kind of temporary file.
  for (const bool bAllowUnnamed : {true, false}) {
    SCOPED_TRACE(bAllowUnnamed ? "unnamed temporary" : "named temporary");
    CTempDir dir;
    const fs::path path = dir / "glowbench.ini";
    const fs::path victim = dir / "victim";
    WriteBytes(victim, "victim");
    const fs::path planted = IniTempPath(path, 1);
    const fs::path plantedLink = IniTempPath(path, 2);
    const fs::path oldStyle = dir / ("glowbench.ini.tmp." + std::to_string(::getpid()));
    WriteBytes(planted, "another save, half written");
    WriteBytes(oldStyle, "a save of an earlier version");
    fs::create_symlink(victim, plantedLink);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(WriteIniFile(path, "[M]\r\nA=" + std::to_string(i) + "\r\n", bAllowUnnamed));
      EXPECT_EQ(ReadBytes(path), "[M]\r\nA=" + std::to_string(i) + "\r\n");
    }
    EXPECT_EQ(ReadBytes(planted), "another save, half written");
    EXPECT_EQ(ReadBytes(oldStyle), "a save of an earlier version");
    EXPECT_TRUE(fs::is_symlink(plantedLink));
    EXPECT_EQ(ReadBytes(victim), "victim");
    EXPECT_EQ(EntryCount(dir.Path()), 5u) << "no temporary file of the saves is left";
  }
}

TEST(IniFilePosixTest, PipeOrDeviceIsNeitherOpenedNorReplaced) {
  CTempDir dir;
  const fs::path pipe = dir / "glowbench.ini";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path device = dir / "device.ini";
  fs::create_symlink("/dev/zero", device);
  for (const fs::path& path : {pipe, device}) {
    std::string strText;
    EXPECT_EQ(ReadIniFile(path, strText), EIniRead::kUnreadable) << path;
    EXPECT_FALSE(WriteIniFile(path, "[M]\r\nA=1\r\n")) << path;
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

TEST(IniFilePosixTest, DefaultPathIsBesideTheTestProgram) {
  // The build folder is writable, so the settings live beside the program.
  const CIniPathInputs inputs = GatherIniPathInputs();
  EXPECT_EQ(inputs.strExePath, fs::canonical("/proc/self/exe").string());
  EXPECT_TRUE(inputs.bFolderWritable);
  const CLedSettings settings;
  EXPECT_EQ(std::string(settings.m_szIniPath), inputs.strExePath + ".ini");
}

} // namespace
} // namespace gb
