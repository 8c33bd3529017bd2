#include "core/remote/flat_json.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_command.h"
#include "core/remote/remote_notice.h"
#include "core/remote/remote_settings.h"
#include "core/remote/remote_state.h"
#include "core/remote/remote_token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/ini_document.h"

namespace gb {
namespace {

constexpr int kTabs = 4;

TEST(FlatJson, ReadsAndRefuses) {
  struct CCase {
    const char* szText;
    EJsonError expected;
  };
  const CCase cases[] = {
      {"{}", EJsonError::kNone},
      {" {\"a\": 1, \"b\": -2 ,\"c\":true,\"d\":false,\"e\":\"x\\\"y\"} \n", EJsonError::kNone},
      {"\xEF\xBB\xBF{\"a\":1}", EJsonError::kNone}, // a byte-order mark
      {"{\"a\":[[[{\"b\":[]}]]],\"c\":{\"d\":{}}}", EJsonError::kNone},
      {"", EJsonError::kSyntax},
      {"[]", EJsonError::kNotObject},
      {"1", EJsonError::kNotObject},
      {"\"{}\"", EJsonError::kNotObject},
      {"{\"a\":1,}", EJsonError::kSyntax},
      {"{\"a\" 1}", EJsonError::kSyntax},
      {"{\"a\":1} x", EJsonError::kSyntax},
      {"{\"a\":1}{}", EJsonError::kSyntax},
      {"{\"a\":01}", EJsonError::kSyntax},
      {"{\"a\":-}", EJsonError::kSyntax},
      {"{\"a\":tru}", EJsonError::kSyntax},
      {"{\"a\":\"unterminated}", EJsonError::kSyntax},
      {"{\"a\":\"bad\\q\"}", EJsonError::kSyntax},
      {"{\"a\":1,\"a\":2}", EJsonError::kDuplicate},
      {"{\"a\":{\"b\":1,\"b\":2}}", EJsonError::kNone}, // a nested value is only its type
      {"{\"a\":1,\"b\":1,\"c\":1,\"d\":1,\"e\":1,\"f\":1,\"g\":1,\"h\":1,\"i\":1}",
       EJsonError::kTooMany},
      {"{\"a\":[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]}", EJsonError::kTooDeep},
      {"{\"a\":[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]}", EJsonError::kNone},
  };
  for (const CCase& c : cases) {
    std::vector<CJsonMember> members;
    EXPECT_EQ(ReadFlatJsonObject(c.szText, members), c.expected) << c.szText;
    if (c.expected != EJsonError::kNone) {
      EXPECT_TRUE(members.empty()) << c.szText;
    }
  }
  std::vector<CJsonMember> members;
  ASSERT_EQ(ReadFlatJsonObject("{\"n\":-42,\"s\":\"a\\\\b\\u00e9\\ud834\\udd1e\",\"t\":true,"
                               "\"f\":1e2,\"h\":0.5,\"x\":null,\"l\":[1]}",
                               members),
            EJsonError::kNone);
  ASSERT_EQ(members.size(), 7u);
  EXPECT_EQ(members[0].nInteger, -42);
  EXPECT_EQ(members[1].strText, "a\\b\xC3\xA9\xF0\x9D\x84\x9E");
  EXPECT_EQ(members[2].kind, CJsonMember::EKind::kBool);
  EXPECT_EQ(members[2].nInteger, 1);
  EXPECT_TRUE(members[3].bWhole);
  EXPECT_EQ(members[3].nInteger, 100);
  EXPECT_FALSE(members[4].bWhole);
  EXPECT_EQ(members[5].kind, CJsonMember::EKind::kNull);
  EXPECT_EQ(members[6].kind, CJsonMember::EKind::kArray);
  // Depth costs nothing past the bound: a body of 16 KiB of '[' is refused.
  EXPECT_EQ(ReadFlatJsonObject("{\"a\":" + std::string(16 * 1024, '['), members),
            EJsonError::kTooDeep);
}

// Values as a JSON conformance suite's parsing cases have them, each placed
// as the pattern member of a command: every valid one is read, and the
// answer names what was read (the decoded string, the number as written, or
// the type); every invalid text is 400 bad_json.
TEST(RemoteCommand, ConformanceValuesAsAMember) {
  struct CValid {
    const char* szValue;
    int nStatus;
    const char* szCode;
    const char* szNamed; // in the message
  };
  const CValid valid[] = {
      // strings, their escapes decoded to UTF-8
      {R"("\u0022")", 422, "out_of_range", R"("\"")"},
      {R"("\u00A0")", 422, "out_of_range", "\"\xC2\xA0\""},
      {R"("\uD801\udc37")", 422, "out_of_range", "\"\xF0\x90\x90\xB7\""},
      {R"("\ud83d\ude39\ud83d\udc8d")", 422, "out_of_range",
       "\"\xF0\x9F\x98\xB9\xF0\x9F\x92\x8D\""},
      {R"("\u0000")", 422, "out_of_range", R"("\u0000")"},
      {R"("\/\\\"\b\f\n\r\t")", 422, "out_of_range", R"("/\\\"\u0008\u000c\u000a\u000d\u0009")"},
      {R"("\u0061\u30af\u30EA\u30b9")", 422, "out_of_range",
       "\"a\xE3\x82\xAF\xE3\x83\xAA\xE3\x82\xB9\""},
      {R"("\uDBFF\uDFFF")", 422, "out_of_range", "\"\xF4\x8F\xBF\xBF\""},
      {R"("\uFFFF")", 422, "out_of_range", "\"\xEF\xBF\xBF\""},
      {"\"\xE2\x82\xAC\xF0\x9D\x84\x9E\"", 422, "out_of_range", "\"\xE2\x82\xAC\xF0\x9D\x84\x9E\""},
      {R"("")", 422, "out_of_range", R"("")"},
      {"\"\x7F\"", 422, "out_of_range", "\"\x7F\""},
      // a pattern's own name, written with escapes, is that pattern
      {R"("\u0063hecker")", 0, "", ""},
      {R"("solid\u002dred")", 0, "", ""},
      // numbers: every form, named as written
      {"1E22", 400, "bad_type", "not 1E22"},
      {"0e1", 400, "bad_type", "not 0e1"},
      {"-0.1", 400, "bad_type", "not -0.1"},
      {"-0", 400, "bad_type", "takes a string, not 0"},
      {"1.5e+9", 400, "bad_type", "not 1.5e+9"},
      {"123e-45", 400, "bad_type", "not 123e-45"},
      {"-9223372036854775808", 400, "bad_type", "not -9223372036854775808"},
      {"100000000000000000000", 400, "bad_type", "not 100000000000000000000"},
      // the other literals and structures, named by their type
      {"true", 400, "bad_type", "not true or false"},
      {"false", 400, "bad_type", "not true or false"},
      {"null", 400, "bad_type", "not null"},
      {"[]", 400, "bad_type", "not an array"},
      {"[1,[2,{\"a\":null}]]", 400, "bad_type", "not an array"},
      {"{}", 400, "bad_type", "not an object"},
      {" \t\r\n\"x\" \t\r\n", 422, "out_of_range", "not \"x\""},
  };
  for (const CValid& c : valid) {
    const std::string body = std::string("{\"pattern\":") + c.szValue + "}";
    CRemoteCommand command;
    CRemoteError error;
    const bool bOk = ParseRemoteCommand("patterns/select", body, kTabs, command, error);
    EXPECT_EQ(bOk, c.nStatus == 0) << body << ": " << error.strMessage;
    if (bOk)
      continue;
    EXPECT_EQ(error.nStatus, c.nStatus) << body;
    EXPECT_EQ(error.strCode, c.szCode) << body;
    EXPECT_NE(error.strMessage.find(c.szNamed), std::string::npos)
        << body << " -> " << error.strMessage;
    const std::string doc = error.Document();
    std::vector<CJsonMember> members;
    EXPECT_EQ(ReadFlatJsonObject(doc, members), EJsonError::kNone) << doc;
  }

  const char* const invalid[] = {
      // numbers
      "01",
      "-01",
      "1.",
      ".1",
      "+1",
      "1e",
      "1e+",
      "0x1",
      "1.0e",
      "-",
      "--1",
      "Infinity",
      "NaN",
      "-Infinity",
      "1 000",
      "0.e1",
      "2.e-3",
      "1eE2",
      "\xEF\xBC\x91",
      "1e400",
      "-1e400",
      // strings
      "\"\\x00\"",
      "\"\\u00A\"",
      "\"\\uD800\"",
      "\"\\uDC00\"",
      "\"\\uD800\\u0041\"",
      "\"\\ud800abc\"",
      "\"\\UA66D\"",
      "\"\\a\"",
      "\"\t\"",
      "\"\n\"",
      "'x'",
      "\"abc",
      "\"\\\"",
      "\"\xFF\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xE0\xFF\"",
      "\"\\u",
      "\"\\uqqqq\"",
      // literals
      "tru",
      "nul",
      "True",
      "NULL",
      "fals",
      "truth",
      "undefined",
      // structures
      "[1,]",
      "[,1]",
      "[1,,2]",
      "[",
      "]",
      "{",
      "{\"a\"}",
      "{\"a\":}",
      "{1:1}",
      "{'a':1}",
      "{\"a\":1,}",
      "[1]]",
      "[\"a\":1]",
      "{\"a\" 1}",
      "{,}",
      "[1 2]",
      "{\"a\":1 \"b\":2}",
      "/* c */ 1",
      "1 // c",
      "[\xEF\xBB\xBF]",
  };
  for (const char* szValue : invalid) {
    const std::string body = std::string("{\"pattern\":") + szValue + "}";
    CRemoteCommand command;
    CRemoteError error;
    EXPECT_FALSE(ParseRemoteCommand("patterns/select", body, kTabs, command, error)) << body;
    EXPECT_EQ(error.nStatus, 400) << body;
    EXPECT_EQ(error.strCode, "bad_json") << body << ": " << error.strMessage;
  }
  // Whole texts that are not one object, a byte-order mark that is not at
  // the start, and one written twice.
  for (const char* szBody : {"{\"pattern\":\"checker\"", "\"checker\"",
                             "{\"pattern\":\"checker\"},", " \xEF\xBB\xBF{\"pattern\":\"checker\"}",
                             "\xEF\xBB\xBF\xEF\xBB\xBF{\"pattern\":\"checker\"}",
                             "{\"pattern\":\"checker\",\"pattern\":\"checker\"}", "\xEF\xBB{}"}) {
    CRemoteCommand command;
    CRemoteError error;
    EXPECT_FALSE(ParseRemoteCommand("patterns/select", szBody, kTabs, command, error)) << szBody;
    EXPECT_EQ(error.nStatus, 400) << szBody;
  }
  CRemoteCommand command;
  CRemoteError error;
  EXPECT_TRUE(ParseRemoteCommand("patterns/select", "\xEF\xBB\xBF{\"pattern\":\"checker\"}", kTabs,
                                 command, error))
      << error.strMessage;
}

// An integer member takes any number whose value is whole and in range;
// a query value is read as the member's type, with the same answers.
TEST(RemoteCommand, IntegerValuesAndQueryMembers) {
  struct CCase {
    const char* szPath;
    const char* szBody; // or null: szQuery is the target's query
    const char* szQuery;
    int nStatus;
    int nValue;
  };
  const CCase cases[] = {
      {"gray/level", "{\"level\":100}", "", 0, 100},
      {"gray/level", "{\"level\":1e2}", "", 0, 100},
      {"gray/level", "{\"level\":100.0}", "", 0, 100},
      {"gray/level", "{\"level\":10000e-2}", "", 0, 100},
      {"gray/level", "{\"level\":-0}", "", 0, 0},
      {"gray/level", "{\"level\":-0.0}", "", 0, 0},
      {"gray/level", "{\"level\":2.55E2}", "", 0, 255},
      {"gray/level", "{\"level\":100.5}", "", 400, 0},
      {"gray/level", "{\"level\":1e3}", "", 422, 0},
      {"gray/level", "{\"level\":-1e-0}", "", 422, 0},
      {"gray/level", "{\"level\":18446744073709551616}", "", 422, 0},
      {"gray/level", "{\"level\":\"100\"}", "", 400, 0},
      {"gray/step", "{\"delta\":-2.55e2}", "", 0, -255},
      {"gray/auto", "{\"auto\":1.0}", "", 0, 1},
      {"gray/auto", "{\"auto\":0.5}", "", 400, 0},
      {nullptr, nullptr, "level=128", 0, 128},
      {nullptr, nullptr, "token=abc&level=1e2", 0, 100},
      {nullptr, nullptr, "level=%31%32%38", 0, 128},
      {nullptr, nullptr, "level=128.0", 0, 128},
      {nullptr, nullptr, "level=12.5", 400, 0},
      {nullptr, nullptr, "level=abc", 400, 0},
      {nullptr, nullptr, "level=", 400, 0},
      {nullptr, nullptr, "level=+128", 400, 0},
      {nullptr, nullptr, "level=0x80", 400, 0},
      {nullptr, nullptr, "level=%7B%7D", 400, 0},
      {nullptr, nullptr, "level=999", 422, 0},
      {nullptr, nullptr, "level=1&level=2", 400, 0},
      {nullptr, nullptr, "level=%zz", 400, 0},
      {nullptr, nullptr, "lvl=1", 400, 0},
      {nullptr, nullptr, "token=abc", 400, 0}, // no member: missing
  };
  for (const CCase& c : cases) {
    CRemoteCommand command;
    CRemoteError error;
    bool bOk = false;
    if (c.szBody != nullptr) {
      bOk = ParseRemoteCommand(c.szPath, c.szBody, kTabs, command, error);
    } else {
      std::vector<CJsonMember> members;
      const std::string strTarget = std::string("/api/v1/gray/level?") + c.szQuery;
      bOk = ReadRemoteQueryMembers(strTarget, members, error) &&
            ParseRemoteCommandMembers("gray/level", members, kTabs, command, error);
    }
    const std::string strWhat = c.szBody != nullptr ? c.szBody : c.szQuery;
    EXPECT_EQ(bOk, c.nStatus == 0) << strWhat << ": " << error.strMessage;
    if (bOk)
      EXPECT_EQ(command.nValue[0], c.nValue) << strWhat;
    else
      EXPECT_EQ(error.nStatus, c.nStatus) << strWhat << ": " << error.strMessage;
  }
  // The other types from a query: flags, names, a pattern with escapes.
  struct CTyped {
    const char* szPath;
    const char* szQuery;
    bool bOk;
    int nValue;
  };
  const CTyped typed[] = {
      {"gray/auto", "auto=true", true, 1},   {"gray/auto", "auto=0", true, 0},
      {"gray/auto", "auto=yes", false, 0},   {"lines/type", "type=vertical", true, 2},
      {"lines/type", "type=up", false, 0},   {"patterns/select", "pattern=solid%2Dred", true, 7},
      {"gray/channels", "green=1", true, 1}, {"gray/channels", "", false, 0},
  };
  for (const CTyped& c : typed) {
    std::vector<CJsonMember> members;
    CRemoteCommand command;
    CRemoteError error;
    const std::string strTarget = std::string("/x?") + c.szQuery;
    const bool bOk = ReadRemoteQueryMembers(strTarget, members, error) &&
                     ParseRemoteCommandMembers(c.szPath, members, kTabs, command, error);
    EXPECT_EQ(bOk, c.bOk) << c.szQuery << ": " << error.strMessage;
    if (bOk) {
      int nFirst = -1;
      for (std::size_t i = 0; i < kMaxRemoteArgs; ++i)
        if (command.bPresent[i] && nFirst < 0)
          nFirst = command.nValue[i];
      EXPECT_EQ(nFirst, c.nValue) << c.szQuery;
    }
  }
  // A query value that is not UTF-8 is quoted in a message that still is.
  std::vector<CJsonMember> members;
  CRemoteCommand command;
  CRemoteError error;
  ASSERT_TRUE(ReadRemoteQueryMembers("/x?pattern=%C0%AF%FF", members, error));
  EXPECT_FALSE(ParseRemoteCommandMembers("patterns/select", members, kTabs, command, error));
  EXPECT_EQ(error.nStatus, 422);
  std::vector<CJsonMember> doc;
  EXPECT_EQ(ReadFlatJsonObject(error.Document(), doc), EJsonError::kNone) << error.Document();
}

TEST(FlatJson, QuoteEscapes) {
  EXPECT_EQ(JsonQuote("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
  EXPECT_EQ(JsonQuote("灰度"), "\"灰度\"");
}

struct CCommandCase {
  const char* szPath;
  const char* szBody;
  int nStatus; // 0: accepted
  ERemoteCommand id;
  int nValue0;
};

TEST(RemoteCommand, ParsesEveryCommandAndRefusesBadValues) {
  using C = ERemoteCommand;
  const CCommandCase cases[] = {
      {"tab", "{\"tab\":0}", 0, C::kTab, 0},
      {"tab", "{\"tab\":3}", 0, C::kTab, 3},
      {"tab", "{\"tab\":4}", 422, C::kTab, 0},
      {"tab", "{\"tab\":-1}", 422, C::kTab, 0},
      {"tab", "{\"tab\":\"1\"}", 400, C::kTab, 0},
      {"tab", "{}", 400, C::kTab, 0},
      {"tab", "{\"tab\":1,\"x\":2}", 400, C::kTab, 0},
      {"tab", "{\"tab\":4294967297}", 422, C::kTab, 0},
      {"tab", "not json", 400, C::kTab, 0},
      {"gray/level", "{\"level\":255}", 0, C::kGrayLevel, 255},
      {"gray/level", "{\"level\":256}", 422, C::kGrayLevel, 0},
      {"gray/level", "{\"level\":true}", 400, C::kGrayLevel, 0},
      {"gray/step", "{\"delta\":-1}", 0, C::kGrayStep, -1},
      {"gray/step", "{\"delta\":-256}", 422, C::kGrayStep, 0},
      {"gray/channels", "{\"green\":true}", 0, C::kGrayChannels, 1},
      {"gray/channels", "{\"red\":1,\"blue\":0}", 0, C::kGrayChannels, 1},
      {"gray/channels", "{\"red\":2}", 400, C::kGrayChannels, 0},
      {"gray/channels", "{}", 400, C::kGrayChannels, 0},
      {"gray/auto", "{\"auto\":false}", 0, C::kGrayAuto, 0},
      {"lines/type", "{\"type\":\"horizontal\"}", 0, C::kLinesType, 3},
      {"lines/type", "{\"type\":\"left\"}", 0, C::kLinesType, 0},
      {"lines/type", "{\"type\":\"diagonal\"}", 422, C::kLinesType, 0},
      {"lines/type", "{\"type\":1}", 400, C::kLinesType, 0},
      {"lines/pause", "{\"paused\":true}", 0, C::kLinesPause, 1},
      {"lines/paus", "{\"paused\":true}", 404, C::kLinesPause, 0},
      // The wiring map's walk: buttons without arguments.
      {"walk/startpause", "{}", 0, C::kWalkStartPause, -1},
      {"walk/prev", " { } ", 0, C::kWalkPrev, -1},
      {"walk/next", "{}", 0, C::kWalkNext, -1},
      {"walk/stop", "{}", 0, C::kWalkStop, -1},
      {"walk/next", "{\"step\":1}", 400, C::kWalkNext, 0},
      // No body at all is "{}" for a command without members, and no JSON
      // for one that needs them.
      {"walk/next", "", 0, C::kWalkNext, -1},
      {"walk/startpause", "", 0, C::kWalkStartPause, -1},
      {"walk/stop", "", 0, C::kWalkStop, -1},
      {"walk/prev", " ", 400, C::kWalkPrev, 0},
      {"tab", "", 400, C::kTab, 0},
      {"gray/channels", "", 400, C::kGrayChannels, 0},
      {"patterns/aging", "", 400, C::kMoreAging, 0},
      {"walk", "{}", 404, C::kWalkNext, 0},
      // The more-patterns tab: a catalog name of one of its own patterns.
      {"patterns/select", "{\"pattern\":\"solid-red\"}", 0, C::kMorePattern, 7},
      {"patterns/select", "{\"pattern\":\"moving-bar\"}", 0, C::kMorePattern, 23},
      {"patterns/select", "{\"pattern\":\"walk-module\"}", 0, C::kMorePattern, 22},
      {"patterns/select", "{\"pattern\":\"gray\"}", 422, C::kMorePattern, 0},
      {"patterns/select", "{\"pattern\":\"lines-left\"}", 422, C::kMorePattern, 0},
      {"patterns/select", "{\"pattern\":\"solid-purple\"}", 422, C::kMorePattern, 0},
      {"patterns/select", "{\"pattern\":\"\"}", 422, C::kMorePattern, 0},
      {"patterns/select", "{\"pattern\":7}", 400, C::kMorePattern, 0},
      {"patterns/select", "{}", 400, C::kMorePattern, 0},
      {"patterns/aging", "{\"running\":true}", 0, C::kMoreAging, 1},
      {"patterns/aging", "{\"running\":0}", 0, C::kMoreAging, 0},
      {"patterns/aging", "{\"running\":\"yes\"}", 400, C::kMoreAging, 0},
      {"", "{}", 404, C::kTab, 0},
  };
  for (const CCommandCase& c : cases) {
    CRemoteCommand command;
    CRemoteError error;
    const bool bOk = ParseRemoteCommand(c.szPath, c.szBody, kTabs, command, error);
    EXPECT_EQ(bOk, c.nStatus == 0) << c.szPath << " " << c.szBody << ": " << error.strMessage;
    if (bOk) {
      EXPECT_EQ(command.id, c.id) << c.szPath;
      int nFirst = -1;
      for (std::size_t i = 0; i < kMaxRemoteArgs; ++i)
        if (command.bPresent[i] && nFirst < 0)
          nFirst = command.nValue[i];
      EXPECT_EQ(nFirst, c.nValue0) << c.szPath << " " << c.szBody;
    } else {
      EXPECT_EQ(error.nStatus, c.nStatus) << c.szPath << " " << c.szBody;
      const std::string doc = error.Document();
      std::vector<CJsonMember> members;
      EXPECT_EQ(ReadFlatJsonObject(doc, members), EJsonError::kNone) << doc;
      EXPECT_EQ(members.size(), 2u) << doc;
    }
  }
}

// A profile's name is any string of 1..1024 bytes, Chinese included, and
// comes to the panel whole; anything else is refused before it.
TEST(RemoteCommand, ProfileLoadTakesTheNameAsText) {
  const struct {
    const char* szBody;
    int nStatus; // 0: accepted
    const char* szName;
  } kCases[] = {
      {"{\"name\":\"大厅 P3.9\"}", 0, "大厅 P3.9"},
      {"{\"name\":\"../CON\"}", 0, "../CON"},
      {"{\"name\":\"\"}", 422, ""},
      {"{\"name\":3}", 400, ""},
      {"{}", 400, ""},
      {"{\"name\":\"a\",\"x\":1}", 400, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.szBody);
    CRemoteCommand command;
    CRemoteError error;
    const bool bParsed = ParseRemoteCommand("profiles/load", c.szBody, kTabs, command, error);
    EXPECT_EQ(bParsed, c.nStatus == 0);
    if (bParsed) {
      EXPECT_EQ(command.id, ERemoteCommand::kProfileLoad);
      EXPECT_EQ(command.strText, c.szName);
    } else {
      EXPECT_EQ(error.nStatus, c.nStatus);
    }
  }
  CRemoteCommand command;
  CRemoteError error;
  EXPECT_FALSE(ParseRemoteCommand("profiles/load", "{\"name\":\"" + std::string(1025, 'a') + "\"}",
                                  kTabs, command, error));
  EXPECT_EQ(error.nStatus, 422);
}

TEST(RemoteCommand, EveryRowIsReachable) {
  // Each row's path answers with its own id (no row hides another).
  for (const CRemoteCommandRow& row : RemoteCommandRows()) {
    std::string body = "{";
    for (const CRemoteArgSpec& arg : row.args) {
      if (arg.szName == nullptr)
        continue;
      body += std::string(body.size() > 1 ? "," : "") + "\"" + arg.szName + "\":";
      body += arg.kind == ERemoteArg::kName      ? "\"" + std::string(arg.names[0]) + "\""
              : arg.kind == ERemoteArg::kPattern ? std::string("\"checker\"")
              : arg.kind == ERemoteArg::kBool    ? std::string("true")
              : arg.kind == ERemoteArg::kText    ? std::string("\"Hall\"")
                                                 : std::to_string(arg.nLow);
    }
    body += "}";
    CRemoteCommand command;
    CRemoteError error;
    ASSERT_TRUE(ParseRemoteCommand(row.szPath, body, kTabs, command, error))
        << row.szPath << " " << body << ": " << error.strMessage;
    EXPECT_EQ(command.id, row.id) << row.szPath;
  }
}

const std::string kToken = "0123456789abcdef0123456789abcdef";
const std::vector<std::string> kHosts = {"127.0.0.1", "::1", "localhost", "wallpc", "192.168.1.20"};

struct CRouteCase {
  const char* szWhat;
  const char* szMethod;
  const char* szTarget;
  const char* szHost;
  const char* szOrigin;
  const char* szAuthorization;
  const char* szBody;
  bool bTooLong;
  int nStatus; // 0: routed
  ERemoteRoute route;
};

TEST(RemoteAccess, RoutesAndRefuses) {
  const std::string strQuery = "/api/v1/state?token=" + kToken;
  const std::string strBearer = "Bearer " + kToken;
  const std::string strWrongBearer = "Bearer " + std::string(31, 'a') + "b";
  const std::string strPage = "/?token=" + kToken;
  const std::string strQueryTab = "/api/v1/tab?tab=3&token=" + kToken;
  const char* q = strQuery.c_str();
  const char* b = strBearer.c_str();
  using R = ERemoteRoute;
  const CRouteCase cases[] = {
      {"query token", "GET", q, "127.0.0.1:8642", "", "", "", false, 0, R::kState},
      {"bearer token", "GET", "/api/v1/state", "wallpc:8642", "", b, "", false, 0, R::kState},
      {"host any case", "GET", "/api/v1/state", "WallPC", "", b, "", false, 0, R::kState},
      {"v6 host", "GET", "/api/v1/state", "[::1]:8642", "", b, "", false, 0, R::kState},
      {"own origin", "GET", "/api/v1/state", "192.168.1.20:8642", "http://192.168.1.20:8642", b, "",
       false, 0, R::kState},
      {"page", "GET", strPage.c_str(), "localhost:8642", "", "", "", false, 0, R::kPage},
      {"command", "POST", "/api/v1/tab", "localhost", "", b, "{\"tab\":2}", false, 0, R::kCommand},
      {"profiles", "GET", "/api/v1/profiles", "localhost", "", b, "", false, 0, R::kProfiles},
      {"profiles by POST", "POST", "/api/v1/profiles", "localhost", "", b, "{}", false, 405,
       R::kError},
      {"profiles without token", "GET", "/api/v1/profiles", "localhost", "", "", "", false, 401,
       R::kError},
      {"profile load", "POST", "/api/v1/profiles/load", "localhost", "", b, "{\"name\":\"A\"}",
       false, 0, R::kCommand},
      {"profile load by GET", "GET", "/api/v1/profiles/load", "localhost", "", b, "", false, 405,
       R::kError},
      {"no token", "GET", "/api/v1/state", "localhost", "", "", "", false, 401, R::kError},
      {"wrong token", "GET", "/api/v1/state", "localhost", "", strWrongBearer.c_str(), "", false,
       401, R::kError},
      {"short token", "GET", "/api/v1/state?token=0123", "localhost", "", "", "", false, 401,
       R::kError},
      {"wrong token, command", "POST", "/api/v1/tab?token=x", "localhost", "", "", "{\"tab\":1}",
       false, 401, R::kError},
      {"foreign host", "GET", q, "evil.example:8642", "", "", "", false, 403, R::kError},
      {"no host (HTTP/1.0)", "GET", q, "", "", "", "", false, 0, R::kState},
      {"no host, foreign origin", "GET", q, "", "http://evil.example", "", "", false, 403,
       R::kError},
      {"no host, no token", "GET", "/api/v1/state", "", "", "", "", false, 401, R::kError},
      {"host suffix", "GET", q, "wallpc.evil.example", "", "", "", false, 403, R::kError},
      {"foreign origin", "POST", "/api/v1/tab", "localhost", "http://evil.example", b,
       "{\"tab\":1}", false, 403, R::kError},
      {"unbracketed v6", "GET", q, "::1", "", "", "", false, 403, R::kError},
      {"unknown path", "GET", "/api/v2/state", "localhost", "", b, "", false, 404, R::kError},
      {"unknown command", "POST", "/api/v1/reboot", "localhost", "", b, "{}", false, 404,
       R::kError},
      {"state by POST", "POST", "/api/v1/state", "localhost", "", b, "{}", false, 405, R::kError},
      {"command by GET", "GET", "/api/v1/tab", "localhost", "", b, "", false, 405, R::kError},
      {"options", "OPTIONS", "/api/v1/tab", "localhost", "", b, "", false, 204, R::kError},
      {"options, foreign origin", "OPTIONS", "/api/v1/tab", "localhost", "http://evil.example", b,
       "", false, 403, R::kError},
      {"options, no token", "OPTIONS", "/api/v1/tab", "localhost", "", "", "", false, 401,
       R::kError},
      {"options, unknown", "OPTIONS", "/api/v1/reboot", "localhost", "", b, "", false, 404,
       R::kError},
      {"head state", "HEAD", "/api/v1/state", "localhost", "", b, "", false, 0, R::kState},
      {"head page", "HEAD", strPage.c_str(), "localhost", "", "", "", false, 0, R::kPage},
      {"head command", "HEAD", "/api/v1/tab", "localhost", "", b, "", false, 405, R::kError},
      {"query members", "POST", "/api/v1/tab?tab=2", "localhost", "", b, "", false, 0, R::kCommand},
      {"query members and token", "POST", strQueryTab.c_str(), "localhost", "", "", "", false, 0,
       R::kCommand},
      {"query and body", "POST", "/api/v1/tab?tab=2", "localhost", "", b, "{\"tab\":1}", false, 400,
       R::kError},
      {"query by GET changes nothing", "GET", "/api/v1/tab?tab=2", "localhost", "", b, "", false,
       405, R::kError},
      {"body too long", "POST", "/api/v1/tab", "localhost", "", b, "{\"tab\":1}", true, 413,
       R::kError},
      {"bad body", "POST", "/api/v1/tab", "localhost", "", b, "{tab:1}", false, 400, R::kError},
      {"out of range", "POST", "/api/v1/gray/level", "localhost", "", b, "{\"level\":999}", false,
       422, R::kError},
  };
  const CRemoteAccess access{kToken, kHosts};
  for (const CRouteCase& c : cases) {
    CRemoteRequest request;
    request.method = c.szMethod;
    request.target = c.szTarget;
    request.host = c.szHost;
    request.origin = c.szOrigin;
    request.authorization = c.szAuthorization;
    request.body = c.szBody;
    request.bBodyTooLong = c.bTooLong;
    const CRemoteRouted routed = RouteRemoteRequest(request, access, kTabs);
    EXPECT_EQ(routed.route, c.route) << c.szWhat;
    if (c.nStatus != 0) {
      EXPECT_EQ(routed.error.nStatus, c.nStatus) << c.szWhat;
    }
  }
  // The methods an Allow header names.
  EXPECT_EQ(RemoteAllowedMethods("/api/v1/state?token=x"), "GET, HEAD, OPTIONS");
  EXPECT_EQ(RemoteAllowedMethods("/"), "GET, HEAD, OPTIONS");
  EXPECT_EQ(RemoteAllowedMethods("/api/v1/gray/level"), "POST, OPTIONS");
  EXPECT_EQ(RemoteAllowedMethods("/api/v1/reboot"), "");
}

TEST(RemoteAccess, BodyLimitIsSixteenKiB) {
  const std::string strBearer = "Bearer " + kToken;
  const CRemoteAccess access{kToken, kHosts};
  for (const std::size_t nPad : {kMaxRemoteBodyBytes - 9, kMaxRemoteBodyBytes - 8}) {
    const std::string body = "{\"tab\":1}" + std::string(nPad, ' ');
    CRemoteRequest request{"POST", "/api/v1/tab", "localhost", "", strBearer, body, false};
    const CRemoteRouted routed = RouteRemoteRequest(request, access, kTabs);
    if (body.size() <= kMaxRemoteBodyBytes)
      EXPECT_EQ(routed.route, ERemoteRoute::kCommand) << body.size();
    else
      EXPECT_EQ(routed.error.nStatus, 413) << body.size();
  }
}

TEST(RemoteAccess, EmptyTokenNeverMatches) {
  const CRemoteAccess access{"", kHosts};
  CRemoteRequest request{"GET", "/api/v1/state?token=", "localhost", "", "", "", false};
  EXPECT_EQ(RouteRemoteRequest(request, access, kTabs).error.nStatus, 401);
}

TEST(RemoteAccess, RedactsTokens) {
  EXPECT_EQ(RedactToken("/?token=" + kToken), "/?token=***");
  EXPECT_EQ(RedactToken("/api/v1/state?a=1&token=" + kToken + "&b=2"),
            "/api/v1/state?a=1&token=***&b=2");
  EXPECT_EQ(RedactToken("/api/v1/state"), "/api/v1/state");
  EXPECT_EQ(QueryParameter("/x?tok=1&token=abc#frag", "token"), "abc");
  EXPECT_EQ(QueryParameter("/x?tokens=abc", "token"), "");
}

TEST(RemoteToken, FormatAndCompare) {
  std::array<std::uint8_t, kTokenBytes> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 0x11);
  const std::string token = FormatToken(bytes);
  EXPECT_EQ(token, "00112233445566778899aabbccddeeff");
  EXPECT_TRUE(IsWellFormedToken(token));
  EXPECT_FALSE(IsWellFormedToken("00112233445566778899AABBCCDDEEFF"));
  EXPECT_FALSE(IsWellFormedToken(token.substr(1)));
  EXPECT_FALSE(IsWellFormedToken(token + "0"));
  EXPECT_TRUE(TokensEqual(token, token));
  EXPECT_FALSE(TokensEqual(token.substr(0, 31), token));
  EXPECT_FALSE(TokensEqual(token + "0", token));
  EXPECT_FALSE(TokensEqual("", token));
  std::string other = token;
  other[31] = '0';
  EXPECT_FALSE(TokensEqual(other, token));
  EXPECT_EQ(TokenFromFileText(token + "\n"), token);
  EXPECT_EQ(TokenFromFileText(token + "\r\n"), token);
  EXPECT_EQ(TokenFromFileText(token), token);
  EXPECT_EQ(TokenFromFileText(token + "\n\n"), "");
  EXPECT_EQ(TokenFromFileText(" " + token), "");
}

TEST(RemoteSettings, IniKeysRangesAndFallbacks) {
  struct CCase {
    const char* szText;
    int nEnabled, nPort, nLoopback;
  };
  const CCase cases[] = {
      {"", 0, 8642, 0},
      {"[Remote]\nEnabled=1\nPort=1024\nLoopbackOnly=1\n", 1, 1024, 1},
      {"[Remote]\nEnabled=2\nPort=1023\nLoopbackOnly=-1\n", 0, 8642, 0},
      {"[Remote]\nPort=65535\n", 0, 65535, 0},
      {"[Remote]\nPort=65536\n", 0, 8642, 0},
      {"[Remote]\nPort=x\n", 0, 8642, 0},
  };
  for (const CCase& c : cases) {
    CRemoteSettings remote;
    LoadIniKeys(CIniDocument(c.szText), RemoteIniKeys(), remote);
    EXPECT_EQ(remote.m_bEnabled, c.nEnabled) << c.szText;
    EXPECT_EQ(remote.m_nPort, c.nPort) << c.szText;
    EXPECT_EQ(remote.m_bLoopbackOnly, c.nLoopback) << c.szText;
  }
}

TEST(RemoteState, DocumentHoldsViewWindowAndEverySection) {
  CLedSettings settings("");
  settings.m_nLeft = 10;
  settings.m_nTop = 20;
  settings.m_nRight = 330;
  settings.m_nBottom = 260;
  settings.m_nModuleWidth = 48;
  settings.m_crGridLine = MakeRgb(1, 2, 3);
  settings.m_remote.m_nPort = 9000;
  CRemoteView view;
  view.nTab = 2;
  view.nTabCount = 4;
  view.nLineType = 3;
  view.bLinesPaused = true;
  view.tabNames = {"箱体模块", "a\"b"};
  view.bWalkActive = true;
  view.bWalkPaused = true;
  view.nWalkStep = 5;
  view.strWalkLabel = "2-01";
  view.nMorePattern = kPatternCrosshatch;
  view.bAging = true;
  settings.m_map.m_nWalkInterval = 250;
  settings.m_patterns.m_nBarWidth = 12;
  const std::string doc = BuildStateDocument(settings, view);
  for (const char* szPart :
       {"{\"tab\":2,\"tabCount\":4,\"tabs\":[\"箱体模块\",\"a\\\"b\"],",
        "\"window\":{\"left\":10,\"top\":20,\"right\":330,"
        "\"bottom\":260}",
        "\"lines\":{\"type\":\"horizontal\",\"paused\":true}", "\"Module\":{\"ModuleHeight\":16,",
        "\"ModuleWidth\":48", "\"LineColorR\":1,\"LineColorG\":2,\"LineColorB\":3",
        "\"Remote\":{\"Enabled\":0,\"Port\":9000,\"LoopbackOnly\":0},",
        "\"walk\":{\"active\":true,\"paused\":true,\"step\":5,\"label\":\"2-01\"}",
        "\"more\":{\"pattern\":\"crosshatch\",\"aging\":true,\"choices\":[\"solid-red\",",
        "\"walk-module\",\"moving-bar\"],\"labels\":[\"纯色 红\",", "\"移动条\"]}",
        "\"Map\":{\"Order\":0,", "\"WalkInterval\":250", "\"Patterns\":{\"Kind\":0,",
        "\"BarWidth\":12"}) {
    EXPECT_NE(doc.find(szPart), std::string::npos) << szPart << "\n" << doc;
  }
  // Every key once, under its section.
  for (const CIniKeyValue& value : IniKeyValues(settings)) {
    const std::size_t nSection = doc.find("\"" + std::string(value.szSection) + "\":{");
    ASSERT_NE(nSection, std::string::npos) << value.szSection;
    const std::size_t nEnd = doc.find('}', nSection);
    const std::string body = doc.substr(nSection, nEnd - nSection);
    EXPECT_NE(body.find("\"" + std::string(value.szKey) + "\":" + std::to_string(value.nValue)),
              std::string::npos)
        << value.szSection << "/" << value.szKey;
  }
  // Every key of every table: the 30 original ones and each later section's.
  std::size_t nKeys = 0;
  for (const CIniKeyValue& value : IniKeyValues(settings))
    nKeys += std::string(value.szSection) == "Map" || std::string(value.szSection) == "Remote" ||
                     std::string(value.szSection) == "Osc" ||
                     std::string(value.szSection) == "Patterns" ||
                     std::string(value.szSection) == "UI"
                 ? 0
                 : 1;
  EXPECT_EQ(nKeys, 30u);
  EXPECT_EQ(IniKeyValues(settings).size(), 30u + MapIniKeys().size() + RemoteIniKeys().size() +
                                               OscIniKeys().size() + PatternIniKeys().size() +
                                               UiIniKeys().size());
  // The choices are exactly the names patterns/select takes.
  const std::size_t nChoices = doc.find("\"choices\":[");
  ASSERT_NE(nChoices, std::string::npos);
  const std::string choices = doc.substr(nChoices, doc.find(']', nChoices) - nChoices);
  for (const CPatternEntry& entry : PatternCatalog()) {
    CRemoteCommand command;
    CRemoteError error;
    const bool bTaken =
        ParseRemoteCommand("patterns/select", "{\"pattern\":\"" + std::string(entry.szName) + "\"}",
                           6, command, error);
    EXPECT_EQ(choices.find("\"" + std::string(entry.szName) + "\"") != std::string::npos, bTaken)
        << entry.szName;
  }
  // A pattern outside the catalog shows as none.
  view.nMorePattern = -1;
  EXPECT_NE(BuildStateDocument(settings, view).find("\"more\":{\"pattern\":\"none\""),
            std::string::npos);
}

TEST(RemoteNotice, TellsEveryReplacedOrFailedTokenFileAndNothingElse) {
  const std::string path = "/home/u/.config/glowbench/remote-token";
  const struct {
    ETokenFile status;
    const char* szCause; // in the notice; nullptr: no notice at all
    bool bAgain;         // the notice asks to scan or type the address again
  } kCases[] = {
      {ETokenFile::kLoaded, nullptr, false},
      {ETokenFile::kCreated, nullptr, false},
      {ETokenFile::kReplacedMalformed, "内容不对", true},
      {ETokenFile::kReplacedExposed, "可被其他用户读取", true},
      {ETokenFile::kFailed, "无法读写令牌文件 /home/u/.config/glowbench/remote-token", false},
  };
  for (const auto& c : kCases) {
    for (const bool bQr : {true, false}) {
      SCOPED_TRACE(static_cast<int>(c.status) * 2 + (bQr ? 1 : 0));
      const std::string notice = TokenNotice(c.status, path, bQr);
      if (c.szCause == nullptr) {
        EXPECT_EQ(notice, "");
        continue;
      }
      EXPECT_NE(notice.find(c.szCause), std::string::npos) << notice;
      EXPECT_EQ(notice.find("扫描二维码") != std::string::npos, c.bAgain && bQr) << notice;
      EXPECT_EQ(notice.find("输入地址") != std::string::npos, c.bAgain && !bQr) << notice;
    }
  }
  const std::string port = PortNotice(8642, "Address already in use");
  EXPECT_NE(port.find("端口 8642 无法使用"), std::string::npos) << port;
  EXPECT_NE(port.find("Address already in use"), std::string::npos) << port;
}

} // namespace
} // namespace gb
