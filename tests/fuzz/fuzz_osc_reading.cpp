// Any bytes as one OSC datagram. Reading must not crash and stays inside
// its bounds: every message read has an address that starts with '/', at
// most kMaxOscArgs arguments, and a packet carries at most kMaxOscMessages;
// a refused packet yields none. Each message read goes through the OSC
// road with the token and with another one: a message that does not carry
// the token as its first argument is dropped with no reply, an accepted command holds only values
// in its arguments' ranges, and a written reply reads back as one message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/remote/osc_message.h"
#include "net/osc_reading.h"
#include "core/remote/osc_route.h"
#include "fuzz_check.h"

namespace {
constexpr int kTabCount = 6;
const std::string kToken = "00112233445566778899aabbccddeeff";
const std::string kWrong = "00112233445566778899aabbccddeefe";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  std::vector<gb::COscMessage> messages;
  const gb::EOscRead e = gb::ReadOscPacket(std::span(pData, nSize), messages);
  GB_FUZZ_CHECK(e == gb::EOscRead::kOk || messages.empty());
  GB_FUZZ_CHECK(messages.size() <= gb::kMaxOscMessages);
  for (const gb::COscMessage& message : messages) {
    GB_FUZZ_CHECK(!message.strAddress.empty() && message.strAddress[0] == '/');
    GB_FUZZ_CHECK(message.args.size() <= gb::kMaxOscArgs);

    // Only a message whose first argument is that very token gets past it.
    const auto bCarries = [&](const std::string& token) {
      return !message.args.empty() && message.args[0].cType == 's' &&
             message.args[0].strText == token;
    };
    GB_FUZZ_CHECK(gb::RouteOscMessage(message, kWrong, kTabCount, gb::ELanguage::kEnglish).route ==
                      gb::EOscRoute::kDrop ||
                  bCarries(kWrong));
    const gb::COscRouted routed =
        gb::RouteOscMessage(message, kToken, kTabCount, gb::ELanguage::kChinese);
    GB_FUZZ_CHECK(routed.route == gb::EOscRoute::kDrop || bCarries(kToken));
    if (routed.route == gb::EOscRoute::kCommand) {
      const gb::CRemoteCommandRow* pRow = nullptr;
      for (const gb::CRemoteCommandRow& row : gb::RemoteCommandRows())
        if (row.id == routed.command.id)
          pRow = &row;
      GB_FUZZ_CHECK(pRow != nullptr);
      for (std::size_t i = 0; i < gb::kMaxRemoteArgs; ++i) {
        const gb::CRemoteArgSpec& arg = pRow->args[i];
        if (!routed.command.bPresent[i])
          continue;
        const int nHigh = arg.bTabIndex ? kTabCount - 1 : arg.nHigh;
        GB_FUZZ_CHECK(routed.command.nValue[i] >= arg.nLow && routed.command.nValue[i] <= nHigh);
      }
    }
    if (routed.route == gb::EOscRoute::kRefused) {
      const std::string reply = gb::OscErrorReply(routed.error);
      std::vector<gb::COscMessage> back;
      GB_FUZZ_CHECK(
          gb::ReadOscPacket(
              std::span(reinterpret_cast<const unsigned char*>(reply.data()), reply.size()),
              back) == gb::EOscRead::kOk);
      GB_FUZZ_CHECK(back.size() == 1 && back[0].strAddress == gb::kOscErrorAddress);
    }
  }
  return 0;
}
