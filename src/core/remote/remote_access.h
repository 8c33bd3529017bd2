#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/remote/remote_command.h"

namespace gb {

// Largest request body taken; a longer one is refused unread.
inline constexpr std::size_t kMaxRemoteBodyBytes = std::size_t{16} * 1024;

// What the HTTP layer hands over of one request.
struct CRemoteRequest {
  std::string_view method;        // "GET", "POST", ...
  std::string_view target;        // path and query, as sent
  std::string_view host;          // the Host header ("" when absent)
  std::string_view origin;        // the Origin header ("" when absent)
  std::string_view authorization; // the Authorization header ("" when absent)
  std::string_view body;
  bool bBodyTooLong = false; // the announced or read body exceeds kMaxRemoteBodyBytes
};

// Who may ask: the token, and the names and addresses of this machine under
// which it may be addressed (the Host header's host must be one of them, in
// any letter case; IPv6 addresses without brackets).
// language is the one the refusals' messages are written in: the panel's.
struct CRemoteAccess {
  std::string_view token;
  std::span<const std::string> hosts;
  ELanguage language = ELanguage::kEnglish;
};

enum class ERemoteRoute {
  kError,    // answer with error
  kPage,     // the phone page (GET /)
  kState,    // the state document (GET /api/v1/state)
  kCommand,  // run command, then answer with the state document
  kProfiles, // the saved wall profiles' names (GET /api/v1/profiles)
};

struct CRemoteRouted {
  ERemoteRoute route = ERemoteRoute::kError;
  CRemoteCommand command;
  CRemoteError error;
};

// The decision on one request, in this order: a Host (or Origin) that is not
// this machine's 403 (a request without Host, only HTTP/1.0 has one, passes
// that rule; the Origin rule still holds); a missing or wrong token 401; a
// path that is not ours 404; OPTIONS answered 204 (with the Allow header of
// RemoteAllowedMethods, which the server adds); a method the path does not
// take 405 (HEAD is GET); then the members: in the body (413 when too long),
// or in the query string when the body is empty (never both), and the
// command's own checks. Nothing of the request is kept.
[[nodiscard]] CRemoteRouted RouteRemoteRequest(const CRemoteRequest& request,
                                               const CRemoteAccess& access, int nTabCount);

// The methods a target's path takes, as an Allow header lists them ("" for
// a path that is not ours).
[[nodiscard]] std::string_view RemoteAllowedMethods(std::string_view target) noexcept;

// The host part of a Host header value ("name:port", "[v6]:port", "name").
[[nodiscard]] std::string_view HostOfHeader(std::string_view host) noexcept;
// The Host part of an Origin value "scheme://host[:port]" ("" when it has none).
[[nodiscard]] std::string_view HostOfOrigin(std::string_view origin) noexcept;
// Whether the Host header value names one of hosts.
[[nodiscard]] bool IsOwnHost(std::string_view host, std::span<const std::string> hosts) noexcept;

// The value of the query parameter name in target ("" when absent).
[[nodiscard]] std::string_view QueryParameter(std::string_view target,
                                              std::string_view name) noexcept;

// target with the value of every "token" query parameter replaced by "***":
// the form in which an address may be shown or logged.
[[nodiscard]] std::string RedactToken(std::string_view target);

} // namespace gb
