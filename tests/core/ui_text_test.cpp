// The user interface's two languages: the table of texts, the language a
// locale or the menu picks, the "UI" section, and the check that no Chinese
// text of the shells is missing from the table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/pages/map_model.h"
#include "core/pages/patterns_model.h"
#include "core/remote/remote_state.h"
#include "core/settings/ini_document.h"
#include "core/settings/led_settings.h"
#include "core/testwnd/cell_tracking.h"
#include "core/ui/ui_settings.h"
#include "core/ui/ui_text.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

// True when the UTF-8 text holds a CJK character or CJK punctuation
// (U+3000..U+9FFF, U+FF00..U+FFEF).
bool HasCjk(std::string_view text) {
  // Stopping two bytes before the end keeps the reads of text[i + 1] and text[i + 2] inside the
  // text. Adding on the left side also avoids the wrap that size() - 2 would have for a shorter
  // text.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Only three-byte sequences start with the bits 1110, and the ranges looked for lie wholly
    // among them. Continuation bytes start with 10, so going on byte by byte cannot mistake the
    // middle of a character for a start.
    if ((b0 & 0xF0u) != 0xE0u)
      continue;
    // Joins the 4, 6 and 6 payload bits. For 中, the bytes E4 B8 AD give 0x4000 + 0xE00 + 0x2D =
    // 0x4E2D, which lies in the first range.
    const unsigned nCode = ((b0 & 0x0Fu) << 12) |
                           ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    if ((nCode >= 0x3000 && nCode <= 0x9FFF) || (nCode >= 0xFF00 && nCode <= 0xFFEF))
      return true;
  }
  return false;
}

// The printf conversions of a format in order ("%.2d%d%%" gives ".2d", "d").
std::vector<std::string> Conversions(std::string_view format) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%')
      continue;
    // "%%" prints a percent sign and takes no argument. Both characters are skipped, or the second
    // would be read as the start of another conversion.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    // Moves j over flags, width, precision and the length letter l to the conversion letter, which
    // is then included. For "%.2d" at i = 0, j stops at 3 and the piece is ".2d". If the format
    // ends first, substr cuts the piece at the end.
    std::size_t j = i + 1;
    while (j < format.size() &&
           std::string_view("0123456789.-+ #l").find(format[j]) != std::string_view::npos)
      ++j;
    out.emplace_back(format.substr(i + 1, j + 1 - (i + 1)));
    i = j;
  }
  return out;
}

TEST(UiTextTable, EveryTextHasBothLanguages) {
  std::set<std::string> seen;
  for (const CUiTextEntry& entry : UiTextTable()) {
    // Building a std::string from a null pointer is undefined, so these two checks must stop the
    // test before the copies are made.
    ASSERT_NE(entry.szChinese, nullptr);
    ASSERT_NE(entry.szEnglish, nullptr);
    const std::string chinese = entry.szChinese;
    const std::string english = entry.szEnglish;
    EXPECT_TRUE(HasCjk(chinese)) << "not a Chinese text: " << chinese;
    EXPECT_FALSE(english.empty()) << chinese;
    // A text meant for both (the language menu's own name, "中文") is the
    // same in both; every other English text is English only.
    if (english != chinese) {
      EXPECT_FALSE(HasCjk(english)) << chinese << " -> " << english;
    }
    EXPECT_TRUE(seen.insert(chinese).second) << "twice in the table: " << chinese;
    // The same arguments are passed whichever language supplies the format, so type and order must
    // agree. A swapped %s and %d would make printf read an argument as the wrong type.
    EXPECT_EQ(Conversions(chinese), Conversions(english)) << chinese << " -> " << english;
  }
}

TEST(UiTextTable, ConversionsAreReadInOrder) {
  // The check above compares these; a reader that saw nothing would pass it.
  EXPECT_EQ(Conversions("箱体：%.2d行%.2d列 %% %lld %s"),
            (std::vector<std::string>{".2d", ".2d", "lld", "s"}));
  EXPECT_EQ(Conversions("Ports: %d  Fullest: %d%%"), (std::vector<std::string>{"d", "d"}));
}

