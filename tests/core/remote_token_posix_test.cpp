#include "core/remote/remote_token.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>

#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The file as the program leaves it: one line, the token, mode 0600.
void ExpectGoodFile(const fs::path& path, const std::string& strToken) {
  EXPECT_TRUE(IsWellFormedToken(strToken)) << strToken;
  EXPECT_EQ(test::ReadBytes(path), strToken + "\n");
  EXPECT_EQ(ModeOf(path), 0600u);
}

struct CFileCase {
  const char* szWhat;
  const char* szContent; // null: no file
  unsigned nMode;
  ETokenFile expected;
};

TEST(RemoteTokenFile, LoadsGoodFilesAndReplacesTheRest) {
  const std::string good = "00112233445566778899aabbccddeeff";
  const CFileCase cases[] = {
      {"missing", nullptr, 0600, ETokenFile::kCreated},
      {"good", "00112233445566778899aabbccddeeff\n", 0600, ETokenFile::kLoaded},
      {"good without line end", "00112233445566778899aabbccddeeff", 0400, ETokenFile::kLoaded},
      {"upper case", "00112233445566778899AABBCCDDEEFF\n", 0600, ETokenFile::kReplacedMalformed},
      {"short", "0011\n", 0600, ETokenFile::kReplacedMalformed},
      {"empty", "", 0600, ETokenFile::kReplacedMalformed},
      {"two lines", "00112233445566778899aabbccddeeff\nxx\n", 0600, ETokenFile::kReplacedMalformed},
      {"group readable", "00112233445566778899aabbccddeeff\n", 0640, ETokenFile::kReplacedExposed},
      {"world readable", "00112233445566778899aabbccddeeff\n", 0604, ETokenFile::kReplacedExposed},
  };
  for (const CFileCase& c : cases) {
    test::CTempDir dir;
    const fs::path path = dir.Path() / "glowbench" / "remote-token";
    if (c.szContent != nullptr) {
      fs::create_directories(path.parent_path());
      test::WriteBytes(path, c.szContent);
      ASSERT_EQ(::chmod(path.c_str(), c.nMode), 0);
    }
    const CTokenResult result = LoadOrCreateToken(path.string());
    EXPECT_EQ(result.status, c.expected) << c.szWhat;
    if (c.expected == ETokenFile::kLoaded) {
      EXPECT_EQ(result.strToken, good) << c.szWhat;
      continue;
    }
    EXPECT_NE(result.strToken, good) << c.szWhat;
    ExpectGoodFile(path, result.strToken);
    // Read again, the new file is kept as it is.
    const CTokenResult again = LoadOrCreateToken(path.string());
    EXPECT_EQ(again.status, ETokenFile::kLoaded) << c.szWhat;
    EXPECT_EQ(again.strToken, result.strToken) << c.szWhat;
  }
}

TEST(RemoteTokenFile, NewFolderIsPrivateAndLinksAreReplaced) {
  test::CTempDir dir;
  const fs::path path = dir.Path() / "cfg" / "glowbench" / "remote-token";
  const CTokenResult first = LoadOrCreateToken(path.string());
  ASSERT_EQ(first.status, ETokenFile::kCreated);
  EXPECT_EQ(ModeOf(path.parent_path()), 0700u);
  // A link in the token's place is not followed: its target stays as it is.
  const fs::path target = dir.Path() / "elsewhere";
  test::WriteBytes(target, "keep");
  fs::remove(path);
  fs::create_symlink(target, path);
  const CTokenResult second = LoadOrCreateToken(path.string());
  EXPECT_EQ(second.status, ETokenFile::kReplacedMalformed);
  EXPECT_EQ(test::ReadBytes(target), "keep");
  EXPECT_FALSE(fs::is_symlink(path));
  ExpectGoodFile(path, second.strToken);
}

TEST(RemoteTokenFile, ReplaceMakesAFreshTokenEachTime) {
  test::CTempDir dir;
  const fs::path path = dir.Path() / "remote-token";
  std::set<std::string> seen;
  for (int i = 0; i < 16; ++i) {
    const CTokenResult result = ReplaceToken(path.string());
    ASSERT_EQ(result.status, ETokenFile::kCreated);
    ExpectGoodFile(path, result.strToken);
    EXPECT_TRUE(seen.insert(result.strToken).second) << "repeated " << result.strToken;
  }
}

TEST(RemoteTokenFile, PathFollowsTheConfigFolder) {
  struct CCase {
    const char* szXdg;
    const char* szHome;
    const char* szExpected;
  };
  const CCase cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/glowbench/remote-token"},
      {nullptr, "/home/u", "/home/u/.config/glowbench/remote-token"},
      {"relative", "/home/u", "/home/u/.config/glowbench/remote-token"},
      {nullptr, nullptr, ""},
  };
  const char* szOldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* szOldHome = std::getenv("HOME");
  const std::string strOldXdg = szOldXdg ? szOldXdg : "";
  const std::string strOldHome = szOldHome ? szOldHome : "";
  for (const CCase& c : cases) {
    c.szXdg ? ::setenv("XDG_CONFIG_HOME", c.szXdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
    c.szHome ? ::setenv("HOME", c.szHome, 1) : ::unsetenv("HOME");
    EXPECT_EQ(TokenFilePath(), c.szExpected);
  }
  szOldXdg ? ::setenv("XDG_CONFIG_HOME", strOldXdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  szOldHome ? ::setenv("HOME", strOldHome.c_str(), 1) : ::unsetenv("HOME");
}

} // namespace
} // namespace gb
