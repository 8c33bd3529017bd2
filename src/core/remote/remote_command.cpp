#include "core/remote/remote_command.h"

#include <cstdint>
#include <vector>

#include "core/pages/patterns_model.h"
#include "core/remote/flat_json.h"
#include "core/ui/ui_text.h"

namespace gb {

namespace {

constexpr const char* kLineTypes[] = {"left", "right", "vertical", "horizontal"};

constexpr CRemoteArgSpec Int(const char* szName, int nLow, int nHigh) {
  return {szName, ERemoteArg::kInteger, nLow, nHigh, true, false, {}};
}
constexpr CRemoteArgSpec Flag(const char* szName, bool bRequired = true) {
  return {szName, ERemoteArg::kBool, 0, 1, bRequired, false, {}};
}

using C = ERemoteCommand;
constexpr CRemoteCommandRow kCommands[] = {
    {"tab", C::kTab, {CRemoteArgSpec{"tab", ERemoteArg::kInteger, 0, 0, true, true, {}}}},
    {"gray/level", C::kGrayLevel, {Int("level", 0, 255)}},
    {"gray/step", C::kGrayStep, {Int("delta", -255, 255)}},
    {"gray/channels",
     C::kGrayChannels,
     {Flag("red", false), Flag("green", false), Flag("blue", false)},
     1},
    {"gray/auto", C::kGrayAuto, {Flag("auto")}},
    {"lines/type",
     C::kLinesType,
     {CRemoteArgSpec{"type", ERemoteArg::kName, 0, 3, true, false, kLineTypes}}},
    {"lines/pause", C::kLinesPause, {Flag("paused")}},
    {"walk/startpause", C::kWalkStartPause, {}},
    {"walk/prev", C::kWalkPrev, {}},
    {"walk/next", C::kWalkNext, {}},
    {"walk/stop", C::kWalkStop, {}},
    {"patterns/select",
     C::kMorePattern,
     {CRemoteArgSpec{"pattern", ERemoteArg::kPattern, 0, kPatternCount - 1, true, false, {}}}},
    {"patterns/aging", C::kMoreAging, {Flag("running")}},
    {"profiles/load",
     C::kProfileLoad,
     {CRemoteArgSpec{"name", ERemoteArg::kText, 1, 1024, true, false, {}}}},
};

// The catalog index of a pattern the "更多图案" tab shows, -1 for any other
// name: the tab's own rule decides, on a scratch record.
int MorePatternIndex(std::string_view name) {
  const std::optional<int> nPattern = FindPattern(name);
  CPatternSettings scratch;
  return nPattern && SelectMorePattern(scratch, *nPattern) ? *nPattern : -1;
}

// Text of the request quoted in a message: printable ASCII only, at most
// nMax characters, the rest shown as '?'.
std::string Printable(std::string_view text, std::size_t nMax) {
  std::string out;
  for (const char c : text.substr(0, nMax))
    out += c >= 0x20 && c < 0x7F ? c : '?';
  return out;
}

CRemoteError Error(int nStatus, const char* szCode, std::string strMessage) {
  return CRemoteError{nStatus, szCode, std::move(strMessage)};
}

} // namespace

std::span<const CRemoteCommandRow> RemoteCommandRows() noexcept {
  return kCommands;
}

std::span<const char* const> LineTypeNames() noexcept {
  return kLineTypes;
}

std::string CRemoteError::Document() const {
  return "{\"error\":" + JsonQuote(strCode) + ",\"message\":" + JsonQuote(strMessage) + "}";
}

namespace {

const CRemoteCommandRow* FindRow(std::string_view path, CRemoteError& error, ELanguage language) {
  for (const CRemoteCommandRow& row : kCommands)
    if (path == row.szPath)
      return &row;
  error =
      Error(404, "unknown_command", UiFormat(language, "没有命令 %s", Printable(path, 64).c_str()));
  return nullptr;
}

// Whether text is well-formed UTF-8 (what a JSON string reads to; a query
// value may be anything).
bool IsUtf8(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > text.size())
      return false;
    std::uint32_t code = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (d & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

// A value as a message quotes it: a string in quotes (cut after 48 bytes,
// on a character's start), a number as it was written, else its type.
std::string Quoted(const CJsonMember& member, ELanguage language) {
  switch (member.kind) {
  case CJsonMember::EKind::kString:
  case CJsonMember::EKind::kText: {
    if (!IsUtf8(member.strText))
      return "\"" + Printable(member.strText, 48) + "\"";
    std::size_t nCut = member.strText.size();
    if (nCut > 48) {
      nCut = 48;
      while (nCut > 0 && (static_cast<unsigned char>(member.strText[nCut]) & 0xC0) == 0x80)
        --nCut;
    }
    return JsonQuote(std::string_view(member.strText).substr(0, nCut)) +
           (nCut < member.strText.size() ? "..." : "");
  }
  case CJsonMember::EKind::kNumber:
    return Printable(member.strText, 32);
  default:
    return UiText(JsonKindName(member.kind), language);
  }
}

// szTakes is the type's name in Chinese, a text of the table.
CRemoteError BadType(const CRemoteArgSpec& arg, const char* szTakes, const CJsonMember& member,
                     ELanguage language) {
  return Error(400, "bad_type",
               UiFormat(language, "%s 应为%s，而不是 %s", arg.szName, UiText(szTakes, language),
                        Quoted(member, language).c_str()));
}

// A query value as a number: an integer, or a number in JSON's form whose
// value is whole ("1e2", "100.0"). False for any other text.
bool QueryNumber(const CJsonMember& member, CJsonMember& number) {
  std::vector<CJsonMember> read;
  // The value read by the JSON reader itself, so that a query takes the
  // numbers a body takes, no more.
  const std::string strDocument = "{\"v\":" + member.strText + "}";
  const std::string_view text = member.strText;
  if (text.empty() || text.size() > 64 || text.find_first_of(" \t\r\n") != std::string_view::npos ||
      ReadFlatJsonObject(strDocument, read) != EJsonError::kNone || read.size() != 1 ||
      read[0].kind != CJsonMember::EKind::kNumber)
    return false;
  number = read[0];
  return true;
}

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// A query component with its %XX escapes and '+' (a space) decoded; false
// for a '%' that two hex digits do not follow.
bool DecodeQuery(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      const bool bRoom = i + 2 < text.size();
      const int nHigh = bRoom ? HexDigit(text[i + 1]) : -1;
      const int nLow = bRoom ? HexDigit(text[i + 2]) : -1;
      if (nHigh < 0 || nLow < 0)
        return false;
      out += static_cast<char>(nHigh * 16 + nLow);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return true;
}

} // namespace

bool ParseRemoteCommandMembers(std::string_view path, std::span<const CJsonMember> members,
                               int nTabCount, CRemoteCommand& command, CRemoteError& error,
                               ELanguage language) {
  const CRemoteCommandRow* pRow = FindRow(path, error, language);
  if (pRow == nullptr)
    return false;
  CRemoteCommand result;
  result.id = pRow->id;
  for (const CJsonMember& given : members) {
    std::size_t nArg = 0;
    while (nArg < kMaxRemoteArgs &&
           !(pRow->args[nArg].szName != nullptr && given.strName == pRow->args[nArg].szName))
      ++nArg;
    if (nArg == kMaxRemoteArgs) {
      error = Error(400, "unknown_member",
                    UiFormat(language, "命令 %s 没有参数 %s", pRow->szPath,
                             Printable(given.strName, 32).c_str()));
      return false;
    }
    const CRemoteArgSpec& arg = pRow->args[nArg];
    // A query value takes the type its argument asks for.
    CJsonMember member = given;
    if (given.kind == CJsonMember::EKind::kText) {
      if (arg.kind == ERemoteArg::kInteger) {
        if (!QueryNumber(given, member)) {
          error = BadType(arg, "整数", given, language);
          return false;
        }
      } else if (arg.kind == ERemoteArg::kBool) {
        const bool bTrue = given.strText == "true" || given.strText == "1";
        if (!bTrue && given.strText != "false" && given.strText != "0") {
          error = BadType(arg, "true 或 false", given, language);
          return false;
        }
        member.kind = CJsonMember::EKind::kBool;
        member.nInteger = bTrue ? 1 : 0;
      } else {
        member.kind = CJsonMember::EKind::kString;
      }
    }
    int nValue = 0;
    switch (arg.kind) {
    case ERemoteArg::kInteger: {
      if (member.kind != CJsonMember::EKind::kNumber || !member.bWhole) {
        error = BadType(arg, "整数", member, language);
        return false;
      }
      const int nHigh = arg.bTabIndex ? nTabCount - 1 : arg.nHigh;
      if (member.nInteger < arg.nLow || member.nInteger > nHigh) {
        error = Error(422, "out_of_range",
                      UiFormat(language, "%s 应在 %d..%d 之间，而不是 %s", arg.szName, arg.nLow,
                               nHigh, Quoted(member, language).c_str()));
        return false;
      }
      nValue = static_cast<int>(member.nInteger);
      break;
    }
    case ERemoteArg::kBool:
      // 0 and 1 stand for false and true, as in the INI file.
      if (member.kind == CJsonMember::EKind::kBool) {
        nValue = static_cast<int>(member.nInteger);
      } else if (member.kind == CJsonMember::EKind::kNumber && member.bWhole &&
                 (member.nInteger == 0 || member.nInteger == 1)) {
        nValue = static_cast<int>(member.nInteger);
      } else {
        error = BadType(arg, "true 或 false", member, language);
        return false;
      }
      break;
    case ERemoteArg::kName: {
      if (member.kind != CJsonMember::EKind::kString) {
        error = BadType(arg, "字符串", member, language);
        return false;
      }
      int nFound = -1;
      for (std::size_t i = 0; i < arg.names.size(); ++i)
        if (member.strText == arg.names[i])
          nFound = static_cast<int>(i);
      if (nFound < 0) {
        std::string strChoices;
        for (const char* szName : arg.names)
          strChoices += (strChoices.empty() ? "" : ", ") + std::string(szName);
        error = Error(422, "out_of_range",
                      UiFormat(language, "%s 应为 %s 之一，而不是 %s", arg.szName,
                               strChoices.c_str(), Quoted(member, language).c_str()));
        return false;
      }
      nValue = nFound;
      break;
    }
    case ERemoteArg::kPattern: {
      if (member.kind != CJsonMember::EKind::kString) {
        error = BadType(arg, "字符串", member, language);
        return false;
      }
      nValue = MorePatternIndex(member.strText);
      if (nValue < 0) {
        error = Error(422, "out_of_range",
                      UiFormat(language,
                               "%s 应为“更多图案”页的图案名（见状态的 more.choices），而不是 %s",
                               arg.szName, Quoted(member, language).c_str()));
        return false;
      }
      break;
    }
    case ERemoteArg::kText:
      if (member.kind != CJsonMember::EKind::kString) {
        error = BadType(arg, "字符串", member, language);
        return false;
      }
      if (member.strText.size() < static_cast<std::size_t>(arg.nLow) ||
          member.strText.size() > static_cast<std::size_t>(arg.nHigh)) {
        error =
            Error(422, "out_of_range",
                  UiFormat(language, "%s 的长度应为 %d..%d 字节", arg.szName, arg.nLow, arg.nHigh));
        return false;
      }
      result.strText = member.strText;
      break;
    case ERemoteArg::kNone:
      break;
    }
    result.bPresent[nArg] = true;
    result.nValue[nArg] = nValue;
  }

  int nOptionalGiven = 0;
  bool bHasOptional = false;
  for (std::size_t i = 0; i < kMaxRemoteArgs; ++i) {
    const CRemoteArgSpec& arg = pRow->args[i];
    if (arg.szName == nullptr)
      continue;
    if (arg.bRequired && !result.bPresent[i]) {
      error = Error(400, "missing_member", UiFormat(language, "缺少参数 %s", arg.szName));
      return false;
    }
    if (!arg.bRequired) {
      bHasOptional = true;
      nOptionalGiven += result.bPresent[i] ? 1 : 0;
    }
  }
  if (bHasOptional && nOptionalGiven < pRow->nMinPresent) {
    error = Error(400, "missing_member", UiText("至少要给出一个参数", language));
    return false;
  }
  command = result;
  return true;
}

bool ParseRemoteCommand(std::string_view path, std::string_view body, int nTabCount,
                        CRemoteCommand& command, CRemoteError& error, ELanguage language) {
  const CRemoteCommandRow* pRow = FindRow(path, error, language);
  if (pRow == nullptr)
    return false;
  // A command without members may come with no body at all, as some show
  // controllers send it: that is "{}". A command that needs members still
  // finds no JSON there.
  bool bTakesMembers = false;
  for (const CRemoteArgSpec& arg : pRow->args)
    bTakesMembers = bTakesMembers || arg.szName != nullptr;
  std::vector<CJsonMember> members;
  if (body.empty() && !bTakesMembers)
    body = "{}";
  std::size_t nPosition = 0;
  if (const EJsonError e = ReadFlatJsonObject(body, members, &nPosition); e != EJsonError::kNone) {
    std::string strMessage = UiText(JsonErrorText(e), language);
    if (e == EJsonError::kSyntax)
      strMessage = body.empty() ? UiFormat(language, "%s（正文为空）", strMessage.c_str())
                                : UiFormat(language, "%s（第 %s 字节处）", strMessage.c_str(),
                                           std::to_string(nPosition).c_str());
    error = Error(400, "bad_json", strMessage);
    return false;
  }
  return ParseRemoteCommandMembers(path, members, nTabCount, command, error, language);
}

bool ReadRemoteQueryMembers(std::string_view target, std::vector<CJsonMember>& members,
                            CRemoteError& error, ELanguage language) {
  members.clear();
  const std::size_t nQuery = target.find('?');
  if (nQuery == std::string_view::npos)
    return true;
  std::string_view query = target.substr(nQuery + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const std::size_t nAmp = query.find('&');
    const std::string_view pair = query.substr(0, nAmp);
    query = nAmp == std::string_view::npos ? std::string_view() : query.substr(nAmp + 1);
    if (pair.empty())
      continue;
    const std::size_t nEq = pair.find('=');
    CJsonMember member;
    member.kind = CJsonMember::EKind::kText;
    if (!DecodeQuery(pair.substr(0, nEq), member.strName) ||
        !DecodeQuery(nEq == std::string_view::npos ? std::string_view() : pair.substr(nEq + 1),
                     member.strText)) {
      error = Error(400, "bad_query", UiText("查询串中的百分号后面不是两位十六进制数字", language));
      return false;
    }
    if (member.strName == "token")
      continue; // the access token, not a member
    for (const CJsonMember& other : members)
      if (other.strName == member.strName) {
        error =
            Error(400, "bad_query",
                  UiFormat(language, "参数 %s 出现了两次", Printable(member.strName, 32).c_str()));
        return false;
      }
    if (members.size() == kMaxJsonMembers) {
      error = Error(400, "bad_query", UiText("参数太多", language));
      return false;
    }
    members.push_back(std::move(member));
  }
  return true;
}

} // namespace gb
