// The export command line: what it accepts, what it refuses and why, and
// the picture it paints.

#include "core/export/render_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/patterns_model.h"
#include "raster_test_support.h"
#include "settings_temp_dir.h"

namespace gb {
namespace {

std::string Parse(const std::vector<std::string_view>& args, CRenderCommand& command) {
  return ParseRenderCommand(args, command);
}

TEST(ExportRenderCommand, AcceptsCompleteCommands) {
  CRenderCommand command;
  EXPECT_EQ(Parse({"--render", "bars", "--size", "1920x1080", "--out", "a.png"}, command), "");
  EXPECT_EQ(command.m_nPattern, kPatternBars);
  EXPECT_EQ(command.m_nWidth, 1920);
  EXPECT_EQ(command.m_nHeight, 1080);
  EXPECT_EQ(command.m_strOut, "a.png");
  EXPECT_EQ(command.m_strIni, "");
  EXPECT_EQ(command.m_nStep, 0u);
  EXPECT_EQ(Parse({"--out", "b.png", "--step", "18446744073709551615", "--ini", "x.ini", "--size",
                   "16384X1", "--render", "walk-pixel"},
                  command),
            "");
  EXPECT_EQ(command.m_nPattern, kPatternPixelCheck + 1);
  EXPECT_EQ(command.m_nWidth, 16384);
  EXPECT_EQ(command.m_nHeight, 1);
  EXPECT_EQ(command.m_strIni, "x.ini");
  EXPECT_EQ(command.m_nStep, 18446744073709551615u);
  EXPECT_EQ(Parse({"--list"}, command), "");
  EXPECT_TRUE(command.m_bList);
}

TEST(ExportRenderCommand, RefusesWithAReason) {
  struct CCase {
    std::vector<std::string_view> args;
    const char* szMessage;
  };
  const CCase kCases[] = {
      {{"--render", "nope", "--size", "2x2", "--out", "a.png"},
       "unknown pattern: nope (--list shows the names)"},
      {{"--render", "bars", "--size", "0x2", "--out", "a.png"},
       "bad size: 0x2 (WIDTHxHEIGHT, 1 to 16384 pixels a side)"},
      {{"--render", "bars", "--size", "16385x2", "--out", "a.png"},
       "bad size: 16385x2 (WIDTHxHEIGHT, 1 to 16384 pixels a side)"},
      {{"--render", "bars", "--size", "-4x2", "--out", "a.png"},
       "bad size: -4x2 (WIDTHxHEIGHT, 1 to 16384 pixels a side)"},
      {{"--render", "bars", "--size", "12", "--out", "a.png"},
       "bad size: 12 (WIDTHxHEIGHT, 1 to 16384 pixels a side)"},
      {{"--render", "bars", "--size", "2x2 ", "--out", "a.png"},
       "bad size: 2x2  (WIDTHxHEIGHT, 1 to 16384 pixels a side)"},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--step", "-1"},
       "bad step: -1 (a whole number from 0)"},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--step", "1e3"},
       "bad step: 1e3 (a whole number from 0)"},
      {{"--render", "bars", "--size", "2x2"}, "--out FILE.png is missing"},
      {{"--render", "bars", "--out", "a.png"}, "--size WIDTHxHEIGHT is missing"},
      {{"--size", "2x2", "--out", "a.png"}, "--render NAME is missing"},
      {{"--render", "bars", "--size", "2x2", "--out"}, "--out needs a value"},
      {{"--render", "bars", "--size", "2x2", "--out", ""}, "--out needs a file name"},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--ini", ""},
       "--ini needs a file name"},
      {{"--render", "bars", "--size", "2x2", "--out", "a.png", "--fast"},
       "unknown argument: --fast"},
      {{"--list", "--render", "bars"}, "--list takes no other arguments"},
  };
  for (const CCase& c : kCases) {
    CRenderCommand command;
    EXPECT_EQ(Parse(c.args, command), c.szMessage);
  }
}

TEST(ExportRenderCommand, OnlyItsOwnArgumentsTurnTheProgramIntoTheCommand) {
  const std::vector<std::string_view> kWindowed[] = {{}, {"-platform", "xcb"}, {"--size", "2x2"}};
  for (const auto& args : kWindowed) {
    EXPECT_FALSE(IsRenderCommandLine(args));
  }
  EXPECT_TRUE(IsRenderCommandLine(std::vector<std::string_view>{"--list"}));
  EXPECT_TRUE(IsRenderCommandLine(std::vector<std::string_view>{"-x", "--render"}));
}

TEST(ExportRenderCommand, ListNamesEveryPattern) {
  const std::string strList = RenderListText();
  for (const CPatternEntry& entry : PatternCatalog()) {
    EXPECT_NE(strList.find(std::string(entry.szName) + "\t" + entry.szLabel + "\n"),
              std::string::npos)
        << entry.szName;
  }
}

TEST(ExportRenderCommand, PictureFromTheSettingsFileAtItsStep) {
  test::CTempDir dir;
  const std::string strIni = (dir / "wall.ini").string();
  test::WriteBytes(strIni, "[Patterns]\r\nSolidLevel=100\r\nBarStep=3\r\n");
  CRenderCommand command;
  ASSERT_EQ(Parse({"--render", "solid-green", "--size", "5x3", "--out", "a.png", "--ini", strIni},
                  command),
            "");
  CBackBuffer buffer;
  ASSERT_EQ(RenderCommandPicture(command, buffer), "");
  EXPECT_TRUE(
      test::RowsAre(*buffer.GetBitmap(), {{MakeRgb(0, 100, 0), 'g'}}, {"ggggg", "ggggg", "ggggg"}));

  // The moving bar at step 2 with 3-pixel steps: its left edge at 6.
  ASSERT_EQ(Parse({"--render", "moving-bar", "--size", "100x40", "--out", "a.png", "--ini", strIni,
                   "--step", "2"},
                  command),
            "");
  ASSERT_EQ(RenderCommandPicture(command, buffer), "");
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(5, 0), MakeRgb(0, 0, 0));
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(6, 0), MakeRgb(255, 255, 255));

  // Without --ini: the defaults, whatever files lie around.
  ASSERT_EQ(Parse({"--render", "solid-green", "--size", "2x1", "--out", "a.png"}, command), "");
  ASSERT_EQ(RenderCommandPicture(command, buffer), "");
  EXPECT_EQ(buffer.GetMemDC()->GetPixel(1, 0), MakeRgb(0, 255, 0));

  ASSERT_EQ(Parse({"--render", "bars", "--size", "2x1", "--out", "a.png", "--ini",
                   (dir / "missing.ini").string()},
                  command),
            "");
  EXPECT_EQ(RenderCommandPicture(command, buffer),
            "cannot read settings file: " + (dir / "missing.ini").string());
  // A folder is no settings file either.
  ASSERT_EQ(
      Parse({"--render", "bars", "--size", "2x1", "--out", "a.png", "--ini", dir.Path().string()},
            command),
      "");
  EXPECT_EQ(RenderCommandPicture(command, buffer),
            "cannot read settings file: " + dir.Path().string());
}

} // namespace
} // namespace gb
