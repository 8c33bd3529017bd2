// Any bytes as what a client sends the remote control's server, delivered
// in pieces as a socket may (the first byte picks the piece size). The
// reading must not crash and holds no more than its limits whatever it is
// sent; a refusal has one of its statuses; a request read has a method, a
// version it serves and a body within its limit; the same bytes in one
// piece are read the same way; and a request read, with a wrong token, is
// refused by the request's checks whatever it says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/remote/http_reader.h"
#include "core/remote/remote_access.h"
#include "fuzz_check.h"

namespace {

constexpr std::size_t kMostHeld = 2 * gb::kMaxRemoteHeadBytes + gb::kMaxRemoteBodyBytes + 1024;
const std::string kToken = "00112233445566778899aabbccddeeff";
const std::vector<std::string> kHosts = {"localhost", "127.0.0.1"};

struct CResult {
  gb::EHttpRead state = gb::EHttpRead::kReading;
  int nStatus = 0;
  std::size_t nTaken = 0;
  gb::CHttpRequestParts request;
};

CResult ReadInPieces(std::string_view bytes, std::size_t nPiece) {
  gb::CHttpRequestReader reader;
  CResult result;
  while (result.nTaken < bytes.size() && reader.State() == gb::EHttpRead::kReading) {
    const std::string_view piece = bytes.substr(result.nTaken, nPiece);
    const std::size_t nTaken = reader.Feed(piece);
    GB_FUZZ_CHECK(nTaken <= piece.size());
    GB_FUZZ_CHECK(nTaken == piece.size() || reader.State() != gb::EHttpRead::kReading);
    GB_FUZZ_CHECK(reader.HeldBytes() <= kMostHeld);
    result.nTaken += nTaken;
  }
  // Nothing is taken once the reading is over.
  if (reader.State() != gb::EHttpRead::kReading)
    GB_FUZZ_CHECK(reader.Feed("GET / HTTP/1.1\r\n\r\n") == 0);
  result.state = reader.State();
  result.nStatus = reader.RefusalStatus();
  result.request = reader.Request();
  return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize == 0)
    return 0;
  const std::size_t nPiece = pData[0] == 0 ? std::string_view::npos : pData[0];
  const std::string_view bytes(reinterpret_cast<const char*>(pData) + 1, nSize - 1);

  const CResult pieces = ReadInPieces(bytes, nPiece);
  const CResult whole = ReadInPieces(bytes, std::string_view::npos);
  GB_FUZZ_CHECK(pieces.state == whole.state);
  GB_FUZZ_CHECK(pieces.nStatus == whole.nStatus);
  // Where a refused reading, or one whose body went over its limit, stopped
  // does not matter (the connection is answered and closed); a request read
  // ends at the same byte.
  GB_FUZZ_CHECK(pieces.state == gb::EHttpRead::kRefused || pieces.request.bBodyTooLong ||
                pieces.nTaken == whole.nTaken);

  switch (pieces.state) {
  case gb::EHttpRead::kReading:
    GB_FUZZ_CHECK(pieces.nTaken == bytes.size());
    break;
  case gb::EHttpRead::kRefused:
    GB_FUZZ_CHECK(pieces.nStatus == 400 || pieces.nStatus == 431 || pieces.nStatus == 501 ||
                  pieces.nStatus == 505);
    break;
  case gb::EHttpRead::kComplete: {
    const gb::CHttpRequestParts& r = pieces.request;
    GB_FUZZ_CHECK(r.strMethod == whole.request.strMethod);
    GB_FUZZ_CHECK(r.strTarget == whole.request.strTarget);
    GB_FUZZ_CHECK(r.strHost == whole.request.strHost);
    GB_FUZZ_CHECK(r.strBody == whole.request.strBody);
    GB_FUZZ_CHECK(r.bBodyTooLong == whole.request.bBodyTooLong);
    GB_FUZZ_CHECK(!r.strMethod.empty() && !r.strTarget.empty());
    GB_FUZZ_CHECK(r.nVersion == 10 || r.nVersion == 11);
    GB_FUZZ_CHECK(r.strBody.size() <= gb::kMaxRemoteBodyBytes);
    GB_FUZZ_CHECK(!r.bBodyTooLong || r.strBody.empty());
    GB_FUZZ_CHECK(r.strMethod.size() + r.strTarget.size() + r.strHost.size() <=
                  gb::kMaxRemoteHeadBytes);
    // The request's checks: a wrong token is refused whatever else it says.
    const std::string strBearer = "Bearer " + kToken.substr(1) + "0";
    const gb::CRemoteRequest request{r.strMethod, r.strTarget, r.strHost,     r.strOrigin,
                                     strBearer,   r.strBody,   r.bBodyTooLong};
    const gb::CRemoteRouted routed =
        gb::RouteRemoteRequest(request, gb::CRemoteAccess{kToken, kHosts}, 6);
    GB_FUZZ_CHECK(routed.route == gb::ERemoteRoute::kError);
    GB_FUZZ_CHECK(routed.error.nStatus == 401 || routed.error.nStatus == 403);
    break;
  }
  }
  return 0;
}
