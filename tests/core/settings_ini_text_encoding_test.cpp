#include "core/settings/ini_text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/settings/ini_file.h"
#include "core/settings/led_settings.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

using test::CTempDir;
using test::ReadBytes;
using test::WriteBytes;
using namespace std::string_literals;

// The text in UTF-16 of the byte order, with its byte-order mark: the form
// an editor's "Unicode" save gives. ASCII and BMP text only (the tests'
// own fixtures; surrogates are spelled as bytes where they matter).
[[nodiscard]] std::string Utf16(std::u16string_view text, bool bBigEndian) {
  std::string strOut = bBigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
  for (const char16_t c : text) {
    const auto hi = static_cast<char>(c >> 8);
    const auto lo = static_cast<char>(c & 0xFF);
    strOut += bBigEndian ? hi : lo;
    strOut += bBigEndian ? lo : hi;
  }
  return strOut;
}

TEST(IniTextEncoding, DecodesUtf16ByItsByteOrderMark) {
  struct Case {
    const char* szWhat;
    std::string bytes;
    EIniEncoding encoding;
    std::optional<std::string> text; // nothing: not decodable
  } const cases[] = {
      {"LE", "\xFF\xFE[\0A\0]\0"s, EIniEncoding::kUtf16Le, "\xEF\xBB\xBF[A]"},
      {"BE", "\xFE\xFF\0[\0A\0]"s, EIniEncoding::kUtf16Be, "\xEF\xBB\xBF[A]"},
      {"LE, a BOM and nothing else", "\xFF\xFE", EIniEncoding::kUtf16Le, "\xEF\xBB\xBF"},
      {"BE, a BOM and nothing else", "\xFE\xFF", EIniEncoding::kUtf16Be, "\xEF\xBB\xBF"},
      {"LE, odd length", "\xFF\xFE[\0A"s, EIniEncoding::kUtf16Le, std::nullopt},
      {"BE, odd length", "\xFE\xFF\0[\0"s, EIniEncoding::kUtf16Be, std::nullopt},
      {"LE, a BOM and one byte", "\xFF\xFE\x41", EIniEncoding::kUtf16Le, std::nullopt},
      {"LE, Chinese two and three bytes", "\xFF\xFE\x21\x6A\xE9\x00"s, EIniEncoding::kUtf16Le,
       "\xEF\xBB\xBF\xE6\xA8\xA1\xC3\xA9"},
      {"BE, a surrogate pair", "\xFE\xFF\xD8\x3D\xDE\x00"s, EIniEncoding::kUtf16Be,
       "\xEF\xBB\xBF\xF0\x9F\x98\x80"},
      {"LE, a lone high surrogate at the end", "\xFF\xFE\x41\x00\x3D\xD8"s, EIniEncoding::kUtf16Le,
       "\xEF\xBB\xBF\x41\xED\xA0\xBD"},
      {"LE, a lone low surrogate", "\xFF\xFE\x00\xDE\x41\x00"s, EIniEncoding::kUtf16Le,
       "\xEF\xBB\xBF\xED\xB8\x80\x41"},
      {"LE, a NUL unit", "\xFF\xFE\x41\x00\x00\x00\x42\x00"s, EIniEncoding::kUtf16Le,
       "\xEF\xBB\xBF"
       "A\0B"s},
      {"ANSI", "[App]\r\nLeft=1\r\n", EIniEncoding::kBytes, "[App]\r\nLeft=1\r\n"},
      {"UTF-8 with its BOM", "\xEF\xBB\xBF[A]", EIniEncoding::kBytes, "\xEF\xBB\xBF[A]"},
      {"one byte FF", "\xFF", EIniEncoding::kBytes, "\xFF"},
      {"empty", "", EIniEncoding::kBytes, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniEncodingOf(c.bytes), c.encoding) << c.szWhat;
    EXPECT_EQ(DecodeIniText(c.bytes, c.encoding), c.text) << c.szWhat;
    std::string strInPlace = c.bytes;
    EXPECT_EQ(DecodeIniFileText(strInPlace), c.text.has_value()) << c.szWhat;
    if (c.text) {
      EXPECT_EQ(strInPlace, *c.text) << c.szWhat;
      // Written back, every decodable file is its own bytes again.
      EXPECT_EQ(EncodeIniText(*c.text, c.encoding), c.bytes) << c.szWhat;
    } else {
      EXPECT_EQ(strInPlace, c.bytes) << c.szWhat << ": the bytes stay as read";
    }
  }
}

TEST(IniTextEncoding, EveryUnitSequenceComesBackUnchanged) {
  // Random units biased towards the surrogates and the ASCII that the
  // parser looks at, in both byte orders.
  std::mt19937 random(20240607u);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> unit(0, 0xFFFF);
  for (int nRun = 0; nRun < 400; ++nRun) {
    for (const EIniEncoding encoding : {EIniEncoding::kUtf16Le, EIniEncoding::kUtf16Be}) {
      std::u16string units;
      const int nLength = nRun % 37;
      for (int i = 0; i < nLength; ++i) {
        switch (kind(random)) {
        case 0:
          units += static_cast<char16_t>(0xD800 + unit(random) % 0x800);
          break;
        case 1:
          units += static_cast<char16_t>(unit(random) % 0x80);
          break;
        default:
          units += static_cast<char16_t>(unit(random));
          break;
        }
      }
      const std::string bytes = Utf16(units, encoding == EIniEncoding::kUtf16Be);
      const std::optional<std::string> text = DecodeIniText(bytes, encoding);
      ASSERT_TRUE(text.has_value());
      ASSERT_EQ(EncodeIniText(*text, encoding), bytes) << "run " << nRun;
    }
  }
}

