// Any bytes as a remote request: the path after /api/v1/ up to the first
// newline, the body after it (and the same bytes as a query string, read
// as query members). Reading must not crash; an accepted command
// holds only values inside its arguments' ranges and every required one;
// a refusal is a 4xx status with an error document that is itself one
// well-formed JSON object. The same bytes through the whole request road
// with a wrong token are always refused with 401, whatever the body says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/remote/flat_json.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_command.h"
#include "fuzz_check.h"

namespace {
constexpr int kTabCount = 6;
const std::string kToken = "00112233445566778899aabbccddeeff";
const std::vector<std::string> kHosts = {"localhost", "127.0.0.1"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string_view input(reinterpret_cast<const char*>(pData), nSize);
  const std::size_t nBreak = input.find('\n');
  const std::string_view path = input.substr(0, nBreak);
  const std::string_view body =
      nBreak == std::string_view::npos ? std::string_view() : input.substr(nBreak + 1);

  std::vector<gb::CJsonMember> members;
  static_cast<void>(gb::ReadFlatJsonObject(body, members));
  GB_FUZZ_CHECK(members.size() <= gb::kMaxJsonMembers);

  auto check = [&](bool bOk, const gb::CRemoteCommand& command, const gb::CRemoteError& error) {
    if (bOk) {
      const gb::CRemoteCommandRow* pRow = nullptr;
      for (const gb::CRemoteCommandRow& row : gb::RemoteCommandRows())
        if (row.id == command.id)
          pRow = &row;
      GB_FUZZ_CHECK(pRow != nullptr && path == pRow->szPath);
      for (std::size_t i = 0; i < gb::kMaxRemoteArgs; ++i) {
        const gb::CRemoteArgSpec& arg = pRow->args[i];
        if (arg.szName == nullptr) {
          GB_FUZZ_CHECK(!command.bPresent[i]);
          continue;
        }
        GB_FUZZ_CHECK(command.bPresent[i] || !arg.bRequired);
        if (!command.bPresent[i])
          continue;
        const int nHigh = arg.bTabIndex ? kTabCount - 1 : arg.nHigh;
        GB_FUZZ_CHECK(command.nValue[i] >= arg.nLow && command.nValue[i] <= nHigh);
      }
    } else {
      GB_FUZZ_CHECK(error.nStatus >= 400 && error.nStatus < 500);
      GB_FUZZ_CHECK(gb::ReadFlatJsonObject(error.Document(), members) == gb::EJsonError::kNone);
      GB_FUZZ_CHECK(members.size() == 2);
    }
  };
  gb::CRemoteCommand command;
  gb::CRemoteError error;
  check(gb::ParseRemoteCommand(path, body, kTabCount, command, error), command, error);
  std::vector<gb::CJsonMember> query;
  const std::string strQueryTarget = "/api/v1/x?" + std::string(body);
  if (gb::ReadRemoteQueryMembers(strQueryTarget, query, error)) {
    GB_FUZZ_CHECK(query.size() <= gb::kMaxJsonMembers);
    gb::CRemoteCommand fromQuery;
    check(gb::ParseRemoteCommandMembers(path, query, kTabCount, fromQuery, error), fromQuery,
          error);
  }

  const std::string strTarget = "/api/v1/" + std::string(path) + "?token=" + kToken.substr(1);
  const gb::CRemoteRequest request{"POST", strTarget, "localhost", "", "", body, false};
  const gb::CRemoteAccess access{kToken, kHosts};
  const gb::CRemoteRouted routed = gb::RouteRemoteRequest(request, access, kTabCount);
  GB_FUZZ_CHECK(routed.route == gb::ERemoteRoute::kError && routed.error.nStatus == 401);
  return 0;
}
