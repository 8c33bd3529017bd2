#include "core/remote/remote_access.h"

#include <vector>

#include "core/remote/remote_token.h"
#include "core/ui/ui_text.h"

namespace gb {

namespace {

constexpr std::string_view kApiPrefix = "/api/v1/";

[[nodiscard]] char Lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  return true;
}

// szMessage is the message in Chinese, a text of the table.
CRemoteRouted Refuse(int nStatus, const char* szCode, const char* szMessage, ELanguage language) {
  CRemoteRouted routed;
  routed.error = CRemoteError{nStatus, szCode, UiText(szMessage, language)};
  return routed;
}

// The token the request carries: "Authorization: Bearer <t>" first, else
// the query parameter "token".
[[nodiscard]] std::string_view TokenOf(const CRemoteRequest& request) noexcept {
  constexpr std::string_view kBearer = "Bearer ";
  if (request.authorization.size() > kBearer.size() &&
      EqualNoCase(request.authorization.substr(0, kBearer.size()), kBearer))
    return request.authorization.substr(kBearer.size());
  return QueryParameter(request.target, "token");
}

} // namespace

std::string_view HostOfOrigin(std::string_view origin) noexcept {
  const std::size_t nScheme = origin.find("://");
  return nScheme == std::string_view::npos ? std::string_view() : origin.substr(nScheme + 3);
}

std::string_view HostOfHeader(std::string_view host) noexcept {
  if (!host.empty() && host.front() == '[') {
    const std::size_t nEnd = host.find(']');
    if (nEnd == std::string_view::npos)
      return {};
    const std::string_view rest = host.substr(nEnd + 1);
    if (!rest.empty() && rest.front() != ':')
      return {};
    return host.substr(1, nEnd - 1);
  }
  const std::size_t nColon = host.find(':');
  if (nColon != std::string_view::npos && host.find(':', nColon + 1) != std::string_view::npos)
    return {}; // an IPv6 address without brackets is not a valid Host
  std::string_view name = host.substr(0, nColon);
  // "name." and "name" are the same host.
  if (!name.empty() && name.back() == '.')
    name.remove_suffix(1);
  return name;
}

bool IsOwnHost(std::string_view host, std::span<const std::string> hosts) noexcept {
  const std::string_view name = HostOfHeader(host);
  if (name.empty())
    return false;
  for (const std::string& own : hosts)
    if (!own.empty() && EqualNoCase(name, own))
      return true;
  return false;
}

std::string_view QueryParameter(std::string_view target, std::string_view name) noexcept {
  const std::size_t nQuery = target.find('?');
  if (nQuery == std::string_view::npos)
    return {};
  std::string_view query = target.substr(nQuery + 1);
  if (const std::size_t nHash = query.find('#'); nHash != std::string_view::npos)
    query = query.substr(0, nHash);
  while (!query.empty()) {
    const std::size_t nAmp = query.find('&');
    const std::string_view pair = query.substr(0, nAmp);
    const std::size_t nEq = pair.find('=');
    if (pair.substr(0, nEq) == name)
      return nEq == std::string_view::npos ? std::string_view() : pair.substr(nEq + 1);
    if (nAmp == std::string_view::npos)
      break;
    query.remove_prefix(nAmp + 1);
  }
  return {};
}

std::string RedactToken(std::string_view target) {
  const std::size_t nQuery = target.find('?');
  if (nQuery == std::string_view::npos)
    return std::string(target);
  std::string out(target.substr(0, nQuery + 1));
  std::string_view query = target.substr(nQuery + 1);
  bool bFirst = true;
  while (true) {
    const std::size_t nAmp = query.find('&');
    const std::string_view pair = query.substr(0, nAmp);
    if (!bFirst)
      out += '&';
    bFirst = false;
    const std::size_t nEq = pair.find('=');
    if (pair.substr(0, nEq) == "token")
      out += "token=***";
    else
      out += pair;
    if (nAmp == std::string_view::npos)
      break;
    query.remove_prefix(nAmp + 1);
  }
  return out;
}

