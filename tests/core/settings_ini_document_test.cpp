#include "core/settings/ini_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace gb {
namespace {

// What GetPrivateProfileIntA returns for a value, with a default of 777.
struct CIntCase {
  std::string_view value;
  std::uint32_t nExpected;
};

constexpr CIntCase kIntCases[] = {
    {"-5", 4294967291u},
    {" 12 ", 12},
    {"", 777},
    {"0x10", 16},
    {"0X1F", 0},
    {"-0x10", 0u - 16u},
    {"12abc", 12},
    {"abc", 0},
    {"+7", 7},
    {"010", 10},
    {"1.9", 1},
    {"\"42\"", 42},
    {"'42'", 42},
    {"\"\"", 777},
    {"\"42", 0},
    {"5 ; c", 5},
    {"2147483648", 2147483648u},
    {"4294967296", 0},
    {"99999999999", 1215752191u},
    {"0b101", 5},
    {"0o17", 15},
    {"0x", 0},
    {"- 5", 0},
    {"4\0"
     "2"sv,
     4},
    {"\0"
     "2"sv,
     777},
    // Only 29 characters of a value take part.
    {"00000000000000000000000000009", 9},
    {"000000000000000000000000000009", 0},
};

TEST(IniDocumentTest, ReadsIntegersAsThePrivateProfileFunctionsDo) {
  for (const CIntCase& c : kIntCases) {
    const CIniDocument document("[S]\r\nK=" + std::string(c.value) + "\r\n");
    EXPECT_EQ(document.GetInt("S", "K", 777), c.nExpected) << "value \"" << c.value << "\"";
  }
}

TEST(IniDocumentTest, MissingKeyOrSectionReadsTheDefault) {
  const CIniDocument document("[S]\r\nK=5\r\n");
  EXPECT_EQ(document.GetInt("S", "Other", 777), 777u);
  EXPECT_EQ(document.GetInt("T", "K", -1), 0xFFFFFFFFu);
  EXPECT_EQ(CIniDocument().GetInt("S", "K", 3), 3u);
}

struct CReadCase {
  const char* szName;
  std::string_view text;
  std::string_view section;
  std::string_view key;
  std::optional<std::string> expected;
};

const CReadCase kReadCases[] = {
    {"names ignore case", "[module]\nmoduleheight=20\n", "Module", "ModuleHeight", "20"},
    {"white space ignored", "  [ Module ]  \r\n \t ModuleHeight   =   20  \r\n", "Module",
     "ModuleHeight", "20"},
    {"LF", "[M]\nA=1\nB=2\n", "M", "B", "2"},
    {"CRLF", "[M]\r\nA=1\r\nB=2\r\n", "M", "B", "2"},
    {"byte-order mark", "\xEF\xBB\xBF[M]\r\nA=1\r\n", "M", "A", "1"},
    {"no final line end", "[M]\nA=1", "M", "A", "1"},
    {"comment is no key", "[M]\n;A=1\n", "M", "A", std::nullopt},
    {"comment skipped", "[M]\n  ; A=1\nA=2\n", "M", "A", "2"},
    {"first key counts", "[M]\nA=1\na=2\n", "M", "A", "1"},
    {"key before any section", "A=1\n[M]\n", "M", "A", std::nullopt},
    {"only the first section of a name", "[M]\nB=1\n[m]\nA=2\n", "M", "A", std::nullopt},
    {"key of the first section", "[M]\nB=1\n[m]\nA=2\n", "M", "B", "1"},
    {"key without '='", "[M]\nA\n", "M", "A", ""},
    {"empty value", "[M]\nA=\n", "M", "A", ""},
    {"unclosed section", "[M\nA=1\n", "M", "A", std::nullopt},
    {"last bracket closes", "[M]x]\nA=1\n", "M]x", "A", "1"},
    {"text after the bracket", "[M] ; c\nA=1\n", "M", "A", "1"},
    {"quotes removed", "[M]\nA=\"x y\"\n", "M", "A", "x y"},
    {"single quote kept", "[M]\nA=\"x\n", "M", "A", "\"x"},
    {"NUL ends a value", "[M]\nA=4\0 2\n"sv, "M", "A", "4"},
    {"NUL ends a name", "[M]\nA\0x=4\n"sv, "M", "A", "4"},
    {"^Z is white space", "[M]\nA=1\x1A\n", "M", "A", "1"},
    {"'=' in the value", "[M]\nA=b=c\n", "M", "A", "b=c"},
    {"missing section", "[M]\nA=1\n", "N", "A", std::nullopt},
};

TEST(IniDocumentTest, ReadsTheLayoutOfThePrivateProfileFunctions) {
  for (const CReadCase& c : kReadCases) {
    const CIniDocument document{std::string(c.text)};
    EXPECT_EQ(document.GetString(c.section, c.key), c.expected) << c.szName;
  }
}

struct CSet {
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

struct CWriteCase {
  const char* szName;
  std::string_view text;
  std::vector<CSet> sets;
  std::string_view expected;
};

const CWriteCase kWriteCases[] = {
    {"new text: CRLF, sections in order of first use",
     "",
     {{"M", "A", "1"}, {"N", "C", "3"}, {"M", "B", "2"}},
     "[M]\r\nA=1\r\nB=2\r\n[N]\r\nC=3\r\n"},
    {"value replaced in place, spacing and CRLF kept",
     "[M]\r\nA = 1 \r\nB=2\r\n",
     {{"M", "A", "5"}},
     "[M]\r\nA = 5 \r\nB=2\r\n"},
    {"comments, unknown sections and LF kept",
     "; top\n[X]\nq=1\n[M]\n; note\nA=1\n",
     {{"M", "A", "2"}},
     "; top\n[X]\nq=1\n[M]\n; note\nA=2\n"},
    {"missing key after the section's last key",
     "[M]\nA=1\n\n[N]\nC=3\n",
     {{"M", "B", "2"}, {"M", "D", "4"}},
     "[M]\nA=1\nB=2\nD=4\n\n[N]\nC=3\n"},
    {"missing key in a section without keys", "[M]\n[N]\n", {{"M", "A", "1"}}, "[M]\nA=1\n[N]\n"},
    {"missing section at the end", "[M]\nA=1\n", {{"N", "C", "3"}}, "[M]\nA=1\n[N]\nC=3\n"},
    {"text without a final line end, new key",
     "[M]\r\nA=1",
     {{"M", "B", "2"}},
     "[M]\r\nA=1\r\nB=2\r\n"},
    {"text without a final line end, new section",
     "[M]\nA=1",
     {{"N", "C", "3"}},
     "[M]\nA=1\n[N]\nC=3\n"},
    {"byte-order mark kept",
     "\xEF\xBB\xBF[M]\r\nA=1\r\n",
     {{"M", "A", "2"}},
     "\xEF\xBB\xBF[M]\r\nA=2\r\n"},
    {"byte-order mark alone", "\xEF\xBB\xBF", {{"M", "A", "1"}}, "\xEF\xBB\xBF[M]\r\nA=1\r\n"},
    {"key without '=' gets one", "[M]\nA\n", {{"M", "A", "1"}}, "[M]\nA=1\n"},
    {"empty value filled", "[M]\nA=\n", {{"M", "A", "7"}}, "[M]\nA=7\n"},
    {"names keep their spelling", "[m]\na=1\n", {{"M", "A", "2"}}, "[m]\na=2\n"},
    {"first of two keys replaced", "[M]\nA=1\nA=2\n", {{"M", "A", "3"}}, "[M]\nA=3\nA=2\n"},
    {"key before any section untouched", "A=1\n[M]\n", {{"M", "A", "2"}}, "A=1\n[M]\nA=2\n"},
    {"the last of two writes counts",
     "[M]\nA=1\n",
     {{"M", "A", "2"}, {"M", "A", "3"}, {"M", "B", "4"}, {"M", "B", "5"}},
     "[M]\nA=3\nB=5\n"},
    {"nothing set, bytes unchanged", "\x01\x02\0[ \n=x\n;\r\n"sv, {}, "\x01\x02\0[ \n=x\n;\r\n"sv},
};

TEST(IniDocumentTest, WritesKeepTheLayout) {
  for (const CWriteCase& c : kWriteCases) {
    CIniDocument document{std::string(c.text)};
    for (const CSet& set : c.sets)
      document.SetString(set.section, set.key, set.value);
    const std::string strText = document.Text();
    EXPECT_EQ(strText, c.expected) << c.szName;

    // What was set reads back, before and after a round through the text.
    const CIniDocument reread(strText);
    for (const CSet& set : c.sets) {
      const std::optional<std::string> last = [&] {
        std::optional<std::string> value;
        for (const CSet& other : c.sets) {
          if (other.section == set.section && other.key == set.key)
            value = std::string(other.value);
        }
        return value;
      }();
      EXPECT_EQ(document.GetString(set.section, set.key), last) << c.szName;
      EXPECT_EQ(reread.GetString(set.section, set.key), last) << c.szName;
    }
  }
}

TEST(IniDocumentTest, TextOverTheCapIsKeptButNotRead) {
  std::string strText = "[M]\nA=1\n";
  strText.resize(kMaxIniBytes + 1, 'x');
  CIniDocument document(strText);
  EXPECT_EQ(document.GetString("M", "A"), std::nullopt);
  document.SetString("M", "A", "2");
  const std::string strOut = document.Text();
  ASSERT_GT(strOut.size(), strText.size());
  EXPECT_EQ(strOut.compare(0, strText.size(), strText), 0);
}

} // namespace
} // namespace gb
