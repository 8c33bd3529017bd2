// The files the program opens on its own (the settings file, the remote
// token file, the aging log) when something else lies at their names: a
// pipe, a device, a folder, another account's link. Each operation that
// could block runs in a child process whose alarm turns a hang into a
// failure of the test instead of a hang of the suite.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/pages/aging_run.h"
#include "core/remote/remote_token.h"
#include "core/settings/ini_file.h"
#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

// What a child reports when its alarm ended it: it was blocked.
constexpr int kBlocked = 200;

// Runs the function in a child process, as the account nUid (and group)
// when it is not -1, and returns the child's result (0 to 127), kBlocked
// when it had to be stopped, or 255 when the account could not be taken.
int InChild(const std::function<int()>& fn, int nUid = -1) {
  const pid_t nPid = ::fork();
  if (nPid == 0) {
    // A correct program never waits here: the alarm only turns a hang
    // into an answer.
    ::alarm(60);
    if (nUid >= 0 && (::setresgid(static_cast<gid_t>(nUid), static_cast<gid_t>(nUid),
                                  static_cast<gid_t>(nUid)) != 0 ||
                      ::setresuid(static_cast<uid_t>(nUid), static_cast<uid_t>(nUid),
                                  static_cast<uid_t>(nUid)) != 0))
      ::_exit(255);
    ::_exit(fn() & 127);
  }
  int nStatus = 0;
  while (::waitpid(nPid, &nStatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(nStatus))
    return WTERMSIG(nStatus) == SIGALRM ? kBlocked : 254;
  return WEXITSTATUS(nStatus);
}

enum class ENode { kFifo, kDevice, kFolder };

struct CNodeCase {
  const char* szWhat;
  ENode node;
};

constexpr CNodeCase kNodes[] = {
    {"pipe", ENode::kFifo},
    {"device", ENode::kDevice},
    {"folder", ENode::kFolder},
};

// Makes the node; false when this machine does not allow it (a device
// node needs root).
[[nodiscard]] bool MakeNode(const fs::path& path, ENode node) {
  switch (node) {
  case ENode::kFifo:
    return ::mkfifo(path.c_str(), 0666) == 0;
  case ENode::kDevice:
    // The null device's numbers: harmless if it were ever opened.
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  case ENode::kFolder:
    return ::mkdir(path.c_str(), 0777) == 0;
  }
  return false;
}

[[nodiscard]] mode_t TypeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST(OddFiles, ASettingsFileThatIsNoFileNeitherBlocksNorIsReplaced) {
  for (const CNodeCase& c : kNodes) {
    test::CTempDir dir;
    const fs::path ini = dir / "glowbench.ini";
    if (!MakeNode(ini, c.node)) {
      EXPECT_EQ(c.node, ENode::kDevice) << c.szWhat;
      continue;
    }
    const mode_t nType = TypeOf(ini);
    const int nResult = InChild([&] {
      std::string strText;
      if (ReadIniFile(ini, strText) != EIniRead::kUnreadable)
        return 1;
      CLedSettings settings(ini.c_str());
      settings.Load();
      // Starts with the defaults, and a save leaves the node alone.
      if (settings.m_nRight != 480)
        return 2;
      settings.m_nLeft = 5;
      settings.Save();
      return WriteIniFile(ini, "[App]\n") ? 3 : 0;
    });
    EXPECT_EQ(nResult, 0) << c.szWhat;
    EXPECT_EQ(TypeOf(ini), nType) << c.szWhat;
  }
}

TEST(OddFiles, ATokenFileThatIsNoFileIsReplacedWithoutBlocking) {
  for (const CNodeCase& c : kNodes) {
    test::CTempDir dir;
    const fs::path token = dir / "remote-token";
    if (!MakeNode(token, c.node)) {
      EXPECT_EQ(c.node, ENode::kDevice) << c.szWhat;
      continue;
    }
    const int nResult =
        InChild([&] { return static_cast<int>(LoadOrCreateToken(token.string()).status); });
    if (c.node == ENode::kFolder) {
      // A folder is never removed: the token cannot be kept, and the
      // program says so.
      EXPECT_EQ(nResult, static_cast<int>(ETokenFile::kFailed)) << c.szWhat;
      EXPECT_EQ(TypeOf(token), S_IFDIR) << c.szWhat;
      continue;
    }
    EXPECT_EQ(nResult, static_cast<int>(ETokenFile::kReplacedMalformed)) << c.szWhat;
    // Only read here once the child showed it does not block.
    if (TypeOf(token) != S_IFREG) {
      ADD_FAILURE() << c.szWhat << " is still there";
      continue;
    }
    const CTokenResult again = LoadOrCreateToken(token.string());
    EXPECT_EQ(again.status, ETokenFile::kLoaded) << c.szWhat;
    EXPECT_EQ(test::ReadBytes(token), again.strToken + "\n") << c.szWhat;
  }
}

TEST(OddFiles, AnAgingLogThatIsNoFileIsRefused) {
  for (const CNodeCase& c : kNodes) {
    test::CTempDir dir;
    const fs::path log = dir / "glowbench-aging.log";
    if (!MakeNode(log, c.node)) {
      EXPECT_EQ(c.node, ENode::kDevice) << c.szWhat;
      continue;
    }
    const mode_t nType = TypeOf(log);
    // A reader on the pipe, so that an open for writing would succeed and
    // the line would arrive there if the log were not refused.
    const int nReader =
        c.node == ENode::kFifo ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const int nResult = InChild([&] { return AppendAgingLog(log.string(), "a line") ? 1 : 0; });
    EXPECT_EQ(nResult, 0) << c.szWhat;
    EXPECT_EQ(TypeOf(log), nType) << c.szWhat;
    if (nReader >= 0) {
      char sz[16];
      EXPECT_LE(::read(nReader, sz, sizeof sz), 0) << "the line went into the pipe";
      ::close(nReader);
    }
    // Without a reader too.
    EXPECT_EQ(InChild([&] { return AppendAgingLog(log.string(), "a line") ? 1 : 0; }), 0)
        << c.szWhat;
  }
}

// A victim's file, a link to it in a folder that every account can write,
// the link owned by nLinkOwner, and the program run as nRunAs.
struct CLinkCase {
  int nRunAs;
  int nLinkOwner;
  bool bFollowed;
};

TEST(LinkOwners, ALinkIsFollowedOnlyWhenTheRunningAccountOrRootOwnsIt) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "links of other accounts need root to be made";
  constexpr int kUser = 4242;
  constexpr int kOther = 4343;
  const CLinkCase cases[] = {
      {0, 0, true},     {0, kUser, false},      {kUser, kUser, true},
      {kUser, 0, true}, {kUser, kOther, false},
  };
  constexpr const char* kProfile = "[App]\nLeft=7\n";
  for (const CLinkCase& c : cases) {
    const std::string strWhat =
        "run as " + std::to_string(c.nRunAs) + ", link of " + std::to_string(c.nLinkOwner);
    test::CTempDir dir;
    // Open to everyone and not sticky: the kernel follows every link here,
    // so only the program's own rule can refuse one.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const fs::path victim = dir / "profile";
    const fs::path victimLog = dir / "notes";
    test::WriteBytes(victim, kProfile);
    test::WriteBytes(victimLog, "notes\n");
    for (const fs::path& p : {victim, victimLog}) {
      ASSERT_EQ(::chown(p.c_str(), kUser, kUser), 0);
      ASSERT_EQ(::chmod(p.c_str(), 0666), 0);
    }
    const fs::path ini = dir / "glowbench.ini";
    const fs::path log = dir / "glowbench-aging.log";
    ASSERT_EQ(::symlink("profile", ini.c_str()), 0);
    ASSERT_EQ(::symlink(victimLog.c_str(), log.c_str()), 0);
    for (const fs::path& p : {ini, log})
      ASSERT_EQ(::lchown(p.c_str(), c.nLinkOwner, c.nLinkOwner), 0);

    const int nResult = InChild(
        [&] {
          CLedSettings settings(ini.c_str());
          settings.Load();
          const bool bRead = settings.m_nLeft == 7;
          settings.m_nTop = 9;
          settings.Save();
          const bool bLogged = AppendAgingLog(log.string(), "a line");
          return (bRead ? 1 : 0) | (bLogged ? 2 : 0);
        },
        c.nRunAs == 0 ? -1 : c.nRunAs);
    ASSERT_NE(nResult, 255) << strWhat;
    EXPECT_EQ(nResult, c.bFollowed ? 3 : 0) << strWhat;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ini))) << strWhat;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(log))) << strWhat;
    const std::string strProfile = test::ReadBytes(victim);
    if (c.bFollowed) {
      // The user's own symlinked settings file keeps working.
      EXPECT_NE(strProfile.find("Top=9"), std::string::npos) << strWhat;
      EXPECT_EQ(test::ReadBytes(victimLog), "notes\na line\n") << strWhat;
    } else {
      EXPECT_EQ(strProfile, kProfile) << strWhat;
      EXPECT_EQ(test::ReadBytes(victimLog), "notes\n") << strWhat;
    }
  }
}

} // namespace
} // namespace gb
