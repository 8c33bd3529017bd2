#include "core/remote/remote_command.h"

#include <vector>

#include "core/pages/patterns_model.h"
#include "core/remote/flat_json.h"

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

bool ParseRemoteCommand(std::string_view path, std::string_view body, int nTabCount,
                        CRemoteCommand& command, CRemoteError& error) {
  const CRemoteCommandRow* pRow = nullptr;
  for (const CRemoteCommandRow& row : kCommands)
    if (path == row.szPath)
      pRow = &row;
  if (pRow == nullptr) {
    error = Error(404, "unknown_command", "no command " + Printable(path, 64));
    return false;
  }
  // A command without members may come with no body at all, as some show
  // controllers send it: that is "{}". A command that needs members still
  // finds no JSON there.
  bool bTakesMembers = false;
  for (const CRemoteArgSpec& arg : pRow->args)
    bTakesMembers = bTakesMembers || arg.szName != nullptr;
  std::vector<CJsonMember> members;
  if (body.empty() && !bTakesMembers)
    body = "{}";
  if (const EJsonError e = ReadFlatJsonObject(body, members); e != EJsonError::kNone) {
    error = Error(400, "bad_json", JsonErrorText(e));
    return false;
  }

  CRemoteCommand result;
  result.id = pRow->id;
  for (const CJsonMember& member : members) {
    std::size_t nArg = 0;
    while (nArg < kMaxRemoteArgs &&
           !(pRow->args[nArg].szName != nullptr && member.strName == pRow->args[nArg].szName))
      ++nArg;
    if (nArg == kMaxRemoteArgs) {
      error = Error(400, "unknown_member",
                    "command " + std::string(pRow->szPath) + " takes no member " +
                        Printable(member.strName, 32));
      return false;
    }
    const CRemoteArgSpec& arg = pRow->args[nArg];
    const std::string strWhere = std::string(arg.szName);
    int nValue = 0;
    switch (arg.kind) {
    case ERemoteArg::kInteger: {
      if (member.kind != CJsonMember::EKind::kInteger) {
        error = Error(400, "bad_type", strWhere + " must be an integer");
        return false;
      }
      const int nHigh = arg.bTabIndex ? nTabCount - 1 : arg.nHigh;
      if (member.nInteger < arg.nLow || member.nInteger > nHigh) {
        error = Error(422, "out_of_range",
                      strWhere + " must lie in " + std::to_string(arg.nLow) + ".." +
                          std::to_string(nHigh));
        return false;
      }
      nValue = static_cast<int>(member.nInteger);
      break;
    }
    case ERemoteArg::kBool:
      // 0 and 1 stand for false and true, as in the INI file.
      if (member.kind == CJsonMember::EKind::kString ||
          (member.kind == CJsonMember::EKind::kInteger && member.nInteger != 0 &&
           member.nInteger != 1)) {
        error = Error(400, "bad_type", strWhere + " must be true or false");
        return false;
      }
      nValue = static_cast<int>(member.nInteger);
      break;
    case ERemoteArg::kName: {
      int nFound = -1;
      if (member.kind == CJsonMember::EKind::kString)
        for (std::size_t i = 0; i < arg.names.size(); ++i)
          if (member.strText == arg.names[i])
            nFound = static_cast<int>(i);
      if (nFound < 0) {
        std::string strChoices;
        for (const char* szName : arg.names)
          strChoices += (strChoices.empty() ? "" : ", ") + std::string(szName);
        error = Error(422, "out_of_range", strWhere + " must be one of " + strChoices);
        return false;
      }
      nValue = nFound;
      break;
    }
    case ERemoteArg::kPattern: {
      nValue = member.kind == CJsonMember::EKind::kString ? MorePatternIndex(member.strText) : -1;
      if (nValue < 0) {
        error =
            Error(422, "out_of_range",
                  strWhere + " must name a pattern of the more-patterns tab (state: more.choices)");
        return false;
      }
      break;
    }
    case ERemoteArg::kText:
      if (member.kind != CJsonMember::EKind::kString) {
        error = Error(400, "bad_type", strWhere + " must be a string");
        return false;
      }
      if (member.strText.size() < static_cast<std::size_t>(arg.nLow) ||
          member.strText.size() > static_cast<std::size_t>(arg.nHigh)) {
        error = Error(422, "out_of_range",
                      strWhere + " must hold 1.." + std::to_string(arg.nHigh) + " bytes");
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
      error = Error(422, "missing_member", std::string(arg.szName) + " is missing");
      return false;
    }
    if (!arg.bRequired) {
      bHasOptional = true;
      nOptionalGiven += result.bPresent[i] ? 1 : 0;
    }
  }
  if (bHasOptional && nOptionalGiven < pRow->nMinPresent) {
    error = Error(422, "missing_member", "give at least one member");
    return false;
  }
  command = result;
  return true;
}

} // namespace gb