TEST(UiTextTable, PicksTheLanguage) {
  struct Case {
    const char* szChinese;
    ELanguage language;
    std::string_view expected;
  };
  const Case cases[] = {
      {"箱体模块", ELanguage::kChinese, "箱体模块"},
      {"箱体模块", ELanguage::kEnglish, "Cabinets"},
      {"关闭", ELanguage::kEnglish, "Close"},
      {"灰度测试", ELanguage::kEnglish, "Gray"},
      // Not a text of the table: unchanged in either language.
      {"...", ELanguage::kEnglish, "..."},
      {"未知的字", ELanguage::kEnglish, "未知的字"},
  };
  for (const Case& c : cases) {
    // Wrapping the result in a string_view compares the characters. Two plain char pointers would
    // be compared by address.
    EXPECT_EQ(std::string_view(UiText(c.szChinese, c.language)), c.expected) << c.szChinese;
  }
}

// With modules of 16 by 16 and cabinets of 64 by 48, x = 200 lies in cabinet column 200 / 64 = 3,
// shown as 04, and y = 100 in row 100 / 48 = 2, shown as 03. Within the cabinet 8 and 4 remain,
// the first module each way. Counted over the whole area, 200 / 16 = 12 and 100 / 16 = 6 are shown
// as 13 and 07.
TEST(UiTextTable, TipLinesInBothLanguages) {
  const CellSizes sizes{16, 16, 64, 48};
  const CellNumbers cells = CellsAt(POINT{200, 100}, sizes);
  EXPECT_EQ(FormatTipText(cells, sizes, ELanguage::kChinese),
            "箱体：03行04列\n模块：01行01列\n绝对：07行13列");
  EXPECT_EQ(FormatTipText(cells, sizes, ELanguage::kEnglish),
            "Cabinet: row 03, col 04\nModule: row 01, col 01\nAbsolute: row 07, col 13");
}

// Only the language part decides, in upper or lower case, and it must be exactly "zh": "zha"
// begins the same way but is another language. Anything not recognised, including an empty name,
// gives English.
TEST(UiLanguage, OfLocaleName) {
  struct Case {
    const char* szLocale;
    ELanguage expected;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", ELanguage::kChinese},
      {"zh_TW", ELanguage::kChinese},
      {"zh_HK.Big5", ELanguage::kChinese},
      {"zh-Hans", ELanguage::kChinese},
      {"zh", ELanguage::kChinese},
      {"zh_SG@pinyin", ELanguage::kChinese},
      {"ZH_cn", ELanguage::kChinese},
      {"en_US.UTF-8", ELanguage::kEnglish},
      {"de_DE", ELanguage::kEnglish},
      {"C", ELanguage::kEnglish},
      {"C.UTF-8", ELanguage::kEnglish},
      {"POSIX", ELanguage::kEnglish},
      {"", ELanguage::kEnglish},
      {"zha", ELanguage::kEnglish},
      {"z", ELanguage::kEnglish},
      {"th_TH", ELanguage::kEnglish},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOfLocale(c.szLocale), c.expected) << c.szLocale;
  }
}

TEST(UiLanguage, FromTheEnvironment) {
  struct Case {
    const char* szLanguage;
    const char* szLcAll;
    const char* szLcMessages;
    const char* szLang;
    ELanguage expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", ELanguage::kChinese},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", ELanguage::kEnglish},
      {nullptr, nullptr, nullptr, nullptr, ELanguage::kEnglish},
      // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
      {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", ELanguage::kEnglish},
      {nullptr, "", "zh_CN.UTF-8", "en_US.UTF-8", ELanguage::kChinese},
      {nullptr, nullptr, "en_US.UTF-8", "zh_CN.UTF-8", ELanguage::kEnglish},
      {nullptr, "", "", "zh_TW.UTF-8", ELanguage::kChinese},
      // LANGUAGE's first choice leads, except under the C locale.
      {"zh_CN:en", nullptr, nullptr, "en_US.UTF-8", ELanguage::kChinese},
      {"en:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", ELanguage::kEnglish},
      {"zh_CN", nullptr, nullptr, "C.UTF-8", ELanguage::kEnglish},
      {"zh_CN", "C", nullptr, "zh_CN.UTF-8", ELanguage::kEnglish},
      {"", nullptr, nullptr, "zh_CN.UTF-8", ELanguage::kChinese},
  };
  for (const Case& c : cases) {
    // A null pointer stands for an unset variable. It is replaced by "-" in the message because
    // streaming a null char pointer is undefined.
    EXPECT_EQ(SystemLanguageFromEnvironment(c.szLanguage, c.szLcAll, c.szLcMessages, c.szLang),
              c.expected)
        << (c.szLanguage ? c.szLanguage : "-") << " " << (c.szLcAll ? c.szLcAll : "-") << " "
        << (c.szLcMessages ? c.szLcMessages : "-") << " " << (c.szLang ? c.szLang : "-");
  }
}

