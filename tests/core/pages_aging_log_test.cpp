// The aging log's cap: the line that would take it past a megabyte moves
// it to its old name, one old log kept (on every platform: this suite runs
// under Wine too).

#include "core/pages/aging_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/settings/utf8_path.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

TEST(AgingLogCap, TheLineThatWouldCrossTheCapMovesTheLogToItsOldName) {
  test::CTempDir dir;
  const fs::path log = dir / "glowbench-aging.log";
  const fs::path old = PathFromUtf8(AgingLogOldPath(Utf8FromPath(log)));
  EXPECT_EQ(old, dir / "glowbench-aging.log.1");
  const std::string strFull(kAgingLogCapBytes - 5, 'x');
  test::WriteBytes(log, strFull);
  test::WriteBytes(old, "an older log\n");
  // "abcd\n" fills the log exactly: no move.
  ASSERT_TRUE(AppendAgingLog(Utf8FromPath(log), "abcd"));
  EXPECT_EQ(fs::file_size(log), kAgingLogCapBytes);
  EXPECT_EQ(fs::file_size(old), 13u);
  // The next line starts a new log; the full one replaces the older one.
  ASSERT_TRUE(AppendAgingLog(Utf8FromPath(log), "z"));
  ASSERT_EQ(fs::file_size(log), 2u);
  EXPECT_EQ(test::ReadBytes(log), "z\n");
  // Compared as a truth, not printed: the file is a megabyte.
  EXPECT_TRUE(test::ReadBytes(old) == strFull + "abcd\n");

  // An old name that cannot be replaced (a folder): no line, and the log
  // does not grow past its cap.
  test::WriteBytes(log, std::string(kAgingLogCapBytes, 'y'));
  fs::remove(old);
  fs::create_directory(old);
  EXPECT_FALSE(AppendAgingLog(Utf8FromPath(log), "z"));
  EXPECT_EQ(fs::file_size(log), kAgingLogCapBytes);
  EXPECT_TRUE(fs::is_directory(old));
}

TEST(AgingLogCap, ALongRunKeepsItsLatestLinesInTwoCappedFiles) {
  test::CTempDir dir;
  const fs::path log = dir / "glowbench-aging.log";
  const fs::path old = PathFromUtf8(AgingLogOldPath(Utf8FromPath(log)));
  // Lines as long as the program's, three times the cap in all.
  const std::string strPad(100, '-');
  int nLines = 0;
  for (std::uint64_t nWritten = 0; nWritten < 3 * kAgingLogCapBytes; ++nLines) {
    const std::string strLine = std::to_string(nLines) + " " + strPad;
    ASSERT_TRUE(AppendAgingLog(Utf8FromPath(log), strLine));
    nWritten += strLine.size() + 1;
  }
  EXPECT_LE(fs::file_size(log), kAgingLogCapBytes);
  EXPECT_LE(fs::file_size(old), kAgingLogCapBytes);
  EXPECT_GT(fs::file_size(old), kAgingLogCapBytes - 200);
  // The two files together end with the last line, and the new one
  // continues the old one where it stopped.
  const std::string strLog = test::ReadBytes(log);
  const std::string strOld = test::ReadBytes(old);
  ASSERT_FALSE(strLog.empty());
  ASSERT_GT(strOld.size(), 2u);
  const std::string strLastOld = strOld.substr(strOld.rfind('\n', strOld.size() - 2) + 1);
  const int nLastOld = std::stoi(strLastOld);
  EXPECT_EQ(std::stoi(strLog), nLastOld + 1);
  const std::string strLast = strLog.substr(strLog.rfind('\n', strLog.size() - 2) + 1);
  EXPECT_EQ(std::stoi(strLast), nLines - 1);
}

} // namespace
} // namespace gb
