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

#include <fcntl.h>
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

// The pid of a process that has certainly ended.
pid_t EndedPid() {
  const pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(IniFilePosixTest, StaleTemporariesOfEndedSavesAreRemovedAfterASave) {
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  WriteBytes(path, kOldText);
  const fs::path stale = dir / ("glowbench.ini.tmp." + std::to_string(EndedPid()));
  const fs::path live = dir / ("glowbench.ini.tmp." + std::to_string(::getppid()));
  const fs::path other = dir / "glowbench.ini.tmp.notapid";
  const fs::path outside = dir / "elsewhere.txt";
  for (const fs::path& p : {stale, live, other, outside})
    WriteBytes(p, "x");
  const fs::path staleLink = dir / ("glowbench.ini.tmp." + std::to_string(EndedPid()));
  fs::create_symlink(outside, staleLink);

  EXPECT_TRUE(WriteIniFile(path, "[M]\r\nA=1\r\n"));

  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(staleLink)));
  EXPECT_TRUE(fs::exists(live)) << "a running process's file stays";
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(ReadBytes(outside), "x") << "a link goes, never its target";
  EXPECT_EQ(ReadBytes(path), "[M]\r\nA=1\r\n");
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

TEST(IniFilePosixTest, LeftoverTemporaryIsReplacedNotFollowed) {
  CTempDir dir;
  const fs::path path = dir / "glowbench.ini";
  const fs::path victim = dir / "victim";
  WriteBytes(victim, "victim");
  const fs::path leftovers[] = {victim, {}};
  for (const fs::path& linkTo : leftovers) {
    const fs::path temp = IniTempPath(path);
    if (linkTo.empty())
      WriteBytes(temp, "half a file from a killed run");
    else
      fs::create_symlink(linkTo, temp);
    EXPECT_TRUE(WriteIniFile(path, "[M]\r\nA=1\r\n"));
    EXPECT_EQ(ReadBytes(path), "[M]\r\nA=1\r\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  }
  EXPECT_EQ(ReadBytes(victim), "victim");
}

TEST(IniFilePosixTest, TemporaryNameCarriesTheProcessId) {
  EXPECT_EQ(IniTempPath("/x/a.ini"), fs::path("/x/a.ini.tmp." + std::to_string(::getpid())));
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