// A choice outside the known values, such as 7 or -1, behaves like kLanguageSystem, so a bad
// number never leaves the program without a language.
TEST(UiLanguage, TheChoiceOverridesTheSystem) {
  struct Case {
    int nChoice;
    ELanguage system;
    ELanguage expected;
  };
  const Case cases[] = {
      {kLanguageSystem, ELanguage::kChinese, ELanguage::kChinese},
      {kLanguageSystem, ELanguage::kEnglish, ELanguage::kEnglish},
      {kLanguageChinese, ELanguage::kEnglish, ELanguage::kChinese},
      {kLanguageEnglish, ELanguage::kChinese, ELanguage::kEnglish},
      {7, ELanguage::kEnglish, ELanguage::kEnglish},
      {-1, ELanguage::kChinese, ELanguage::kChinese},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectiveLanguage(c.nChoice, c.system), c.expected) << c.nChoice;
  }
}

// Windows uses the low four bits of a system menu command itself, so the ids are multiples of 16
// and the lookup ignores those bits. Each choice must survive the way to an id and back.
TEST(UiLanguage, MenuCommands) {
  std::set<unsigned> ids;
  for (int n = 0; n < kLanguageChoiceCount; ++n) {
    const unsigned nId = LanguageCommandId(n);
    EXPECT_EQ(nId % 16u, 0u) << n;
    EXPECT_GE(nId, 2600u);
    EXPECT_LE(nId, 2699u);
    EXPECT_TRUE(ids.insert(nId).second);
    EXPECT_EQ(LanguageChoiceOfCommand(nId), n);
    // The system menu may set the low four bits.
    EXPECT_EQ(LanguageChoiceOfCommand(nId | 0x5u), n);
  }
  // These ids belong to no choice. 2592 is the last multiple of 16 below 2600, and 2656 lies
  // inside the allowed range without being a language, so a check of the range alone would fail.
  for (unsigned nId : {0u, 16u, 2304u, 2592u, 2656u, 0xF060u}) {
    EXPECT_EQ(LanguageChoiceOfCommand(nId), -1) << nId;
  }
}

TEST(UiSettings, LanguageKeyInTheUiSection) {
  struct Case {
    const char* szFile;
    int nExpected;
  };
  const Case cases[] = {
      {"", kLanguageSystem},
      {"[UI]\nLanguage=1\n", kLanguageChinese},
      {"[UI]\nLanguage=2\n", kLanguageEnglish},
      {"[UI]\nLanguage=0\n", kLanguageSystem},
      {"[UI]\nLanguage=3\n", kLanguageSystem},
      {"[UI]\nLanguage=-1\n", kLanguageSystem},
      {"[UI]\nLanguage=x\n", kLanguageSystem},
      {"[App]\nLanguage=2\n", kLanguageSystem},
  };
  for (const Case& c : cases) {
    CUiSettings ui;
    // 99 is no valid choice, so a case passes only if loading really sets the field. A missing or
    // bad key must write the default and not leave the old value standing.
    ui.m_nLanguage = 99;
    LoadIniKeys(CIniDocument(c.szFile), UiIniKeys(), ui);
    EXPECT_EQ(ui.m_nLanguage, c.nExpected) << c.szFile;
  }
}

