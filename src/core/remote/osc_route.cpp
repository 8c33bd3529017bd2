#include "core/remote/osc_route.h"

#include <algorithm>

#include <cmath>

#include "core/remote/flat_json.h"
#include "core/remote/remote_limits.h"
#include "core/remote/remote_token.h"

namespace gb {

namespace {

CRemoteError TypeError(const CRemoteArgSpec& spec, const char* szWants) {
  return CRemoteError{400, "bad_type", std::string(spec.szName) + " must be " + szWants};
}

} // namespace

bool OscArgsToBody(const CRemoteCommandRow& row, const COscMessage& message, std::string& body,
                   CRemoteError& error) {
  std::size_t nMembers = 0;
  while (nMembers < kMaxRemoteArgs && row.args[nMembers].szName != nullptr)
    ++nMembers;
  if (message.args.size() > nMembers + 1) {
    error = CRemoteError{400, "unknown_member",
                         "command " + std::string(row.szPath) + " takes " +
                             std::to_string(nMembers) + " argument(s) after the token"};
    return false;
  }
  body = "{";
  for (std::size_t i = 1; i < message.args.size(); ++i) {
    const COscArg& arg = message.args[i];
    const CRemoteArgSpec& spec = row.args[i - 1];
    if (arg.cType == 'N' && !spec.bRequired)
      continue;
    std::string strValue;
    switch (spec.kind) {
    case ERemoteArg::kInteger:
      if (arg.cType == 'i' || arg.cType == 'h') {
        strValue = std::to_string(arg.nInteger);
      } else if ((arg.cType == 'f' || arg.cType == 'd') && std::isfinite(arg.fNumber) &&
                 std::trunc(arg.fNumber) == arg.fNumber && std::fabs(arg.fNumber) < 1e9) {
        strValue = std::to_string(static_cast<long long>(arg.fNumber));
      } else {
        error = TypeError(spec, "an integer ('i', or 'f' with a whole value)");
        return false;
      }
      break;
    case ERemoteArg::kBool:
      if (arg.cType == 'T' || arg.cType == 'F') {
        strValue = arg.cType == 'T' ? "true" : "false";
      } else if (arg.cType == 'i' && (arg.nInteger == 0 || arg.nInteger == 1)) {
        strValue = arg.nInteger == 1 ? "true" : "false";
      } else {
        error = TypeError(spec, "true or false ('T'/'F', or 'i' 0/1)");
        return false;
      }
      break;
    case ERemoteArg::kName:
    case ERemoteArg::kPattern:
    case ERemoteArg::kText:
      if (arg.cType != 's') {
        error = TypeError(spec, "a name ('s')");
        return false;
      }
      strValue = JsonQuote(arg.strText);
      break;
    case ERemoteArg::kNone:
      break;
    }
    if (body.size() > 1)
      body += ',';
    body += JsonQuote(spec.szName) + ':' + strValue;
  }
  body += '}';
  return true;
}

COscRouted RouteOscMessage(const COscMessage& message, std::string_view token, int nTabCount,
                           ELanguage language) {
  COscRouted routed;
  const std::string_view address = message.strAddress;
  if (address.substr(0, kOscAddressPrefix.size()) != kOscAddressPrefix)
    return routed;
  if (message.args.empty() || message.args[0].cType != 's' || token.empty() ||
      !TokensEqual(message.args[0].strText, token))
    return routed;
  if (address == kOscStateAddress) {
    // The state takes no members; anything after the token is refused as a
    // command's extra member would be.
    if (message.args.size() > 1) {
      routed.route = EOscRoute::kRefused;
      routed.error = CRemoteError{400, "unknown_member", "state takes nothing after the token"};
      return routed;
    }
    routed.route = EOscRoute::kState;
    return routed;
  }
  const std::string_view path = address.substr(kOscAddressPrefix.size());
  const CRemoteCommandRow* pRow = nullptr;
  for (const CRemoteCommandRow& row : RemoteCommandRows())
    if (path == row.szPath)
      pRow = &row;
  if (pRow == nullptr)
    return routed;
  std::string strBody;
  if (!OscArgsToBody(*pRow, message, strBody, routed.error)) {
    routed.route = EOscRoute::kRefused;
    return routed;
  }
  routed.route =
      ParseRemoteCommand(path, strBody, nTabCount, routed.command, routed.error, language)
          ? EOscRoute::kCommand
          : EOscRoute::kRefused;
  return routed;
}

std::string OscStateReply(std::string_view stateDocument) {
  COscMessage reply{std::string(kOscStateAddress), {}};
  COscArg text;
  text.cType = 's';
  text.strText = stateDocument;
  reply.args.push_back(std::move(text));
  return WriteOscMessage(reply);
}

std::string OscErrorReply(const CRemoteError& error) {
  COscMessage reply{std::string(kOscErrorAddress), {}};
  COscArg code;
  code.cType = 's';
  code.strText = error.strCode;
  COscArg text = code;
  // A refusal quotes the value refused, which may be as long as a packet:
  // the message is cut (on a character's boundary) to the longest string
  // an OSC reader of ours takes, so that the reply reads back.
  std::size_t nCut = std::min(error.strMessage.size(), kMaxOscStringBytes);
  while (nCut < error.strMessage.size() &&
         (static_cast<unsigned char>(error.strMessage[nCut]) & 0xC0u) == 0x80u)
    --nCut;
  text.strText = error.strMessage.substr(0, nCut);
  reply.args.push_back(std::move(code));
  reply.args.push_back(std::move(text));
  return WriteOscMessage(reply);
}

void RouteOscPacket(EOscRead read, const std::vector<COscMessage>& messages, std::string_view token,
                    int nTabCount, ELanguage language, COscCounts& counts,
                    const std::function<bool(const CRemoteRouted&)>& push,
                    const std::function<void(std::string)>& reply) {
  if (read != EOscRead::kOk) {
    ++counts.nDropped;
    return;
  }
  for (const COscMessage& message : messages) {
    const COscRouted routed = RouteOscMessage(message, token, nTabCount, language);
    switch (routed.route) {
    case EOscRoute::kDrop:
      ++counts.nDropped;
      break;
    case EOscRoute::kRefused:
      ++counts.nTaken;
      reply(OscErrorReply(routed.error));
      break;
    case EOscRoute::kState:
    case EOscRoute::kCommand: {
      ++counts.nTaken;
      CRemoteRouted job;
      job.route = routed.route == EOscRoute::kState ? ERemoteRoute::kState : ERemoteRoute::kCommand;
      job.command = routed.command;
      if (!push(job))
        reply(OscErrorReply(RemoteBusyError(language)));
      break;
    }
    }
  }
}

std::string OscStatusLine(bool bEnabled, int nPort, std::string_view why, const COscCounts& counts,
                          ELanguage language) {
  if (!bEnabled)
    return UiText("OSC：未启用（INI 文件 [Osc] 段 Enabled=1 启用）", language);
  if (!why.empty())
    return UiFormat(language, "OSC：UDP 端口 %d 无法使用（%s）", nPort, std::string(why).c_str());
  return UiFormat(language, "OSC：UDP 端口 %d，已执行 %lu 条，已丢弃 %lu 条", nPort, counts.nTaken,
                  counts.nDropped);
}

std::string OscExampleLine(std::string_view token, ELanguage language) {
  if (token.empty())
    return UiText("OSC 示例：/glowbench/gray/level，参数 s 令牌、i 128", language);
  return UiFormat(language, "OSC 示例：/glowbench/gray/level，参数 s %s、i 128",
                  std::string(token).c_str());
}

} // namespace gb
