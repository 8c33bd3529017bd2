#include "core/settings/ini_key_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace gb {
namespace {

// A record of the shape a feature's own section has.
struct CSample {
  int m_nCount = -1;
  int m_bFlag = -1;
};

constexpr std::array<CIniIntKey<CSample>, 2> kSampleKeys = {{
    {"Sample", "Count", &CSample::m_nCount, 10, 1, 100, 10},
    {"Sample", "Flag", &CSample::m_bFlag, 0, 0, 1, 0},
}};

struct CRangeCase {
  const char* szText;
  int nCount;
  int nFlag;
};

TEST(IniKeyTable, LoadAppliesDefaultsAndRangeTests) {
  const CRangeCase cases[] = {
      {"", 10, 0},                                  // no section: defaults
      {"[Sample]\r\nCount=1\r\nFlag=1\r\n", 1, 1},  // at the lower bound
      {"[Sample]\r\nCount=100\r\n", 100, 0},        // at the upper bound
      {"[Sample]\r\nCount=0\r\nFlag=2\r\n", 10, 0}, // one below, one above
      {"[Sample]\r\nCount=101\r\n", 10, 0},         // one above
      {"[Sample]\r\nCount=-5\r\n", 10, 0},          // negative: unsigned, out of range
      {"[sample]\r\ncount=0x20\r\n", 32, 0},        // names ignore case; hex as the platform
  };
  for (const CRangeCase& c : cases) {
    CSample record;
    LoadIniKeys<CSample>(CIniDocument(c.szText), kSampleKeys, record);
    EXPECT_EQ(record.m_nCount, c.nCount) << c.szText;
    EXPECT_EQ(record.m_bFlag, c.nFlag) << c.szText;
  }
}

TEST(IniKeyTable, SaveWritesEveryKeyInTableOrderAndKeepsTheRest) {
  CIniDocument document("[App]\r\nLeft=3\r\n; kept\r\n[Sample]\r\nOther=x\r\n");
  SaveIniKeys<CSample>(document, kSampleKeys, CSample{-7, 1});
  EXPECT_EQ(document.Text(),
            "[App]\r\nLeft=3\r\n; kept\r\n[Sample]\r\nOther=x\r\nCount=-7\r\nFlag=1\r\n");

  CSample back;
  LoadIniKeys<CSample>(CIniDocument(document.Text()), kSampleKeys, back);
  EXPECT_EQ(back.m_nCount, 10); // written as held, range-tested when read
  EXPECT_EQ(back.m_bFlag, 1);
}

} // namespace
} // namespace gb
