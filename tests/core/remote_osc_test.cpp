/*
 * Checks the OSC side of the remote control, from raw bytes to the lines a dialog shows. Small
 * helpers build packets byte by byte. Read turns a packet into a flat list of messages, and
 * RouteOscMessage turns one message into a command, a request for the state, a refusal or a silent
 * drop. Replies go the other way: the program builds them and the same reader reads them back. The
 * last two tests cover the settings keys and the status and example lines.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/remote/osc_message.h"
#include "net/osc_reading.h"
#include "core/remote/osc_route.h"
#include "core/settings/ini_document.h"
#include "core/settings/ini_key_table.h"
#include "core/pages/patterns_model.h"
#include "core/remote/remote_settings.h"

using namespace gb;

namespace {

const std::string kToken(32, 'a');
// Outside the values the cases use, so it can stand for a member that was not given.
constexpr int kAbsent = -1000;

// OSC bytes written by hand, as a controller sends them.
std::string Str(std::string_view text) {
  std::string out(text);
  // Adds 1 to 4 NULs, never 0, since the text needs its terminator: "abc" becomes 4 bytes and
  // "abcd" 8.
  out.append(4 - text.size() % 4, '\0');
  return out;
}
// Big-endian, as OSC sends its numbers: 128 becomes 00 00 00 80.
std::string U32(std::uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}
// The float's bits, sent as an integer: 2.5 is 40 20 00 00.
std::string F32(float f) {
  return U32(std::bit_cast<std::uint32_t>(f));
}
// A 16-byte header, made of the name with its NUL and a time tag whose value 1 means at once, then
// each element behind its size. An element may itself be a bundle.
std::string Bundle(const std::vector<std::string>& elements) {
  std::string out = Str("#bundle") + U32(0) + U32(1);
  for (const std::string& element : elements)
    out += U32(static_cast<std::uint32_t>(element.size())) + element;
  return out;
}

EOscRead Read(const std::string& bytes, std::vector<COscMessage>& messages) {
  return ReadOscPacket(
      std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), messages);
}

// A message with its arguments in liblo's form: tags then the data.
std::string Msg(std::string_view address, std::string_view tags, const std::string& data) {
  // Puts the comma before the tags itself. The data is not checked against the tags, which lets a
  // case leave the two at odds.
  return Str(address) + Str(std::string(",") + std::string(tags)) + data;
}

} // namespace

TEST(OscMessage, ReadsEveryTypeAndRefusesMalformedPackets) {
  std::vector<COscMessage> messages;
  const std::string all =
      Bundle({Msg("/a/b", "ifsbTFNI",
                  U32(0xFFFFFFFEu) + F32(2.5f) + Str("hi") + U32(3) + "xyz" + std::string(1, '\0')),
              Msg("/c", "hdt", U32(0) + U32(7) + U32(0) + U32(0) + U32(1) + U32(2))});
  ASSERT_EQ(Read(all, messages), EOscRead::kOk);
  ASSERT_EQ(messages.size(), 2u);
  const COscMessage& m = messages[0];
  EXPECT_EQ(m.strAddress, "/a/b");
  ASSERT_EQ(m.args.size(), 8u);
  // The sign is kept: 0xFFFFFFFE is -2 as a 32-bit integer, not 4294967294.
  EXPECT_EQ(m.args[0].nInteger, -2);
  EXPECT_EQ(m.args[1].fNumber, 2.5);
  EXPECT_EQ(m.args[2].strText, "hi");
  EXPECT_EQ(m.args[3].strText, "xyz");
  EXPECT_EQ(m.args[4].nInteger, 1);
  ASSERT_EQ(messages[1].args.size(), 3u);
  EXPECT_EQ(messages[1].args[0].nInteger, 7);
  EXPECT_EQ(messages[1].args[1].fNumber, 0.0);
  // Two words joined, the high one first: 2^32 + 2 = 4294967298.
  EXPECT_EQ(messages[1].args[2].nInteger, (std::int64_t{1} << 32) | 2);

  const std::string good = Msg("/glowbench/gray/level", "si", Str(kToken) + U32(128));
  struct CCase {
    std::string bytes;
    EOscRead expected;
  };
  std::string deepest = good; // as many bundles as are taken
  for (int i = 0; i < kMaxOscBundleDepth; ++i)
    deepest = Bundle({deepest});
  // One bundle more than deepest, which itself still reads, as the end of this test shows.
  const std::string deep = Bundle({deepest});
  std::vector<std::string> many(kMaxOscMessages + 1, good);
  // Nine integers are one too many, as the message with eight arguments above is read. The size
  // 0xFFFFFFFC wraps to 0 in 32 bits once the 4 bytes of the size field are added, so a check that
  // adds before it compares would let it pass.
  const CCase cases[] = {
      {"", EOscRead::kEmpty},
      {std::string(kMaxOscPacketBytes + 4, '\0'), EOscRead::kTooLong},
      {good.substr(0, good.size() - 1), EOscRead::kMalformed},        // truncated
      {good.substr(0, good.size() - 4), EOscRead::kMalformed},        // an argument missing
      {good + U32(1), EOscRead::kMalformed},                          // bytes beyond the tags
      {Str("gray") + Str(",i") + U32(1), EOscRead::kMalformed},       // no leading slash
      {Str("/a") + Str("i") + U32(1), EOscRead::kMalformed},          // tags without a comma
      {Msg("/a", "x", U32(1)), EOscRead::kMalformed},                 // an unknown tag
      {Str("/a") + std::string("\0\0\0\1", 4), EOscRead::kMalformed}, // padding not NUL
      {Msg("/a", "b", U32(100) + "abcd"), EOscRead::kMalformed},      // a blob beyond the end
      {Msg("/a", "b", ""), EOscRead::kMalformed},                     // a blob without its size
      {Msg("/a", "sb", Str("x")), EOscRead::kMalformed},              // the same after a string
      // a blob whose size points far past the end, then one more blob
      {Msg("/a", "bb", U32(0x7FFFFFF0u) + U32(0)), EOscRead::kMalformed},
      {Msg("/a", "s", "ab\0\1"), EOscRead::kMalformed}, // string padding not NUL
      {Msg("/a", "c", U32(65)), EOscRead::kMalformed},  // a type we hold no form for
      {Msg("/a", "[i]", U32(1)), EOscRead::kMalformed}, // arrays likewise
      {Msg("/a", "s", Str(std::string(kMaxOscStringBytes + 1, 'x'))), EOscRead::kMalformed},
      {Msg("/a", "iiiiiiiii", std::string(36, '\0')), EOscRead::kTooMany},
      {"#bundl\0\0" + U32(0) + U32(0), EOscRead::kMalformed},
      {Bundle({good}) + U32(100), EOscRead::kMalformed},         // an element beyond the end
      {Bundle({good}) + U32(0), EOscRead::kMalformed},           // an empty element
      {Bundle({good}) + U32(0xFFFFFFFCu), EOscRead::kMalformed}, // a size near 4 GiB
      {deep, EOscRead::kTooDeep},
      {Bundle(many), EOscRead::kTooMany},
      {"\x01\x02\x03", EOscRead::kMalformed},
  };
  for (const CCase& c : cases) {
    EXPECT_EQ(Read(c.bytes, messages), c.expected) << c.bytes.size();
    // The list is empty even where a good message came first, as in the bundle followed by a size
    // of 100: a packet is taken whole or not at all. The first case also clears what the packet
    // above had left.
    EXPECT_TRUE(messages.empty());
  }
  // Bundles flattened in order, up to the limits.
  std::string nested = Bundle({good, Bundle({Msg("/x", "", ""), Msg("/y", "T", "")})});
  // The order is good, then /x and /y from the inner bundle: three messages with no trace of the
  // nesting.
  ASSERT_EQ(Read(nested, messages), EOscRead::kOk);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1].strAddress, "/x");
  EXPECT_EQ(messages[2].strAddress, "/y");
  EXPECT_EQ(Read(deepest, messages), EOscRead::kOk);
  std::vector<std::string> most(kMaxOscMessages, good);
  EXPECT_EQ(Read(Bundle(most), messages), EOscRead::kOk);
  EXPECT_EQ(messages.size(), kMaxOscMessages);
}

TEST(OscMessage, RepliesReadBack) {
  const std::string bytes = OscErrorReply(CRemoteError{422, "out_of_range", "level 0..255"});
  std::vector<COscMessage> messages;
  ASSERT_EQ(Read(bytes, messages), EOscRead::kOk);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].strAddress, kOscErrorAddress);
  ASSERT_EQ(messages[0].args.size(), 2u);
  EXPECT_EQ(messages[0].args[0].strText, "out_of_range");
  EXPECT_EQ(messages[0].args[1].strText, "level 0..255");
  // A refusal quoting a long value is cut on a character's boundary, so
  // that it still reads back.
  const std::string strLong = std::string(254, 'x') + "\u00e9" + std::string(300, 'y');
  // Moves the two bytes of é from positions 254 and 255 to 256 and 257, so that the cut meets the
  // character in different places.
  for (const std::size_t nPad : {0u, 1u, 2u}) {
    const std::string strMessage = std::string(nPad, 'p') + strLong;
    ASSERT_EQ(Read(OscErrorReply(CRemoteError{422, "out_of_range", strMessage}), messages),
              EOscRead::kOk);
    ASSERT_EQ(messages.size(), 1u);
    // Whatever length the reply kept must be the beginning of the message, unchanged.
    EXPECT_EQ(messages[0].args[1].strText,
              strMessage.substr(0, messages[0].args[1].strText.size()));
    // é has two bytes, so keeping it whole costs at most one byte of the limit.
    EXPECT_GE(messages[0].args[1].strText.size(), kMaxOscStringBytes - 1);
    EXPECT_NE(messages[0].args[1].strText.back(), '\xc3'); // no half a character
  }
  ASSERT_EQ(Read(OscStateReply("{\"tab\":1}"), messages), EOscRead::kOk);
  EXPECT_EQ(messages[0].strAddress, kOscStateAddress);
  EXPECT_EQ(messages[0].args[0].strText, "{\"tab\":1}");
}

TEST(OscRoute, MapsArgumentsOntoTheCommandTable) {
  // A message brings the token as its first argument. It is no member of the command, so members
  // count from the second argument.
  const std::string s = Str(kToken);
  struct CCase {
    std::string bytes;
    EOscRoute route;
    // Compared for kCommand only; the other rows carry kTab to fill the place.
    ERemoteCommand id;
    // In the order of the command's members. A line type is held as its index, so vertical is 2.
    std::vector<int> present; // per member: kAbsent, else its value
    const char* szError;      // the refusal's code
  };
  using C = ERemoteCommand;
  // A float is taken where it is a whole number: 64.0 gives 64, and 64.5 is bad_type. N leaves a
  // member out, so sNNi sets only the third channel, while sNNN gives nothing and is
  // missing_member. The integer 1 serves as a flag, 2 does not. With six tabs, 5 is the last and 6
  // is out_of_range. The token must be a string: the same 32 bytes as a blob are dropped.
  const CCase cases[] = {
      {Msg("/glowbench/gray/level", "si", s + U32(128)),
       EOscRoute::kCommand,
       C::kGrayLevel,
       {128},
       ""},
      {Msg("/glowbench/gray/level", "sf", s + F32(64.0f)),
       EOscRoute::kCommand,
       C::kGrayLevel,
       {64},
       ""},
      {Msg("/glowbench/gray/level", "sf", s + F32(64.5f)),
       EOscRoute::kRefused,
       C::kTab,
       {},
       "bad_type"},
      {Msg("/glowbench/gray/level", "si", s + U32(256)),
       EOscRoute::kRefused,
       C::kTab,
       {},
       "out_of_range"},
      {Msg("/glowbench/gray/level", "ss", s + Str("1")),
       EOscRoute::kRefused,
       C::kTab,
       {},
       "bad_type"},
      {Msg("/glowbench/gray/level", "s", s), EOscRoute::kRefused, C::kTab, {}, "missing_member"},
      {Msg("/glowbench/gray/level", "sii", s + U32(1) + U32(2)),
       EOscRoute::kRefused,
       C::kTab,
       {},
       "unknown_member"},
      {Msg("/glowbench/gray/step", "si", s + U32(static_cast<std::uint32_t>(-16))),
       EOscRoute::kCommand,
       C::kGrayStep,
       {-16},
       ""},
      {Msg("/glowbench/tab", "si", s + U32(5)), EOscRoute::kCommand, C::kTab, {5}, ""},
      {Msg("/glowbench/tab", "si", s + U32(6)), EOscRoute::kRefused, C::kTab, {}, "out_of_range"},
      {Msg("/glowbench/gray/channels", "sTF", s),
       EOscRoute::kCommand,
       C::kGrayChannels,
       {1, 0, kAbsent},
       ""},
      {Msg("/glowbench/gray/channels", "sNNi", s + U32(1)),
       EOscRoute::kCommand,
       C::kGrayChannels,
       {kAbsent, kAbsent, 1},
       ""},
      {Msg("/glowbench/gray/channels", "sNNN", s),
       EOscRoute::kRefused,
       C::kTab,
       {},
       "missing_member"},
      {Msg("/glowbench/gray/auto", "si", s + U32(2)), EOscRoute::kRefused, C::kTab, {}, "bad_type"},
      {Msg("/glowbench/gray/auto", "sN", s), EOscRoute::kRefused, C::kTab, {}, "bad_type"},
      {Msg("/glowbench/lines/type", "ss", s + Str("vertical")),
       EOscRoute::kCommand,
       C::kLinesType,
       {2},
       ""},
      {Msg("/glowbench/lines/type", "ss", s + Str("ver\"tical")),
       EOscRoute::kRefused,
       C::kTab,
       {},
       "out_of_range"},
      {Msg("/glowbench/lines/pause", "sT", s), EOscRoute::kCommand, C::kLinesPause, {1}, ""},
      {Msg("/glowbench/walk/next", "s", s), EOscRoute::kCommand, C::kWalkNext, {}, ""},
      {Msg("/glowbench/patterns/select", "ss", s + Str("checker")),
       EOscRoute::kCommand,
       C::kMorePattern,
       {kPatternChecker},
       ""},
      {Msg("/glowbench/patterns/aging", "sF", s), EOscRoute::kCommand, C::kMoreAging, {0}, ""},
      {Msg("/glowbench/state", "s", s), EOscRoute::kState, C::kTab, {}, ""},
      {Msg("/glowbench/state", "si", s + U32(1)),
       EOscRoute::kRefused,
       C::kTab,
       {},
       "unknown_member"},
      // Dropped without a reply: no token, a wrong one, a token not first,
      // an address not ours, a command the table does not know.
      {Msg("/glowbench/gray/level", "i", U32(1)), EOscRoute::kDrop, C::kTab, {}, ""},
      {Msg("/glowbench/gray/level", "si", Str(std::string(32, 'b')) + U32(1)),
       EOscRoute::kDrop,
       C::kTab,
       {},
       ""},
      {Msg("/glowbench/gray/level", "si", Str(kToken.substr(1)) + U32(1)),
       EOscRoute::kDrop,
       C::kTab,
       {},
       ""},
      {Msg("/glowbench/gray/level", "is", U32(1) + s), EOscRoute::kDrop, C::kTab, {}, ""},
      {Msg("/glowbench/gray/level", "bi", U32(32) + kToken + U32(1)),
       EOscRoute::kDrop,
       C::kTab,
       {},
       ""},
      {Msg("/other/gray/level", "si", s + U32(1)), EOscRoute::kDrop, C::kTab, {}, ""},
      {Msg("/glowbench/gray/levels", "si", s + U32(1)), EOscRoute::kDrop, C::kTab, {}, ""},
      {Msg("/glowbench/", "s", s), EOscRoute::kDrop, C::kTab, {}, ""},
      {Msg("/glowbench", "s", s), EOscRoute::kDrop, C::kTab, {}, ""},
  };
  for (const CCase& c : cases) {
    std::vector<COscMessage> messages;
    ASSERT_EQ(Read(c.bytes, messages), EOscRead::kOk);
    const COscRouted routed = RouteOscMessage(messages.at(0), kToken, 6, ELanguage::kEnglish);
    const std::string where = messages[0].strAddress + " " + std::to_string(c.bytes.size());
    ASSERT_EQ(routed.route, c.route) << where << " " << routed.error.strMessage;
    // Also empty for kDrop, which leaves no error to send back.
    EXPECT_EQ(routed.error.strCode, c.szError) << where;
    if (c.route != EOscRoute::kCommand)
      continue;
    EXPECT_EQ(routed.command.id, c.id) << where;
    // Runs over all member slots and not just the listed ones, so a member set by mistake past the
    // end of the list is found.
    for (std::size_t i = 0; i < kMaxRemoteArgs; ++i) {
      const int nWant = i < c.present.size() ? c.present[i] : kAbsent;
      EXPECT_EQ(routed.command.bPresent[i], nWant != kAbsent) << where << " member " << i;
      if (nWant != kAbsent) {
        EXPECT_EQ(routed.command.nValue[i], nWant) << where << " member " << i;
      }
    }
  }
  // No token set (it could not be read): everything is dropped.
  std::vector<COscMessage> messages;
  ASSERT_EQ(Read(Msg("/glowbench/state", "s", Str("")), messages), EOscRead::kOk);
  EXPECT_EQ(RouteOscMessage(messages[0], "", 6, ELanguage::kEnglish).route, EOscRoute::kDrop);
}

TEST(OscSettings, IniKeysRangesAndFallbacks) {
  struct CCase {
    const char* szText;
    int nEnabled, nPort, nLoopback;
  };
  // The port runs from 1024 to 65535, and a flag is 0 or 1. A value outside its range is not
  // brought to the nearest bound but falls back to the default: 1023 gives 8643, and Enabled=2
  // gives 0. Keys of the same name under [Remote] have no effect here.
  const CCase cases[] = {
      {"", 0, 8643, 0},
      {"[Osc]\nEnabled=1\nPort=1024\nLoopbackOnly=1\n", 1, 1024, 1},
      {"[Osc]\nEnabled=2\nPort=1023\nLoopbackOnly=-1\n", 0, 8643, 0},
      {"[Osc]\nPort=65535\n", 0, 65535, 0},
      {"[Osc]\nPort=65536\n", 0, 8643, 0},
      {"[Remote]\nEnabled=1\nPort=9000\n", 0, 8643, 0},
  };
  for (const CCase& c : cases) {
    // New for each case, so that no value of the case before stays in it.
    CRemoteSettings remote;
    LoadIniKeys(CIniDocument(c.szText), OscIniKeys(), remote);
    EXPECT_EQ(remote.m_bOscEnabled, c.nEnabled) << c.szText;
    EXPECT_EQ(remote.m_nOscPort, c.nPort) << c.szText;
    EXPECT_EQ(remote.m_bOscLoopbackOnly, c.nLoopback) << c.szText;
  }
}

TEST(OscStatus, DialogLinesInBothLanguages) {
  // Taken first, then dropped, as the lines below show them.
  const COscCounts counts{4, 3};
  struct CCase {
    bool bEnabled;
    // Empty while the port works. Otherwise the reason takes the place of the counts in the line.
    const char* szWhy;
    ELanguage language;
    const char* szLine;
  };
  const CCase cases[] = {
      {false, "", ELanguage::kChinese, "OSC：未启用（INI 文件 [Osc] 段 Enabled=1 启用）"},
      {false, "", ELanguage::kEnglish,
       "OSC: off (Enabled=1 in the INI file's [Osc] section turns it on)"},
      {true, "", ELanguage::kChinese, "OSC：UDP 端口 8643，已执行 4 条，已丢弃 3 条"},
      {true, "", ELanguage::kEnglish, "OSC: UDP port 8643, 4 taken, 3 dropped"},
      {true, "in use", ELanguage::kChinese, "OSC：UDP 端口 8643 无法使用（in use）"},
      {true, "in use", ELanguage::kEnglish, "OSC: UDP port 8643 cannot be used (in use)"},
  };
  for (const CCase& c : cases)
    EXPECT_EQ(OscStatusLine(c.bEnabled, 8643, c.szWhy, counts, c.language), c.szLine);
  EXPECT_EQ(OscExampleLine(kToken, ELanguage::kChinese),
            "OSC 示例：/glowbench/gray/level，参数 s " + kToken + "、i 128");
  EXPECT_EQ(OscExampleLine(kToken, ELanguage::kEnglish),
            "OSC example: /glowbench/gray/level with s " + kToken + ", i 128");
  // Without a token the line shows the word token in its place, so it still tells where the token
  // goes.
  EXPECT_EQ(OscExampleLine("", ELanguage::kEnglish),
            "OSC example: /glowbench/gray/level with s token, i 128");
}