TEST(UiSettings, SavedAfterThePatternsSection) {
  const test::CTempDir dir;
  const std::string strPath = (dir / "glowbench.ini").string();
  {
    // The inner block ends the first settings object before the file is read, so the second one
    // further down can take its value only from the disk.
    CLedSettings settings(strPath.c_str());
    settings.Load();
    settings.m_ui.m_nLanguage = kLanguageEnglish;
    ASSERT_EQ(settings.Save(), 1);
  }
  std::string s;
  {
    // Binary mode keeps the \r\n as written. Text mode on Windows would turn it into \n, and the
    // searches below would find nothing.
    std::ifstream file(strPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    s = text.str();
  } // closed: Windows removes no open file
  const std::size_t nPatterns = s.find("[Patterns]\r\n");
  const std::size_t nUi = s.find("[UI]\r\nLanguage=2\r\n");
  ASSERT_NE(nPatterns, std::string::npos) << s;
  ASSERT_NE(nUi, std::string::npos) << s;
  EXPECT_LT(nPatterns, nUi);
  CLedSettings again(strPath.c_str());
  again.Load();
  EXPECT_EQ(again.m_ui.m_nLanguage, kLanguageEnglish);
}

// The string literals of a C++ or resource source, adjacent ones joined, with
// the escapes \n, \t, \\ and \" read; comments are skipped.
std::vector<std::string> StringLiterals(const std::string& src, bool bResource) {
  std::vector<std::string> out;
  std::string current;
  bool bOpen = false; // a literal ended and another may follow it
  std::size_t i = 0;
  // Ends the literal being joined, if there is one. It asks bOpen and not whether current is
  // empty, so an empty literal "" is still reported.
  auto flush = [&] {
    if (bOpen)
      out.push_back(current);
    current.clear();
    bOpen = false;
  };
  while (i < src.size()) {
    const char ch = src[i];
    // Skips to the line end without a flush, so literals split by a comment still join, as they do
    // for the compiler. A comment that runs to the end of the text leaves the loop, and the last
    // flush still delivers an open literal.
    if (ch == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos)
        break;
      continue;
    }
    if (ch == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string::npos)
        break;
      i += 2;
      continue;
    }
    // Without this, a quote in '"' would open a string and turn all that follows inside out. 'x'
    // takes three characters and '\n' four. Resource scripts have no such literals, and an
    // apostrophe there is plain text.
    if (ch == '\'' && !bResource) {
      // A character literal: skip it whole.
      i += (i + 1 < src.size() && src[i + 1] == '\\') ? 4 : 3;
      continue;
    }
    if (ch == '"') {
      ++i;
      while (i < src.size() && src[i] != '"') {
        if (src[i] == '\\' && i + 1 < src.size()) {
          const char e = src[i + 1];
          // \n and \t become their characters, and any other escaped character stands for itself,
          // which covers \" and \\. Taking both characters at once keeps \" from ending the
          // literal.
          current += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          i += 2;
          continue;
        }
        current += src[i++];
      }
      ++i;
      bOpen = true;
      continue;
    }
    // White space keeps a literal open, and so does the L of a following wide one, so L"a" L"b" is
    // read as a single text. Any other character reaches the flush below and separates the
    // literals.
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' ||
        (bOpen && ch == 'L' && i + 1 < src.size() && src[i + 1] == '"')) {
      ++i;
      continue;
    }
    flush();
    ++i;
  }
  flush();
  return out;
}

// "a" and "b\n" join across the space, while the comma keeps 宽 apart. The quoted words inside the
// two comments must not appear, nor may the quote character literal disturb the text after it.
TEST(UiTextTable, LiteralReaderJoinsAndSkips) {
  const std::string src =
      "// \"注释\"\nf(\"a\" \"b\\n\", L\"宽\", 'x', '\\'' /* \"c\" */, \"\\\"q\\\"\");";
  EXPECT_EQ(StringLiterals(src, false), (std::vector<std::string>{"ab\n", "宽", "\"q\""}));
}

// Every Chinese string literal of the shells, their dialog templates and the
// core is a text of the table, so none can be left out of the English one.
TEST(UiTextTable, NoChineseTextOutsideTheTable) {
  std::set<std::string> known;
  for (const CUiTextEntry& entry : UiTextTable())
    known.insert(entry.szChinese);
  const std::filesystem::path root = GLOWBENCH_SOURCE_DIR;
  // Keyed by the text, so one that is missing from several files is reported once, with the file
  // that was met first.
  std::map<std::string, std::string> missing; // text -> file
  std::size_t nChecked = 0;
  for (const char* szFolder : {"core", "qt", "win32"}) {
    for (const auto& item : std::filesystem::recursive_directory_iterator(root / szFolder)) {
      const std::string ext = item.path().extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".rc")
        continue;
      if (item.path().filename() == "ui_text.cpp")
        continue;
      std::ifstream file(item.path(), std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      // Only .rc files are read by the resource rule for apostrophes. The literals arrive joined,
      // so the table must hold the whole text and not its pieces.
      for (const std::string& literal : StringLiterals(text.str(), ext == ".rc")) {
        if (!HasCjk(literal))
          continue;
        ++nChecked;
        if (!known.contains(literal))
          missing.emplace(literal, item.path().lexically_relative(root).string());
      }
    }
  }
  for (const auto& [text, file] : missing)
    ADD_FAILURE() << file << ": \"" << text << "\" has no English";
  // The shells do hold Chinese texts: a scan that found none read nothing.
  EXPECT_GT(nChecked, 100u);
}

