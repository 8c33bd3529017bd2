/*
 * Checks the wording of the refusals the remote control sends, and that the Chinese texts have
 * their English. Small helpers bring a refusal out of one of three stages, the HTTP reader, the
 * routing or the command parser, and each returns a CRemoteError, so that one table can hold all
 * cases. The first test makes each refusal once per language and compares status, code and
 * message. The second reads the project's own sources at run time and looks up each Chinese
 * literal in the text table.
 */
#include "core/remote/http_reader.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_command.h"
#include "core/remote/remote_limits.h"
#include "core/ui/ui_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace gb {
namespace {

constexpr int kTabs = 4;
const std::vector<std::string> kHosts = {"localhost", "127.0.0.1"};
// Post and the requests written out in the cases carry the same word after Bearer; if the two
// part, those requests fail on the token and not on what they test.
constexpr const char* kToken = "secret";

// The cast matters where char is signed, as such a byte would compare as a negative number.
// Continuation bytes lie in 0x80..0xBF and cannot match. Example: 灰 is E7 81 B0 and counts; é (C3
// A9) and the dash U+2014 (E2 80 94) do not.
bool HasCjk(const std::string& text) {
  // Every CJK ideograph and fullwidth punctuation mark is a three-byte
  // UTF-8 sequence starting with 0xE3..0xEF.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xEF)
      return true;
  return false;
}

// Feeds all bytes in one call, then builds the error from the reader's status, code and text, with
// the text looked up in the wanted language.
CRemoteError ReaderRefusal(const std::string& bytes, ELanguage language) {
  CHttpRequestReader reader;
  reader.Feed(bytes);
  // Status 0 matches no case, so a request that reads after all fails the test.
  if (reader.State() != EHttpRead::kRefused)
    return CRemoteError{0, "not refused", ""};
  return CRemoteError{reader.RefusalStatus(), std::string(reader.RefusalCode()),
                      UiText(reader.RefusalText(), language)};
}

// The token given here is the one the server holds; passing another makes the request's own token
// the wrong one.
CRemoteError Routed(const CRemoteRequest& request, ELanguage language,
                    std::string_view token = kToken) {
  return RouteRemoteRequest(request, CRemoteAccess{token, kHosts, language}, kTabs).error;
}

// Own host, no origin and the right token, so that only the target and the body can bring a
// refusal.
CRemoteRequest Post(std::string_view target, std::string_view body) {
  return CRemoteRequest{"POST", target, "localhost", "", "Bearer secret", body, false};
}

// Skips the routing and calls the parser itself, so path comes without the /api/v1/ that a
// request's target has. Status 0 again means no refusal.
CRemoteError Command(std::string_view path, std::string_view body, ELanguage language) {
  CRemoteCommand command;
  CRemoteError error;
  if (ParseRemoteCommand(path, body, kTabs, command, error, language))
    return CRemoteError{0, "taken", ""};
  return error;
}

// Every refusal the remote control sends, in both languages: the status and
// code are the same, the message is written in each (Chinese in the Chinese
// one, plain ASCII apart from quoted values in the English one), and the
// values the message names are in both.
TEST(RemoteMessages, EveryRefusalInBothLanguages) {
  struct CCase {
    const char* szWhat;
    int nStatus;
    const char* szCode;
    // Makes the refusal anew for a language; the text is chosen while it is made, not translated
    // afterwards.
    std::function<CRemoteError(ELanguage)> make;
    std::vector<std::string> named; // in the message of both languages
    const char* szEnglish;          // a part of the English message
  };
  const std::string strLongHead =
      "GET / HTTP/1.1\r\nHost: localhost\r\nX: " + std::string(9000, 'a') + "\r\n\r\n";
  // One byte over the limit and all spaces, which is no JSON: body_too_large shows that the length
  // is checked before the body is parsed.
  const std::string strLongBody(kMaxRemoteBodyBytes + 1, ' ');
  // Positions in a message count from 1: in {"level" 1} byte 10 is the digit that stands where a
  // colon was due. Where a string is quoted back, its quotation marks are part of the named value,
  // so "yes" must appear with them.
  const CCase cases[] = {
      // The HTTP reader's framing.
      {"bad request line",
       400,
       "bad_request",
       [](ELanguage l) { return ReaderRefusal("GARBAGE\r\n\r\n", l); },
       {},
       "HTTP version"},
      {"no Host",
       400,
       "bad_request",
       [](ELanguage l) { return ReaderRefusal("GET / HTTP/1.1\r\n\r\n", l); },
       {"Host"},
       "names its Host"},
      {"two lengths",
       400,
       "bad_request",
       [](ELanguage l) {
         return ReaderRefusal(
             "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", l);
       },
       {"Content-Length"},
       "two different"},
      {"bad chunk",
       400,
       "bad_request",
       [](ELanguage l) {
         return ReaderRefusal(
             "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", l);
       },
       {},
       "chunk size"},
      {"long head",
       431,
       "header_too_large",
       [&](ELanguage l) { return ReaderRefusal(strLongHead, l); },
       {"8 KiB"},
       "limited"},
      {"gzip",
       501,
       "not_implemented",
       [](ELanguage l) {
         return ReaderRefusal("POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\n", l);
       },
       {"chunked"},
       "transfer coding"},
      {"HTTP/2",
       505,
       "http_version_not_supported",
       [](ELanguage l) { return ReaderRefusal("GET / HTTP/2.0\r\nHost: a\r\n\r\n", l); },
       {"HTTP/1.0", "HTTP/1.1"},
       "served"},
      // Who may ask, and where.
      {"other host",
       403,
       "forbidden_host",
       [](ELanguage l) {
         // The token is right, so the Host alone is at fault.
         return Routed({"GET", "/api/v1/state", "evil.example", "", "Bearer secret", "", false}, l);
       },
       {"Host"},
       "this machine"},
      {"other origin",
       403,
       "forbidden_origin",
       [](ELanguage l) {
         // Host and token are right, and the body {} lacks its member, so the answer shows that
         // the origin is judged before the command's members.
         return Routed({"POST", "/api/v1/gray/level", "localhost", "http://evil.example",
                        "Bearer secret", "{}", false},
                       l);
       },
       {},
       "other sites"},
      {"wrong token",
       401,
       "unauthorized",
       [](ELanguage l) { return Routed(Post("/api/v1/gray/level", "{\"level\":1}"), l, "x"); },
       {},
       "token"},
      {"no page",
       404,
       "not_found",
       [](ELanguage l) {
         return Routed({"GET", "/x", "localhost", "", "Bearer secret", "", false}, l);
       },
       {},
       "no such page"},
      {"no command",
       404,
       "unknown_command",
       [](ELanguage l) { return Routed(Post("/api/v1/nothing", "{}"), l); },
       {},
       "no such"},
      {"page posted",
       405,
       "method_not_allowed",
       [](ELanguage l) { return Routed(Post("/", ""), l); },
       {"GET"},
       "page"},
      {"state posted",
       405,
       "method_not_allowed",
       [](ELanguage l) { return Routed(Post("/api/v1/state", ""), l); },
       {"GET"},
       "state"},
      {"command read",
       405,
       "method_not_allowed",
       [](ELanguage l) {
         return Routed({"GET", "/api/v1/gray/level", "localhost", "", "Bearer secret", "", false},
                       l);
       },
       {"POST"},
       "commands"},
      {"long body",
       413,
       "body_too_large",
       [&](ELanguage l) { return Routed(Post("/api/v1/gray/level", strLongBody), l); },
       {"16 KiB"},
       "bodies"},
      {"query and body",
       400,
       "bad_query",
       [](ELanguage l) { return Routed(Post("/api/v1/gray/level?level=1", "{}"), l); },
       {},
       "not in both"},
      {"bad escape",
       400,
       "bad_query",
       [](ELanguage l) { return Routed(Post("/api/v1/gray/level?level=%zz", ""), l); },
       {},
       "hex digits"},
      {"named twice in the query",
       400,
       "bad_query",
       [](ELanguage l) { return Routed(Post("/api/v1/gray/level?level=1&level=2", ""), l); },
       {"level"},
       "twice"},
      // The command's own checks, with the values they name.
      {"not JSON",
       400,
       "bad_json",
       [](ELanguage l) { return Command("gray/level", "{\"level\" 1}", l); },
       {"JSON", "10"},
       "at byte 10"},
      {"empty body",
       400,
       "bad_json",
       [](ELanguage l) { return Command("gray/level", "", l); },
       {"JSON"},
       "the body is empty"},
      {"not an object",
       400,
       "bad_json",
       [](ELanguage l) { return Command("gray/level", "[1]", l); },
       {"JSON"},
       "object"},
      {"named twice",
       400,
       "bad_json",
       [](ELanguage l) { return Command("gray/level", "{\"level\":1,\"level\":2}", l); },
       {},
       "twice"},
      {"unknown command",
       404,
       "unknown_command",
       [](ELanguage l) { return Command("gray/nothing", "{}", l); },
       {"gray/nothing"},
       "no command"},
      {"unknown member",
       400,
       "unknown_member",
       [](ELanguage l) { return Command("gray/level", "{\"levle\":1}", l); },
       {"gray/level", "levle"},
       "takes no member"},
      {"array for an integer",
       400,
       "bad_type",
       [](ELanguage l) { return Command("gray/level", "{\"level\":[1]}", l); },
       {"level"},
       "level takes an integer, not an array"},
      {"string for a flag",
       400,
       "bad_type",
       [](ELanguage l) { return Command("gray/auto", "{\"auto\":\"yes\"}", l); },
       {"auto", "true", "false", "\"yes\""},
       "takes true or false"},
      {"number for a name",
       400,
       "bad_type",
       [](ELanguage l) { return Command("lines/type", "{\"type\":2}", l); },
       {"type", "2"},
       "takes a string"},
      {"integer out of range",
       422,
       "out_of_range",
       [](ELanguage l) { return Command("gray/level", "{\"level\":300}", l); },
       {"level", "0..255", "300"},
       "must lie in"},
      {"name out of range",
       422,
       "out_of_range",
       [](ELanguage l) { return Command("lines/type", "{\"type\":\"up\"}", l); },
       {"type", "left, right, vertical, horizontal", "\"up\""},
       "must be one of"},
      {"pattern out of range",
       422,
       "out_of_range",
       [](ELanguage l) { return Command("patterns/select", "{\"pattern\":\"灰度\"}", l); },
       {"pattern", "more.choices", "\"灰度\""},
       "must name a pattern"},
      {"missing member",
       400,
       "missing_member",
       [](ELanguage l) { return Command("gray/level", "{}", l); },
       {"level"},
       "is missing"},
      {"no optional member",
       400,
       "missing_member",
       [](ELanguage l) { return Command("gray/channels", "{}", l); },
       {},
       "at least one"},
      {"busy", 503, "busy", [](ELanguage l) { return RemoteBusyError(l); }, {}, "busy"},
  };
  for (const CCase& c : cases) {
    const CRemoteError chinese = c.make(ELanguage::kChinese);
    const CRemoteError english = c.make(ELanguage::kEnglish);
    // Both are held to the same status, code and named values; only the wording around them may
    // differ.
    for (const CRemoteError* pError : {&chinese, &english}) {
      EXPECT_EQ(pError->nStatus, c.nStatus) << c.szWhat << ": " << pError->strMessage;
      EXPECT_EQ(pError->strCode, c.szCode) << c.szWhat << ": " << pError->strMessage;
      for (const std::string& value : c.named)
        EXPECT_NE(pError->strMessage.find(value), std::string::npos)
            << c.szWhat << ": \"" << value << "\" not in " << pError->strMessage;
    }
    EXPECT_TRUE(HasCjk(chinese.strMessage)) << c.szWhat << ": " << chinese.strMessage;
    EXPECT_NE(english.strMessage.find(c.szEnglish), std::string::npos)
        << c.szWhat << ": " << english.strMessage;
    // The English has no Chinese beyond the value it quotes.
    std::string strEnglish = english.strMessage;
    // Takes out the first occurrence of each named value, as an English message may quote Chinese
    // that the client sent, such as the pattern "灰度".
    for (const std::string& value : c.named)
      if (const std::size_t n = strEnglish.find(value); n != std::string::npos)
        strEnglish.erase(n, value.size());
    EXPECT_FALSE(HasCjk(strEnglish)) << c.szWhat << ": " << english.strMessage;
  }
}

// Every Chinese text the remote control's core and its server write into an
// answer has its English in the table (a text without it would be sent in
// Chinese to an English panel).
TEST(RemoteMessages, EveryTextOfTheServerIsInTheTable) {
  // A path set by the build, so the test needs the source tree on the machine where it runs.
  const std::filesystem::path root = GLOWBENCH_SOURCE_DIR;
  // Counted so that a scan which finds few or no literals fails at the end instead of passing with
  // nothing checked.
  std::size_t nChecked = 0;
  for (const char* szFolder : {"core/remote", "net"}) {
    // Does not go into subfolders, and files other than .cpp are passed over, so a Chinese text in
    // a header is not checked.
    for (const auto& item : std::filesystem::directory_iterator(root / szFolder)) {
      if (item.path().extension() != ".cpp")
        continue;
      std::ifstream file(item.path(), std::ios::binary);
      std::string line;
      while (std::getline(file, line)) {
        // Skips lines that are comment only. A comment after code is still scanned, and a quote in
        // it counts as the start of a literal.
        const std::size_t nFirst = line.find_first_not_of(' ');
        if (nFirst == std::string::npos || line.compare(nFirst, 2, "//") == 0)
          continue;
        // The string literals of the line (none of them spans a line).
        for (std::size_t i = line.find('"'); i != std::string::npos;) {
          // Looks for the closing quote. A backslash takes the next character with it, so \" does
          // not end the literal; that step may carry nEnd past the end of the line, hence the >=
          // below.
          std::size_t nEnd = i + 1;
          while (nEnd < line.size() && line[nEnd] != '"')
            nEnd += line[nEnd] == '\\' ? 2 : 1;
          if (nEnd >= line.size())
            break;
          // The text as the source spells it, escapes included. Adjacent literals that the
          // compiler would join are looked up one by one, so each Chinese part needs its own
          // entry.
          const std::string literal = line.substr(i + 1, nEnd - i - 1);
          if (HasCjk(literal)) {
            ++nChecked;
            EXPECT_NE(UiTextKey(literal), nullptr)
                << item.path().filename() << ": \"" << literal << "\" has no English";
          }
          // Starts after the closing quote, which would otherwise be taken as an opening one.
          i = line.find('"', nEnd + 1);
        }
      }
    }
  }
  // The reader's, the routing's, the commands' and the server's texts.
  EXPECT_GT(nChecked, 50u);
}

} // namespace
} // namespace gb
