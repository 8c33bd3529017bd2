#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/remote/flat_json.h"
#include "core/ui/ui_text.h"

namespace gb {

// The commands of the remote control, each changing one thing. A command
// is one row of the table in remote_command.cpp: its path under /api/v1/,
// its id and its arguments with their ranges. A new page's command is one
// row there plus its id here and its binding in each shell.
enum class ERemoteCommand {
  kTab,            // {"tab": N}: select tab N (0 = the module page)
  kGrayLevel,      // {"level": 0..255}
  kGrayStep,       // {"delta": -255..255}: the level moved, held within 0..255
  kGrayChannels,   // {"red"?, "green"?, "blue"?: bool}: at least one of them
  kGrayAuto,       // {"auto": bool}: automatic stepping on or off
  kLinesType,      // {"type": "left" | "right" | "vertical" | "horizontal"}
  kLinesPause,     // {"paused": bool}
  kWalkStartPause, // {}: the walk test's start/pause button
  kWalkPrev,       // {}: the walk one unit back
  kWalkNext,       // {}: the walk one unit on
  kWalkStop,       // {}: the walk ends, the map shows again
  kMorePattern,    // {"pattern": catalog name}: one of the "更多图案" tab's patterns
  kMoreAging,      // {"running": bool}: the aging run started or stopped
  kProfileLoad,    // {"name": text}: a saved wall profile loaded (GET profiles lists them)
};

// Kinds of argument.
// A pattern is a catalog name (patterns_model.h) of a pattern the "更多图案"
// tab shows, given as its catalog index.
// A text is any non-empty string of at most nHigh bytes, kept in strText.
enum class ERemoteArg { kNone, kInteger, kBool, kName, kPattern, kText };

// One argument of a command. An integer lies in nLow..nHigh (the tab index's
// upper bound is the shell's tab count, see bTabIndex); a name is one of
// pszNames and is given as its index.
struct CRemoteArgSpec {
  const char* szName = nullptr;
  ERemoteArg kind = ERemoteArg::kNone;
  int nLow = 0;
  int nHigh = 0;
  bool bRequired = true;
  bool bTabIndex = false;
  std::span<const char* const> names = {};
};

inline constexpr std::size_t kMaxRemoteArgs = 3;

struct CRemoteCommandRow {
  const char* szPath = "";
  ERemoteCommand id = ERemoteCommand::kTab;
  std::array<CRemoteArgSpec, kMaxRemoteArgs> args = {};
  int nMinPresent = 1; // how many of the optional arguments must be there
};

[[nodiscard]] std::span<const CRemoteCommandRow> RemoteCommandRows() noexcept;

// The names the lines page's type takes, in the order of its radio buttons.
[[nodiscard]] std::span<const char* const> LineTypeNames() noexcept;

// A parsed command: for each argument of its row whether it was given and
// its value (an integer, 0/1, or a name's index).
struct CRemoteCommand {
  ERemoteCommand id = ERemoteCommand::kTab;
  std::array<bool, kMaxRemoteArgs> bPresent = {};
  std::array<int, kMaxRemoteArgs> nValue = {};
  std::string strText; // the command's text argument (a profile's name)
};

// A refusal: the HTTP status and the JSON error document
// {"error": code, "message": text}. The code is the same in every language;
// the message is in the language the request was read in (the panel's).
struct CRemoteError {
  int nStatus = 400;
  std::string strCode;
  std::string strMessage;
  [[nodiscard]] std::string Document() const;
};

// Reads a command: path is the part after "/api/v1/", body the request body
// (an empty one is "{}" for a command that takes no members; a leading
// byte-order mark is passed over), nTabCount the number of tabs. Returns
// true with command filled, or false with error filled: 404 for an unknown
// command, 400 for a body that is not one JSON object (bad_json), a member
// the command does not take (unknown_member), a value of the wrong type
// (bad_type, naming the member and the type it takes) or a missing member
// (missing_member), 422 for a value out of its range (out_of_range). The
// message names the member and the value as given, in language.
[[nodiscard]] bool ParseRemoteCommand(std::string_view path, std::string_view body, int nTabCount,
                                      CRemoteCommand& command, CRemoteError& error,
                                      ELanguage language = ELanguage::kEnglish);

// The same checks over members already read (from a body, from a query
// string, or from any other way in): each is checked against the
// command's table in the same order, with the same answers. A kText member
// is read as its argument's type: an integer as a JSON number whose value
// is whole, a flag as true/false/1/0, a name as it stands.
[[nodiscard]] bool ParseRemoteCommandMembers(std::string_view path,
                                             std::span<const CJsonMember> members, int nTabCount,
                                             CRemoteCommand& command, CRemoteError& error,
                                             ELanguage language = ELanguage::kEnglish);

// The members of a request target's query string ("level=128&token=..."),
// as kText members in their order, %XX escapes and '+' decoded, the
// "token" parameter left out. False with error (400 bad_query) for a bad
// escape, a name given twice, or more than kMaxJsonMembers members.
[[nodiscard]] bool ReadRemoteQueryMembers(std::string_view target,
                                          std::vector<CJsonMember>& members, CRemoteError& error,
                                          ELanguage language = ELanguage::kEnglish);

} // namespace gb