// The phone page's texts: those between tags and those its script quotes.
std::vector<std::string> PageTexts(const std::string& html) {
  std::vector<std::string> out;
  // If there is no script, find gives npos, substr then takes the whole page as markup, and the
  // script part below is skipped.
  const std::size_t nScript = html.find("<script>");
  const std::string markup = html.substr(0, nScript);
  for (std::size_t i = markup.find('>'); i != std::string::npos; i = markup.find('>', i + 1)) {
    // A text runs from a '>' to the next '<'. After the last tag nEnd is npos, and substr cuts the
    // resulting large length at the end of the markup.
    const std::size_t nEnd = markup.find('<', i);
    std::string text = markup.substr(i + 1, nEnd - i - 1);
    const std::size_t nFirst = text.find_first_not_of(" \n\t");
    if (nFirst == std::string::npos)
      continue;
    text = text.substr(nFirst, text.find_last_not_of(" \n\t") - nFirst + 1);
    out.push_back(text);
  }
  if (nScript != std::string::npos) {
    // The 8 is the length of "<script>". The script's double-quoted texts go through the same
    // reader as the C++ sources, so comments are skipped and adjacent literals joined there as
    // well.
    for (const std::string& literal : StringLiterals(html.substr(nScript + 8), false))
      out.push_back(literal);
  }
  return out;
}

// Follows the page's texts through three stages: each Chinese one must be listed in
// RemotePageTexts, each listed one must have an entry in the table, and the state document must
// pair it with its translation. A text added to the page alone fails at the first stage.
TEST(UiTextTable, ThePhonePageTextsComeInThePanelsLanguage) {
  std::ifstream file(std::filesystem::path(GLOWBENCH_SOURCE_DIR) / "../res/remote/remote.html",
                     std::ios::binary);
  std::stringstream html;
  html << file.rdbuf();
  const std::set<std::string> listed(RemotePageTexts().begin(), RemotePageTexts().end());
  std::size_t nChecked = 0;
  for (const std::string& text : PageTexts(html.str())) {
    if (!HasCjk(text))
      continue;
    ++nChecked;
    EXPECT_TRUE(listed.contains(text)) << "the page's \"" << text << "\" is not in RemotePageTexts";
  }
  // An unreadable page would give no texts and pass the loop, so a minimum number is required.
  EXPECT_GT(nChecked, 20u);
  for (const char* szText : RemotePageTexts()) {
    EXPECT_NE(UiTextKey(szText), nullptr) << szText << " has no English";
  }
  // The state document carries them in the panel's language.
  CLedSettings settings;
  CRemoteView view;
  view.eLanguage = ELanguage::kEnglish;
  const std::string doc = BuildStateDocument(settings, view);
  EXPECT_NE(doc.find("\"language\":\"en\""), std::string::npos);
  EXPECT_NE(doc.find("\"回到箱体模块\":\"Back to Cabinets\""), std::string::npos) << doc;
  // In Chinese the document still carries each text, paired with itself, so the page can look its
  // texts up in the same way in both languages.
  view.eLanguage = ELanguage::kChinese;
  EXPECT_NE(BuildStateDocument(settings, view).find("\"回到箱体模块\":\"回到箱体模块\""),
            std::string::npos);
}

// The core's own lists that the shells show: every item has its English.
TEST(UiTextTable, CoreListsAreTranslated) {
  for (int n = 0; n < kMapOrderCount; ++n) {
    EXPECT_FALSE(HasCjk(UiText(MapOrderName(n), ELanguage::kEnglish))) << MapOrderName(n);
  }
  for (const CPatternEntry& entry : PatternCatalog()) {
    EXPECT_FALSE(HasCjk(UiText(entry.szLabel, ELanguage::kEnglish))) << entry.szLabel;
  }
}

} // namespace
} // namespace gb
