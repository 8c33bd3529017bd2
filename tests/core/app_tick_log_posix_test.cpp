#include "core/app/tick_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings_temp_dir.h"

namespace {

long long NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream f(path);
  std::vector<std::string> lines;
  for (std::string str; std::getline(f, str);)
    lines.push_back(str);
  return lines;
}

// The log named in the environment while the object lives.
class CTickLogFile {
public:
  explicit CTickLogFile(const std::filesystem::path& path) {
    ::setenv("GLOWBENCH_TICK_LOG", path.string().c_str(), 1);
  }
  ~CTickLogFile() { ::unsetenv("GLOWBENCH_TICK_LOG"); }
  CTickLogFile(const CTickLogFile&) = delete;
  CTickLogFile& operator=(const CTickLogFile&) = delete;
};

TEST(TickLog, WritesEachTicksStartAndItsRemoteRunsAsAWholeLineAtOnce) {
  gb::test::CTempDir dir;
  const auto path = dir.Path() / "ticks.log";
  // A log left by an earlier run: the new lines follow it.
  std::ofstream(path) << "1 0\n";
  CTickLogFile env(path);
  CTickLog log;
  const long long nBefore = NowUs();
  log.Start();
  const long long nStarted = NowUs();
  log.Note(2);
  log.Start();
  log.Note(0);
  // Read while the log is open: every line is already in the file.
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "1 0");
  std::istringstream first(lines[1]);
  std::istringstream second(lines[2]);
  long long nUs1 = 0, nUs2 = 0;
  unsigned n1 = 9, n2 = 9;
  std::string strRest;
  ASSERT_TRUE(first >> nUs1 >> n1);
  ASSERT_TRUE(second >> nUs2 >> n2);
  EXPECT_FALSE(first >> strRest);
  EXPECT_EQ(n1, 2u);
  EXPECT_EQ(n2, 0u);
  // The time is the tick's start (taken by Start, not by Note).
  EXPECT_GE(nUs1, nBefore);
  EXPECT_LE(nUs1, nStarted);
  EXPECT_GE(nUs2, nUs1);
}

} // namespace