TEST(IniTextEncoding, BytesThatStartNoSequenceBecomeTheReplacementCharacter) {
  struct Case {
    const char* szWhat;
    std::string text;
    std::string le;
  } const cases[] = {
      {"a stray continuation byte", "A\x80", "\x41\x00\xFD\xFF"s},
      {"a sequence cut short", "\xE6\xA8", "\xFD\xFF\xFD\xFF"s},
      {"an overlong slash", "\xC0\xAF", "\xFD\xFF\xFD\xFF"s},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xFD\xFF\xFD\xFF\xFD\xFF\xFD\xFF"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeIniText(c.text, EIniEncoding::kUtf16Le), c.le) << c.szWhat;
  }
}

class IniTextEncodingFileTest : public ::testing::Test {
protected:
  [[nodiscard]] std::string IniPath() const { return (m_dir / "glowbench.ini").string(); }
  CTempDir m_dir;
};

TEST_F(IniTextEncodingFileTest, Utf16FilesKeepTheirEncodingAndLayoutThroughLoadAndSave) {
  // A file an editor saved as "Unicode": a comment, an unknown section with
  // Chinese text, CRLF lines. Its settings load; the save changes the two
  // values that changed and adds the missing keys, in UTF-16 again.
  const std::u16string before = u"; 调试 notes\r\n"
                                u"[App]\r\n"
                                u"Left=100\r\n"
                                u"Top=50\r\n"
                                u"Right=900\r\n"
                                u"Bottom=650\r\n"
                                u"[备注]\r\n"
                                u"墙=三号\r\n"
                                u"[Module]\r\n"
                                u"ModuleWidth=40\r\n";
  std::u16string after = u"; 调试 notes\r\n"
                         u"[App]\r\n"
                         u"Left=120\r\n"
                         u"Top=50\r\n"
                         u"Right=920\r\n"
                         u"Bottom=650\r\n"
                         u"[备注]\r\n"
                         u"墙=三号\r\n"
                         u"[Module]\r\n"
                         u"ModuleWidth=40\r\n"
                         u"ModuleHeight=16\r\n";
  for (const bool bBigEndian : {false, true}) {
    SCOPED_TRACE(bBigEndian ? "BE" : "LE");
    WriteBytes(IniPath(), Utf16(before, bBigEndian));
    CLedSettings settings(IniPath().c_str());
    settings.Load();
    EXPECT_EQ(settings.m_nLeft, 100);
    EXPECT_EQ(settings.m_nBottom, 650);
    EXPECT_EQ(settings.m_nModuleWidth, 40);
    settings.m_nLeft = 120;
    settings.m_nRight = 920;
    settings.Save();
    const std::string saved = ReadBytes(IniPath());
    // The head of the file is exactly the old one with the two values
    // replaced; the rest is the keys that were missing, in UTF-16 as well.
    const std::string head = Utf16(after, bBigEndian);
    ASSERT_GE(saved.size(), head.size());
    EXPECT_EQ(saved.substr(0, head.size()), head);
    std::string strText = saved;
    ASSERT_TRUE(DecodeIniFileText(strText));
    EXPECT_NE(strText.find("[Gray]\r\nAuto=1\r\n"), std::string::npos);
    CLedSettings again(IniPath().c_str());
    again.Load();
    EXPECT_EQ(again.m_nLeft, 120);
    EXPECT_EQ(again.m_nRight, 920);
    EXPECT_EQ(again.m_nModuleWidth, 40);
  }
}

TEST_F(IniTextEncodingFileTest, AByteOrderMarkAloneGetsEveryKeyInUtf16) {
  WriteBytes(IniPath(), "\xFF\xFE");
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  EXPECT_EQ(settings.m_nRight, 480);
  settings.Save();
  std::string strText = ReadBytes(IniPath());
  EXPECT_EQ(IniEncodingOf(strText), EIniEncoding::kUtf16Le);
  ASSERT_TRUE(DecodeIniFileText(strText));
  EXPECT_EQ(strText.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(strText.substr(3, 26), "[Module]\r\nModuleHeight=16\r");
  EXPECT_NE(strText.find("[App]\r\nLeft=0\r\nTop=0\r\nRight=480\r\nBottom=320\r\n"),
            std::string::npos);
}

TEST_F(IniTextEncodingFileTest, AFileThatCannotBeDecodedIsLeftUntouched) {
  // An odd number of bytes after a UTF-16 mark: neither read nor replaced.
  const std::string bytes = Utf16(u"[App]\r\nLeft=300\r\n", false) + "\x41";
  WriteBytes(IniPath(), bytes);
  std::string strText;
  EXPECT_EQ(ReadIniFile(IniPath(), strText), EIniRead::kUnreadable);
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  EXPECT_EQ(settings.m_nLeft, 0);
  settings.m_nLeft = 10;
  settings.Save();
  EXPECT_EQ(ReadBytes(IniPath()), bytes);
}

TEST_F(IniTextEncodingFileTest, AnAnsiFileStaysAnsi) {
  WriteBytes(IniPath(), "[App]\r\nLeft=7\r\n");
  CLedSettings settings(IniPath().c_str());
  settings.Load();
  EXPECT_EQ(settings.m_nLeft, 7);
  settings.Save();
  const std::string saved = ReadBytes(IniPath());
  EXPECT_EQ(saved.substr(0, 15), "[App]\r\nLeft=7\r\n");
  EXPECT_EQ(IniEncodingOf(saved), EIniEncoding::kBytes);
}

} // namespace
} // namespace gb