std::string_view RemoteAllowedMethods(std::string_view target) noexcept {
  std::string_view path = target.substr(0, target.find('?'));
  if (path == "/" || path == "/index.html")
    return "GET, HEAD, OPTIONS";
  if (path.substr(0, kApiPrefix.size()) != kApiPrefix)
    return {};
  path.remove_prefix(kApiPrefix.size());
  if (path == "state" || path == "profiles")
    return "GET, HEAD, OPTIONS";
  for (const CRemoteCommandRow& row : RemoteCommandRows())
    if (path == row.szPath)
      return "POST, OPTIONS";
  return {};
}

CRemoteRouted RouteRemoteRequest(const CRemoteRequest& request, const CRemoteAccess& access,
                                 int nTabCount) {
  // A request without Host is an HTTP/1.0 one (the reader refuses HTTP/1.1
  // without it, and an empty Host): no browser sends such a request, so the
  // rule against other sites' pages has nothing to check there.
  if (!request.host.empty() && !IsOwnHost(request.host, access.hosts))
    return Refuse(403, "forbidden_host", "Host 头部不是本机", access.language);
  // A page of another site may send a simple request with the user's
  // browser; it carries that site's Origin.
  if (!request.origin.empty() && !IsOwnHost(HostOfOrigin(request.origin), access.hosts))
    return Refuse(403, "forbidden_origin", "拒绝来自其他网站的请求", access.language);
  if (!TokensEqual(TokenOf(request), access.token))
    return Refuse(401, "unauthorized", "需要有效的访问令牌", access.language);

  const std::string_view allowed = RemoteAllowedMethods(request.target);
  std::string_view path = request.target.substr(0, request.target.find('?'));
  const bool bPage = path == "/" || path == "/index.html";
  if (!bPage && path.substr(0, kApiPrefix.size()) != kApiPrefix)
    return Refuse(404, "not_found", "没有这个页面", access.language);
  if (!bPage && allowed.empty())
    return Refuse(404, "unknown_command", "没有这个命令", access.language);
  if (request.method == "OPTIONS")
    return Refuse(204, "", "", access.language); // the answer is its Allow header alone
  // HEAD is GET without the answer's body (the server leaves it out).
  const bool bGet = request.method == "GET" || request.method == "HEAD";
  const bool bPost = request.method == "POST";
  CRemoteRouted routed;
  if (bPage) {
    if (!bGet)
      return Refuse(405, "method_not_allowed", "页面请用 GET 读取", access.language);
    routed.route = ERemoteRoute::kPage;
    return routed;
  }
  path.remove_prefix(kApiPrefix.size());
  if (path == "state") {
    if (!bGet)
      return Refuse(405, "method_not_allowed", "状态请用 GET 读取", access.language);
    routed.route = ERemoteRoute::kState;
    return routed;
  }
  if (path == "profiles") {
    if (!bGet)
      return Refuse(405, "method_not_allowed", "配置方案请用 GET 读取", access.language);
    routed.route = ERemoteRoute::kProfiles;
    return routed;
  }
  if (!bPost)
    return Refuse(405, "method_not_allowed", "命令请用 POST 发送", access.language);
  if (request.bBodyTooLong || request.body.size() > kMaxRemoteBodyBytes)
    return Refuse(413, "body_too_large", "请求正文最多 16 KiB", access.language);
  // The members come in the body, or (for a controller that can only set a
  // URL) in the query string beside the token.
  std::vector<CJsonMember> query;
  if (!ReadRemoteQueryMembers(request.target, query, routed.error, access.language))
    return routed;
  if (!query.empty() && !request.body.empty())
    return Refuse(400, "bad_query", "参数放在正文或查询串中，不能两处都有", access.language);
  const bool bParsed = query.empty()
                           ? ParseRemoteCommand(path, request.body, nTabCount, routed.command,
                                                routed.error, access.language)
                           : ParseRemoteCommandMembers(path, query, nTabCount, routed.command,
                                                       routed.error, access.language);
  if (!bParsed)
    return routed;
  routed.route = ERemoteRoute::kCommand;
  return routed;
}

} // namespace gb
