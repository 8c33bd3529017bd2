/*
 * Checks the parts of the remote control that work without a socket: the request reader, the
 * choice of a connection slot, the bounded job queue and the list of own host names. Most reader
 * tests go through the Read helper, which feeds a new reader piece by piece and returns what it
 * ended with. One reader serves one request, so the test of pipelined requests replaces it after
 * each complete one. The host list gets its addresses and its time from lambdas, so nothing here
 * waits for a clock or a network.
 */
#include "core/remote/http_reader.h"
#include "core/remote/remote_access.h"
#include "core/remote/remote_hosts.h"
#include "core/remote/remote_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gb {
namespace {

// What a reader ended with. nMostHeld is the largest HeldBytes seen after a call of Feed, so a
// peak within one call does not show.
struct CRead {
  EHttpRead state = EHttpRead::kReading;
  int nStatus = 0;
  CHttpRequestParts request;
  std::size_t nTaken = 0;
  std::size_t nMostHeld = 0;
};

// Feeds bytes in pieces of nPiece bytes (0: all at once), as a socket may
// deliver them, until the reader stops taking them.
CRead Read(std::string_view bytes, std::size_t nPiece = 0) {
  CHttpRequestReader reader;
  CRead result;
  // Ends when the bytes run out, which leaves kReading, or when the reader completes or refuses.
  // It relies on Feed taking at least one byte while it goes on reading.
  while (result.nTaken < bytes.size() && reader.State() == EHttpRead::kReading) {
    const std::string_view piece =
        bytes.substr(result.nTaken, nPiece == 0 ? std::string_view::npos : nPiece);
    result.nTaken += reader.Feed(piece);
    result.nMostHeld = std::max(result.nMostHeld, reader.HeldBytes());
  }
  result.state = reader.State();
  result.nStatus = reader.RefusalStatus();
  result.request = reader.Request();
  return result;
}

// A head left open: no empty line ends it, so each case adds its own header lines and then the
// empty line. A Host line in a case is a second one.
constexpr const char* kHead = "POST /api/v1/tab HTTP/1.1\r\nHost: 127.0.0.1:8642\r\n";

TEST(RemoteHttp, ReadsRequestsInAnyPieces) {
  struct CCase {
    std::string strBytes;
    std::string strMethod, strTarget, strHost, strBody;
  };
  // The first chunked case joins the 4 bytes {"ta and the 5 bytes b":1} into the nine-byte body,
  // without the extensions and the trailer. In the second, the size A is hexadecimal and stands
  // for ten bytes. The lengths 2, 2 and 02 agree because they are compared as numbers, not as
  // text.
  const std::vector<CCase> cases = {
      {"GET /api/v1/state?token=x HTTP/1.1\r\nHost: wallpc:8642\r\nOrigin: http://wallpc\r\n"
       "Authorization: Bearer abc\r\n\r\n",
       "GET", "/api/v1/state?token=x", "wallpc:8642", ""},
      // Lines ended by LF alone, an empty line before the request line.
      {"\r\nGET / HTTP/1.0\nhost:  a  \n\n", "GET", "/", "a", ""},
      {std::string(kHead) + "Content-Length: 9\r\n\r\n{\"tab\":1}", "POST", "/api/v1/tab",
       "127.0.0.1:8642", "{\"tab\":1}"},
      // Equal Content-Length values, in a list and twice.
      {std::string(kHead) + "Content-Length: 2, 2\r\nContent-Length: 02\r\n\r\n{}", "POST",
       "/api/v1/tab", "127.0.0.1:8642", "{}"},
      // Chunks with extensions and a trailer.
      {std::string(kHead) + "Transfer-Encoding: chunked\r\n\r\n4;a=b\r\n{\"ta\r\n5 ; "
                            "x\r\nb\":1}\r\n0\r\nX-T: 1\r\n\r\n",
       "POST", "/api/v1/tab", "127.0.0.1:8642", "{\"tab\":1}"},
      {std::string(kHead) + "Transfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
       "POST", "/api/v1/tab", "127.0.0.1:8642", "0123456789"},
  };
  for (const CCase& c : cases) {
    // One byte at a time splits every line end between CR and LF; seven makes the cuts fall at
    // shifting places, so that nothing may depend on where a piece ends.
    for (const std::size_t nPiece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(c.strBytes + " in pieces of " + std::to_string(nPiece));
      const CRead read = Read(c.strBytes, nPiece);
      ASSERT_EQ(read.state, EHttpRead::kComplete) << read.nStatus;
      EXPECT_EQ(read.request.strMethod, c.strMethod);
      EXPECT_EQ(read.request.strTarget, c.strTarget);
      EXPECT_EQ(read.request.strHost, c.strHost);
      EXPECT_EQ(read.request.strBody, c.strBody);
      EXPECT_FALSE(read.request.bBodyTooLong);
      EXPECT_EQ(read.nTaken, c.strBytes.size());
    }
  }
  // What comes after the request is not taken.
  const std::string strTwo = "GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /x HTTP/1.1\r\n\r\n";
  // The whole string is offered in one piece, yet the count stops at the second request's first
  // byte. A caller needs that count to know where the next reader starts.
  EXPECT_EQ(Read(strTwo).nTaken, strTwo.find("GET /x"));
  const CRead read = Read("GET / HTTP/1.0\r\nOrigin: http://a\r\nAuthorization: Bearer t\r\n\r\n");
  EXPECT_EQ(read.request.strOrigin, "http://a");
  EXPECT_EQ(read.request.strAuthorization, "Bearer t");
  EXPECT_EQ(read.request.strHost, "");
}

// Whether the connection stays open after a request, and a client's
// Expect, as its head says.
TEST(RemoteHttp, KeepAliveAndExpectFollowTheHead) {
  struct CCase {
    const char* szHead;
    bool bKeepAlive;
    bool bExpect;
  };
  // HTTP/1.1 stays open unless told close, HTTP/1.0 closes unless told keep-alive. Tokens are read
  // without regard to case, and close wins where both stand, in one list or on two lines. An
  // unknown token such as upgrade leaves the version's default. An Expect other than 100-continue
  // is ignored, not refused.
  const CCase cases[] = {
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", true, false},
      {"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", false, false},
      {"GET / HTTP/1.1\r\nHost: a\r\nconnection: Keep-Alive, CLOSE\r\n\r\n", false, false},
      {"GET / HTTP/1.1\r\nHost: a\r\nConnection: upgrade\r\n\r\n", true, false},
      {"GET / HTTP/1.0\r\n\r\n", false, false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true, false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\nConnection: close\r\n\r\n", false, false},
      {"POST / HTTP/1.1\r\nHost: a\r\nExpect: 100-Continue\r\nContent-Length: 2\r\n\r\n{}", true,
       true},
      {"POST / HTTP/1.1\r\nHost: a\r\nExpect: something\r\nContent-Length: 2\r\n\r\n{}", true,
       false},
  };
  for (const CCase& c : cases) {
    const CRead read = Read(c.szHead);
    ASSERT_EQ(read.state, EHttpRead::kComplete) << c.szHead;
    EXPECT_EQ(read.request.bKeepAlive, c.bKeepAlive) << c.szHead;
    EXPECT_EQ(read.request.bExpectContinue, c.bExpect) << c.szHead;
  }
  // Pipelined requests: each reader takes exactly its own, the next one
  // reads from there, in whatever pieces the bytes came.
  const std::string strPipelined =
      "POST /api/v1/gray/level HTTP/1.1\r\nHost: a\r\nContent-Length: 12\r\n\r\n{\"level\":11}"
      "POST /api/v1/gray/level HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
      "c\r\n{\"level\":22}\r\n0\r\n\r\n"
      "GET /api/v1/state HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
  for (const std::size_t nPiece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
    std::vector<CHttpRequestParts> requests;
    std::string pending;
    CHttpRequestReader reader;
    // One piece may hold several requests, so running out of input is not the end while bytes are
    // pending. With nPiece 0 the first pass loads everything and the later ones only work off
    // pending.
    for (std::size_t i = 0; i < strPipelined.size() || !pending.empty();) {
      if (pending.empty()) {
        pending = strPipelined.substr(i, nPiece == 0 ? std::string::npos : nPiece);
        i += pending.size();
      }
      pending.erase(0, reader.Feed(pending));
      ASSERT_NE(reader.State(), EHttpRead::kRefused);
      if (reader.State() == EHttpRead::kComplete) {
        // Taken before the reader is replaced, as the assignment discards what the old one holds.
        // The new one starts at the first byte left in pending.
        requests.push_back(reader.TakeRequest());
        reader = CHttpRequestReader();
      }
    }
    ASSERT_EQ(requests.size(), 3u) << nPiece;
    EXPECT_EQ(requests[0].strBody, "{\"level\":11}");
    EXPECT_EQ(requests[1].strBody, "{\"level\":22}");
    EXPECT_EQ(requests[2].strMethod, "GET");
    EXPECT_TRUE(requests[1].bKeepAlive);
    EXPECT_FALSE(requests[2].bKeepAlive);
  }
}

TEST(RemoteHttp, RefusesFramingItDoesNotReadWithItsStatus) {
  const std::string strHead = kHead;
  // The status tells the kinds apart: 505 for a well-formed version that is not served, 501 for a
  // transfer coding other than chunked, 431 for a head over its limit, 400 for what does not read
  // or reads in two ways. The digits of a chunk size are bounded too: forty zeros and a 2 are
  // refused though the value is only 2. The case with a NUL gives its length, 10, since a plain
  // literal would end at the NUL.
  const std::vector<std::pair<std::string, int>> cases = {
      // Versions other than 1.0 and 1.1, and requests without one.
      {"GET / HTTP/2.0\r\nHost: a\r\n\r\n", 505},
      // HTTP/1.1 names its Host; no request names an empty one.
      {"GET / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost:\r\n\r\n", 400},
      {"GET / HTTP/1.0\r\nHost: \r\n\r\n", 400},
      {"GET / HTTP/0.9\r\n\r\n", 505},
      {"GET / HTTP/1.2\r\n\r\n", 505},
      {"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 505},
      {"GET /\r\n\r\n", 400},
      {"GET / HTTP/1.1x\r\n\r\n", 400},
      {"GET / http/1.1\r\n\r\n", 400},
      {"GET  / HTTP/1.1\r\n\r\n", 400},
      {"G(T / HTTP/1.1\r\n\r\n", 400},
      {"GET /a\x01 HTTP/1.1\r\n\r\n", 400},
      // Header lines that do not read.
      {strHead + "Bad : x\r\n\r\n", 400},
      {strHead + "NoColon\r\n\r\n", 400},
      {strHead + "X: 1\r\n folded\r\n\r\n", 400},
      {strHead + std::string("X: a\0b\r\n\r\n", 10), 400},
      {strHead + "X: a\rb\r\n\r\n", 400},
      {strHead + "Host: b\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nAuthorization: a\r\nAuthorization: b\r\n\r\n", 400},
      // Framing that two readers could take in two ways.
      {strHead + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
      {strHead + "Content-Length: 2, 3\r\n\r\n{}", 400},
      {strHead + "Content-Length: -2\r\n\r\n{}", 400},
      {strHead + "Content-Length: 0x2\r\n\r\n{}", 400},
      {strHead + "Content-Length: \r\n\r\n", 400},
      {strHead + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       400},
      {"POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {strHead + "Transfer-Encoding: chunked, chunked\r\n\r\n0\r\n\r\n", 400},
      {strHead + "Transfer-Encoding: ,\r\n\r\n", 400},
      // Transfer codings other than chunked.
      {strHead + "Transfer-Encoding: gzip\r\n\r\n", 501},
      {strHead + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 501},
      {strHead + "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n\r\n", 501},
      // Chunks that do not read.
      {strHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {strHead + "Transfer-Encoding: chunked\r\n\r\n\r\n", 400},
      {strHead + "Transfer-Encoding: chunked\r\n\r\n123456789\r\n", 400},
      {strHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}}\r\n0\r\n\r\n", 400},
      {strHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\nbad trailer\r\n\r\n", 400},
      {strHead + "Transfer-Encoding: chunked\r\n\r\n2;a\x01\r\n", 400},
      {strHead + "Transfer-Encoding: chunked\r\n\r\n" + std::string(40, '0') + "2\r\n", 400},
      // A head over 8 KiB, in one line or many.
      {"GET /" + std::string(kMaxRemoteHeadBytes, 'a') + " HTTP/1.1\r\n\r\n", 431},
      {strHead +
           [] {
             // Filler lines of 28 bytes each, added until they alone reach the limit. No single
             // line is long, so the refusal must come from their sum.
             std::string s;
             while (s.size() < kMaxRemoteHeadBytes)
               s += "X-Filler: 0123456789abcdef\r\n";
             return s;
           }() +
           "\r\n",
       431},
  };
  for (const auto& [strBytes, nStatus] : cases) {
    for (const std::size_t nPiece : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
      SCOPED_TRACE(strBytes.substr(0, 120) + " in pieces of " + std::to_string(nPiece));
      const CRead read = Read(strBytes, nPiece);
      EXPECT_EQ(read.state, EHttpRead::kRefused);
      EXPECT_EQ(read.nStatus, nStatus);
    }
  }
  // A head of exactly 8 KiB is read.
  std::string strHeadAtLimit = "GET / HTTP/1.1\r\nHost: a\r\nX: ";
  // The 4 bytes taken off are the CR LF of the X line and that of the empty line. With 28 bytes
  // already there and a limit of 8192, 8160 letters fill the head to its last byte.
  strHeadAtLimit += std::string(kMaxRemoteHeadBytes - strHeadAtLimit.size() - 4, 'a') + "\r\n\r\n";
  ASSERT_EQ(strHeadAtLimit.size(), kMaxRemoteHeadBytes);
  EXPECT_EQ(Read(strHeadAtLimit).state, EHttpRead::kComplete);
  EXPECT_EQ(Read(strHeadAtLimit + "more").state, EHttpRead::kComplete);
}

TEST(RemoteHttp, BodyOverItsLimitStopsTheReadingAndHoldsNothing) {
  const std::string strChunked = std::string(kHead) + "Transfer-Encoding: chunked\r\n\r\n";
  const std::string strAttack(std::size_t{2} * 1024 * 1024, 'a');
  struct CCase {
    const char* szWhat;
    std::string strBytes;
  };
  // Each case passes 16384 bytes in its own way: 0x4001 is 16385, and 0x2000 and 0x2001 together
  // are 8192 + 8193 = 16385. The twenty-digit length does not fit in 64 bits and counts as too
  // long, not as malformed.
  const std::vector<CCase> cases = {
      {"an announced length", std::string(kHead) + "Content-Length: 16385\r\n\r\n"},
      {"a length of many digits",
       std::string(kHead) + "Content-Length: 99999999999999999999\r\n\r\n"},
      {"a chunk size", strChunked + "4001\r\n"},
      {"chunks together", strChunked + "2000\r\n" + std::string(0x2000, 'x') + "\r\n2001\r\n"},
      {"a chunk extension", strChunked + "1;" + strAttack},
      {"extensions of many chunks",
       [&] {
         // Only one byte of data a chunk, 2000 in all. The extension, from its semicolon to the
         // line end, adds 13 bytes, so the sum grows by 14 a chunk and passes 16384 at the 1171st.
         std::string s = strChunked;
         for (int i = 0; i < 2000; ++i)
           s += "1;" + std::string(10, 'e') + "\r\nx\r\n";
         return s;
       }()},
      {"a trailer", strChunked + "1\r\nx\r\n0\r\nX-Trailer: " + strAttack},
      {"many trailers",
       [&] {
         std::string s = strChunked + "0\r\n";
         for (int i = 0; i < 2000; ++i)
           s += "X-T: 0123456789\r\n";
         return s;
       }()},
  };
  for (const CCase& c : cases) {
    for (const std::size_t nPiece : {std::size_t{0}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.szWhat) + " in pieces of " + std::to_string(nPiece));
      const CRead read = Read(c.strBytes, nPiece);
      // Too long is not a refusal: the request completes with its target, and the flag tells that
      // the body was dropped.
      EXPECT_EQ(read.state, EHttpRead::kComplete);
      EXPECT_TRUE(read.request.bBodyTooLong);
      // Also empty where part had been read, as with the first 8192 bytes of the two chunks.
      EXPECT_TRUE(read.request.strBody.empty());
      EXPECT_EQ(read.request.strTarget, "/api/v1/tab");
      // The head, the body's limit and a few bytes: never what was sent.
      EXPECT_LE(read.nMostHeld, kMaxRemoteHeadBytes + kMaxRemoteBodyBytes + 1024);
      EXPECT_LT(read.nTaken, 3 * kMaxRemoteBodyBytes + kMaxRemoteHeadBytes);
    }
  }
  // 16 KiB of data and extensions (with their line ends) together are
  // still read, a byte more is not.
  const std::string strFull =
      strChunked + "3ffc;e\r\n" + std::string(0x3ffc, 'x') + "\r\n0\r\n\r\n";
  // 0x3ffc is 16380, and ;e with its CR LF adds 4, which makes 16384 exactly. With 0x3ffd below,
  // the sum is 16385.
  const CRead read = Read(strFull);
  EXPECT_EQ(read.state, EHttpRead::kComplete);
  EXPECT_FALSE(read.request.bBodyTooLong);
  EXPECT_EQ(read.request.strBody.size(), 0x3ffcu);
  EXPECT_TRUE(Read(strChunked + "3ffd;e\r\n" + std::string(0x3ffd, 'x') + "\r\n0\r\n\r\n")
                  .request.bBodyTooLong);
  EXPECT_FALSE(Read(std::string(kHead) + "Content-Length: 16384\r\n\r\n" + std::string(16384, 'x'))
                   .request.bBodyTooLong);
}

// A slot that waits for its head or is already answered is idle and may be closed for a newcomer;
// one that holds a request is kept. A peer at its own limit can only displace itself, and slots of
// other peers go only when the whole server is full.
TEST(RemoteSlots, NoPeerTakesEverySlotAndIdleOnesMakeRoom) {
  constexpr ERemoteSlot W = ERemoteSlot::kWaitingForHead;
  constexpr ERemoteSlot R = ERemoteSlot::kHoldsRequest;
  constexpr ERemoteSlot A = ERemoteSlot::kAnswered;
  using S = CRemoteSlot;
  struct CCase {
    const char* szWhat;
    // Oldest first; the expected indices rest on this order.
    std::vector<S> open;
    const char* szPeer;
    bool bAdmit;
    std::size_t nEvict;
  };
  const std::vector<S> fourIdle = {{"a", W}, {"a", W}, {"a", W}, {"a", W}};
  // In the row with busy slots, b's idle slot at 2 is older but passed over: a is at its own limit
  // and must give index 3. In the next, the answered slot at 2 goes before the older waiting one
  // at 0. In a full server the same preference runs over all peers, hence 4 and not 0.
  const std::vector<CCase> cases = {
      {"room", {{"a", R}, {"b", W}}, "a", true, kNoSlot},
      {"a peer at its limit gives its oldest idle slot", fourIdle, "a", true, 0},
      {"another peer beside it", fourIdle, "b", true, kNoSlot},
      {"a peer's busy slots are kept, its idle one goes",
       {{"a", R}, {"a", R}, {"b", W}, {"a", W}, {"a", R}},
       "a",
       true,
       3},
      {"an answered slot goes before one still sending its head",
       {{"a", W}, {"a", R}, {"a", A}, {"a", W}},
       "a",
       true,
       2},
      {"a peer with four busy slots is turned away",
       {{"a", R}, {"a", R}, {"a", R}, {"a", R}},
       "a",
       false,
       kNoSlot},
      {"a full server gives the oldest idle slot of any peer",
       {{"a", R}, {"b", R}, {"c", W}, {"d", R}, {"e", W}, {"f", R}, {"g", R}, {"h", R}},
       "x",
       true,
       2},
      {"a full server gives an answered slot first",
       {{"a", W}, {"b", R}, {"c", W}, {"d", R}, {"e", A}, {"f", R}, {"g", A}, {"h", R}},
       "x",
       true,
       4},
      {"a full server of busy slots turns the newcomer away",
       std::vector<S>(kMaxRemoteConnections, S{"a", R}), "x", false, kNoSlot},
      {"eight idle slots of two peers",
       {{"a", W}, {"a", W}, {"a", W}, {"a", W}, {"b", W}, {"b", W}, {"b", W}, {"b", W}},
       "phone",
       true,
       0},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.szWhat);
    const CRemoteSlotChoice choice = ChooseRemoteSlot(c.open, c.szPeer);
    EXPECT_EQ(choice.bAdmit, c.bAdmit);
    EXPECT_EQ(choice.nEvict, c.nEvict);
  }
  // Twelve idle sockets of one peer and the phone's polls: the peer never
  // holds more than four slots, the phone always gets in.
  std::vector<S> open;
  // Rounds 0 to 3 fill four slots; from round 4 on each newcomer pushes out index 0.
  for (int nRound = 0; nRound < 12; ++nRound) {
    const CRemoteSlotChoice choice = ChooseRemoteSlot(open, "idle");
    ASSERT_TRUE(choice.bAdmit);
    // The choice only names the slot, and removing it is left to the caller. kNoSlot is no index
    // and must not reach erase.
    if (choice.nEvict != kNoSlot)
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(choice.nEvict));
    open.push_back({"idle", W});
    EXPECT_LE(open.size(), kMaxRemoteConnectionsPerPeer);
  }
  EXPECT_TRUE(ChooseRemoteSlot(open, "phone").bAdmit);
}

TEST(RemoteQueue, TakesAFewATickAndRefusesBeyondItsBound) {
  CRemoteQueue<int> queue;
  int nRefused = 0;
  for (int i = 0; i < 20; ++i) {
    // A copy, so that a Push which changed its argument while refusing would show against i.
    int nJob = i;
    if (!queue.Push(nJob)) {
      ++nRefused;
      EXPECT_EQ(nJob, i); // left with the caller, to be answered 503
    }
  }
  EXPECT_EQ(queue.Size(), kRemoteQueueCapacity);
  EXPECT_EQ(nRefused, 20 - static_cast<int>(kRemoteQueueCapacity));
  std::vector<int> order;
  for (int nTick = 0; queue.Size() > 0; ++nTick) {
    const std::vector<int> taken = queue.TakeForTick();
    EXPECT_LE(taken.size(), kRemoteRunsPerTick);
    EXPECT_FALSE(taken.empty());
    order.insert(order.end(), taken.begin(), taken.end());
    // Ends the test should the queue never run empty.
    ASSERT_LT(nTick, 100);
  }
  std::vector<int> expected(kRemoteQueueCapacity);
  for (std::size_t i = 0; i < expected.size(); ++i)
    expected[i] = static_cast<int>(i);
  EXPECT_EQ(order, expected);
  const CRemoteError busy = RemoteBusyError(ELanguage::kChinese);
  EXPECT_EQ(busy.nStatus, 503);
  EXPECT_NE(busy.Document().find("\"busy\""), std::string::npos);
}

TEST(RemoteHosts, FollowTheAddressesAtMostOnceASecond) {
  std::vector<std::string> addresses = {"localhost", "192.168.1.20"};
  int nReads = 0;
  auto now = CRemoteHostList::Clock::time_point{} + std::chrono::hours(1);
  CRemoteHostList hosts(
      [&] {
        ++nReads;
        return addresses;
      },
      [&] { return now; });
  hosts.Read();
  EXPECT_EQ(nReads, 1);
  // Follow comes first, because it may read the addresses anew and IsOwnHost looks at the list as
  // it then stands. An empty origin counts as none.
  auto accepted = [&](std::string_view host, std::string_view origin = {}) {
    hosts.Follow(host, origin);
    return IsOwnHost(host, hosts.Hosts()) &&
           (origin.empty() || IsOwnHost(HostOfOrigin(origin), hosts.Hosts()));
  };
  EXPECT_TRUE(accepted("192.168.1.20:8642"));
  EXPECT_EQ(nReads, 1); // a known host reads nothing
  // A new lease: the old address goes, the new one comes.
  addresses = {"localhost", "10.0.0.7"};
  now += std::chrono::milliseconds(300);
  EXPECT_FALSE(accepted("10.0.0.7:8642")); // the last reading is too recent
  EXPECT_EQ(nReads, 1);
  // 300 + 700 ms make one full second since Read, just enough for a new reading.
  now += std::chrono::milliseconds(700);
  EXPECT_TRUE(accepted("10.0.0.7:8642"));
  EXPECT_EQ(nReads, 2);
  EXPECT_FALSE(accepted("192.168.1.20:8642"));
  // A stream of strange names costs one reading a second.
  for (int i = 0; i < 100; ++i) {
    // 100 steps of 50 ms are 5 seconds, counted from the reading just made, so every twentieth
    // step brings a new one.
    now += std::chrono::milliseconds(50);
    EXPECT_FALSE(accepted("evil.example"));
  }
  EXPECT_EQ(nReads, 2 + 5);
  // An Origin of a new address is followed too.
  addresses.push_back("10.0.0.8");
  now += std::chrono::seconds(1);
  EXPECT_TRUE(accepted("localhost:8642", "http://10.0.0.8:8642"));
  EXPECT_EQ(nReads, 8);
}

} // namespace
} // namespace gb
